#!/usr/bin/python3
# Prints the reference values of LunarEphemerisTest.cpp from PyEphem (Debian's python3-ephem),
# run by hand; PyEphem is not a dependency of the app or of the tests.
#   /usr/bin/python3 tests/unit/astro/pyephem_reference.py
import math
import ephem

CASES = [
    # name, latitude, longitude, UTC
    ("Beijing", 39.9, 116.38, "2025/03/01 12:00:00"),
    ("Greenwich", 51.48, 0.0, "2000/01/01 00:00:00"),
    ("New York", 40.71, -74.0, "1969/07/20 20:00:00"),
    ("Reykjavik", 64.13, -21.9, "2024/12/21 00:00:00"),
    ("Sydney", -33.87, 151.21, "2100/06/15 06:00:00"),
    ("Cape Town", -33.92, 18.42, "1900/01/01 00:00:00"),
    ("Lapland", 65.0, 25.5, "2026/12/23 00:00:00"),
    ("Quito", -0.18, -78.47, "2050/09/09 18:30:00"),
]

def ecl_lon(body, date):
    body.compute(date)
    eq = ephem.Equatorial(body.g_ra, body.g_dec, epoch=date)
    return math.degrees(ephem.Ecliptic(eq, epoch=date).lon)

for name, lat, lon, when in CASES:
    date = ephem.Date(when)
    phase = ((ecl_lon(ephem.Moon(), date) - ecl_lon(ephem.Sun(), date)) % 360.0) / 360.0
    obs = ephem.Observer()
    obs.lat, obs.lon, obs.date, obs.elevation = str(lat), str(lon), date, 0
    moon = ephem.Moon(obs)
    def within_day(fn):
        try:
            t = fn(ephem.Moon(), start=date)
        except (ephem.AlwaysUpError, ephem.NeverUpError):
            return None
        return t if t - date <= 1.0 else None
    rise = within_day(obs.next_rising)
    set_ = within_day(obs.next_setting)
    fmt = lambda t: "none" if t is None else ephem.Date(t).datetime().strftime("%Y-%m-%dT%H:%M:%S")
    print("%-10s %7.2f %8.2f %s phase %.4f alt %.2f rise %s set %s" %
          (name, lat, lon, when, phase, math.degrees(moon.alt), fmt(rise), fmt(set_)))
