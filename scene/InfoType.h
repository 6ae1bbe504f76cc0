// What kind of sky object a row, a card or a pick refers to; Title is a list's heading row.
#pragma once

#include <cstdint>

enum class InfoType : std::int32_t { Star = 0, Nebula = 1, Planet = 2, Constellation = 3, Title = 4 };
