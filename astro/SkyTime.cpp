#include "astro/SkyTime.h"

#include <cmath>

namespace astro {

double DaysUT(const engine::DateTime& utc) {
    static const engine::DateTime kJ2000(2000, 1, 1, 12, 0, 0);
    return (utc - kJ2000).TotalDays();
}

double DeltaTSeconds(double y) {
    // Espenak and Meeus, "Five Millennium Canon of Solar Eclipses" (NASA TP-2006-214141), the
    // expressions for 1900 onwards; before 1900 the long-term parabola.
    if (y < 1900) {
        const double u = (y - 1820) / 100;
        return -20 + 32 * u * u;
    }
    if (y < 1920) {
        const double t = y - 1900;
        return -2.79 + t * (1.494119 + t * (-0.0598939 + t * (0.0061966 + t * -0.000197)));
    }
    if (y < 1941) {
        const double t = y - 1920;
        return 21.20 + t * (0.84493 + t * (-0.076100 + t * 0.0020936));
    }
    if (y < 1961) {
        const double t = y - 1950;
        return 29.07 + 0.407 * t - t * t / 233 + t * t * t / 2547;
    }
    if (y < 1986) {
        const double t = y - 1975;
        return 45.45 + 1.067 * t - t * t / 260 - t * t * t / 718;
    }
    if (y < 2005) {
        const double t = y - 2000;
        return 63.86 + t * (0.3345 + t * (-0.060374 + t * (0.0017275 + t * (0.000651814 + t * 0.00002373599))));
    }
    if (y < 2050) {
        const double t = y - 2000;
        return 62.92 + t * (0.32217 + t * 0.005589);
    }
    const double u = (y - 1820) / 100;
    if (y < 2150) return -20 + 32 * u * u - 0.5628 * (2150 - y);
    return -20 + 32 * u * u;
}

double CenturiesTT(double daysUT) {
    const double year = 2000.0 + daysUT / 365.25;
    return (daysUT + DeltaTSeconds(year) / 86400.0) / 36525.0;
}

double GreenwichMeanSiderealDeg(double daysUT) {
    // 360.98564736629 D = 360 D + 0.98564736629 D: the whole turns of 360 D drop out exactly when D is
    // split into whole days and the day's fraction.
    const double whole = std::floor(daysUT);
    const double fraction = daysUT - whole;
    const double T = daysUT / 36525.0;
    double theta = 280.46061837 + 360.0 * fraction + 0.98564736629 * daysUT + T * T * (0.000387933 - T / 38710000.0);
    theta = std::fmod(theta, 360.0);
    return theta < 0 ? theta + 360.0 : theta;
}

}  // namespace astro
