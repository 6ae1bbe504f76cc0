/*
 * Turns a time into a heliocentric position and velocity by one of two routes. The series route
 * sums longitude, latitude and radius together with their derivatives, converts them to
 * rectangular axes and rescales the velocity from millennia to days. Pluto's terms are summed for
 * the position alone, so its velocity is the difference of two positions. No state is kept between
 * calls.
 */
#include "astro/PlanetSeries.h"

#include <cmath>

#include "astro/PlanetSeriesTables.h"

namespace astro {

namespace {

constexpr double kDaysPerMillennium = 365250.0;

// A coordinate's value and its rate per millennium at tau millennia.
struct ValueRate {
    double value = 0, rate = 0;
};

ValueRate Evaluate(const SeriesCoordinate& coordinate, double tau) {
    // sum_k tau^k S_k with S_k = sum A cos(B + C tau); d/dtau = sum_k (k tau^(k-1) S_k + tau^k S'_k).
    ValueRate out;
    // tauKMinus1 trails tauK by one power, so the rate needs no division by tau and still works at
    // tau = 0. Its starting 0 is harmless because k is 0 in that pass; at k = 1 it is 1, which
    // gives S_1 its full weight.
    double tauK = 1, tauKMinus1 = 0;
    for (int k = 0; k < coordinate.count; ++k) {
        const SeriesPower& power = coordinate.powers[k];
        double s = 0, ds = 0;
        for (int i = 0; i < power.count; ++i) {
            const SeriesTerm& t = power.terms[i];
            const double arg = t.b + t.c * tau;
            s += t.a * std::cos(arg);
            ds -= t.a * t.c * std::sin(arg);
        }
        out.value += tauK * s;
        out.rate += k * tauKMinus1 * s + tauK * ds;
        tauKMinus1 = tauK;
        tauK *= tau;
    }
    return out;
}

HeliocentricState FromSphericalRates(double l, double dl, double b, double db, double r, double dr) {
    const double cl = std::cos(l), sl = std::sin(l), cb = std::cos(b), sb = std::sin(b);
    HeliocentricState s;
    s.position = {r * cb * cl, r * cb * sl, r * sb};
    // The product rule applied to each component of the position above; the angle rates must be in
    // radians for this to hold.
    s.velocity = {dr * cb * cl - r * sb * db * cl - r * cb * sl * dl, dr * cb * sl - r * sb * db * sl + r * cb * cl * dl,
                  dr * sb + r * cb * db};
    return s;
}

HeliocentricState SeriesState(const PlanetSeries& series, double T) {
    // T counts centuries but the series run in millennia, so T = 0.5 gives tau = 0.05.
    const double tau = T / 10.0;
    const ValueRate l = Evaluate(series.l, tau);
    const ValueRate b = Evaluate(series.b, tau);
    const ValueRate r = Evaluate(series.r, tau);
    HeliocentricState s = FromSphericalRates(l.value, l.rate, b.value, b.rate, r.value, r.rate);
    // Only the velocity is rescaled: the rates came out per millennium, while callers expect AU
    // per day.
    s.velocity = s.velocity * (1.0 / kDaysPerMillennium);
    return s;
}

Vec3d PlutoPosition(double T) {
    // Meeus, ch. 37: the arguments of Jupiter, Saturn and Pluto, degrees.
    const double J = 34.35 + 3034.9057 * T;
    const double S = 50.08 + 1222.1138 * T;
    const double P = 238.96 + 144.96 * T;
    double l = 0, b = 0, r = 0;
    for (const PlutoTerm& t : kPlutoTerms) {
        const double a = (t.j * J + t.s * S + t.p * P) * kDegD;
        const double sa = std::sin(a), ca = std::cos(a);
        l += t.lA * sa + t.lB * ca;
        b += t.bA * sa + t.bB * ca;
        r += t.rA * sa + t.rB * ca;
    }
    // The sums in l and b are still in degrees here, so the constants and the steady motion of
    // 144.96 degrees a century are added before the change to radians.
    l = (l + 238.958116 + 144.96 * T) * kDegD;
    b = (b - 3.908239) * kDegD;
    r += 40.7241346;
    return FromSpherical(l, b, r);
}

}  // namespace

// Index 2 of the table is the Earth, which is why the cases of PlanetState jump from 1 to 3.
HeliocentricState EarthState(double T) { return SeriesState(kPlanetSeries[2], T); }

HeliocentricState PlanetState(PlanetName name, double T) {
    switch (name) {
        case PlanetName::MERCURY: return SeriesState(kPlanetSeries[0], T);
        case PlanetName::VENUS: return SeriesState(kPlanetSeries[1], T);
        case PlanetName::MARS: return SeriesState(kPlanetSeries[3], T);
        case PlanetName::JUPITER: return SeriesState(kPlanetSeries[4], T);
        case PlanetName::SATURN: return SeriesState(kPlanetSeries[5], T);
        case PlanetName::URANUS: return SeriesState(kPlanetSeries[6], T);
        case PlanetName::NEPTUNE: return SeriesState(kPlanetSeries[7], T);
        case PlanetName::PLUTO: {
            // Pluto moves under 0.004 degree a day: its rate from a day's difference is plenty.
            const double day = 1.0 / 36525.0;
            HeliocentricState s;
            s.position = PlutoPosition(T);
            // The step is exactly one day, so the difference is already in AU per day and needs no
            // scaling.
            s.velocity = s.position - PlutoPosition(T - day);
            return s;
        }
        default: return {};
    }
}

}  // namespace astro
