/*
 * Unusable coordinates are refused first; the longitude is then brought back by whole turns.
 */
#include "astro/ObserverPlace.h"

#include <cmath>

std::optional<ObserverPlace> CheckObserverPlace(double latitudeDeg, double longitudeDeg) {
    if (!std::isfinite(latitudeDeg) || !std::isfinite(longitudeDeg) || latitudeDeg < -90 || latitudeDeg > 90)
        return std::nullopt;
    double lon = std::fmod(longitudeDeg, 360.0);  // (-360, 360)
    // One correction is enough after fmod: 540 leaves 180, and -190 becomes 170.
    if (lon > 180) lon -= 360;
    if (lon < -180) lon += 360;
    return ObserverPlace{static_cast<float>(latitudeDeg), static_cast<float>(lon)};
}
