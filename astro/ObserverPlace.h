// The observer's place as stored values give it: checked before the sky uses it.
#pragma once

#include <optional>

struct ObserverPlace {
    float latitudeDeg = 0;   // -90 (south pole) .. 90 (north pole)
    float longitudeDeg = 0;  // -180 .. 180, east positive
};

// The place for a stored latitude and longitude (degrees): the longitude folded into -180..180
// (190 is -170), nothing when either is not finite or the latitude is outside -90..90.
std::optional<ObserverPlace> CheckObserverPlace(double latitudeDeg, double longitudeDeg);
