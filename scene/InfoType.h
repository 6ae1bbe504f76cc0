// The kind of object that a search row or the information panel shows.
#pragma once

enum class InfoType { Star = 0, Nebula = 1, Planet = 2, Constellation = 3, Title = 4 };
