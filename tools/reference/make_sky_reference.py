#!/usr/bin/python3
# Writes the reference tables of the accurate sky model (tests/unit/astro/reference/*.tsv) from
# PyEphem (Debian's python3-ephem). Run by hand, not in CI; the tables are committed.
#   apt-get install python3-ephem
#   /usr/bin/python3 tools/reference/make_sky_reference.py [OUTPUT_DIR]
#
# Every place is PyEphem's apparent topocentric one (pressure 0: no refraction), as altitude and
# azimuth; the cases are a few hundred random observers and instants over 1900-2100 (fixed seed, so the
# same PyEphem writes the same tables) plus the edge cases: the poles, the date line, year ends, a leap
# day, southern sites, the midnight sun and the polar night.
import math
import os
import random
import sys

import ephem

OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "tests", "unit",
                                                          "astro", "reference")
HEADER = "# written by tools/reference/make_sky_reference.py with PyEphem %s\n" % ephem.__version__

# Name, J2000 right ascension (hours), declination (degrees), proper motion in mas a year (along the
# parallel, along the meridian): Hipparcos places.
STARS = [
    ("Sirius", "6:45:08.917", "-16:42:58.02", -546.01, -1223.07),
    ("Polaris", "2:31:49.09", "89:15:50.8", 44.48, -11.85),
    ("Vega", "18:36:56.336", "38:47:01.28", 200.94, 286.23),
    ("Betelgeuse", "5:55:10.305", "7:24:25.43", 27.54, 11.30),
    ("Canopus", "6:23:57.11", "-52:41:44.4", 19.93, 23.24),
    ("Arcturus", "14:15:39.67", "19:10:56.7", -1093.39, -2000.06),
    ("Barnard", "17:57:48.50", "4:41:36.0", -798.58, 10328.12),
    ("SigmaOct", "21:08:46.86", "-88:57:23.4", 25.96, 5.02),
]

BODIES = ["Sun", "Mercury", "Venus", "Mars", "Jupiter", "Saturn", "Uranus", "Neptune", "Pluto", "Moon"]

# Observer (latitude, longitude) and UTC of the edge cases.
EDGE = [
    (90.0, 0.0, "2025/03/20 09:00:00"),     # north pole at the equinox
    (-90.0, 0.0, "2025/09/22 18:00:00"),    # south pole at the equinox
    (0.0, 180.0, "1999/12/31 23:59:59"),    # date line, year end
    (0.0, -180.0, "2000/01/01 00:00:00"),
    (39.9, 116.38, "2024/02/29 12:00:00"),  # Beijing, leap day
    (-33.87, 151.21, "2100/12/31 12:00:00"),  # Sydney, the last year
    (-33.92, 18.42, "1900/01/01 00:00:00"),  # Cape Town, the first
    (69.65, 18.96, "2024/06/21 00:00:00"),   # Tromso, midnight sun
    (69.65, 18.96, "2024/12/21 12:00:00"),   # Tromso, polar night
    (-77.85, 166.67, "2024/12/21 12:00:00"),  # McMurdo
]


def random_cases(rng, n, max_lat=70.0):
    cases = []
    start = ephem.Date("1900/01/01")
    span = ephem.Date("2100/12/31") - start
    for _ in range(n):
        lat = rng.uniform(-max_lat, max_lat)
        lon = rng.uniform(-180.0, 180.0)
        date = ephem.Date(start + rng.uniform(0, span))
        cases.append((lat, lon, date))
    return cases


def observer(lat, lon, date, horizon="0"):
    o = ephem.Observer()
    o.lat, o.lon = str(lat), str(lon)
    o.elevation = 0
    o.date = date
    o.pressure = 0
    o.horizon = horizon
    return o


def utc(date):
    return ephem.Date(date).datetime().strftime("%Y-%m-%dT%H:%M:%S.%f")[:-3] + "Z"


def deg(a):
    return "%.7f" % math.degrees(a)


def body(name):
    return getattr(ephem, name)()


def star(row):
    s = ephem.FixedBody()
    s._ra, s._dec, s._epoch = ephem.hours(row[1]), ephem.degrees(row[2]), ephem.J2000
    s._pmra, s._pmdec = row[3], row[4]
    return s


def write(name, columns, rows):
    path = os.path.join(OUT, name)
    tmp = path + ".tmp"
    with open(tmp, "w") as f:
        f.write(HEADER)
        f.write("\t".join(columns) + "\n")
        for r in rows:
            f.write("\t".join(r) + "\n")
    os.replace(tmp, path)
    print("%s: %d rows" % (path, len(rows)))


def all_cases(rng, n):
    return [(lat, lon, ephem.Date(when)) for lat, lon, when in EDGE] + random_cases(rng, n)


def main():
    rng = random.Random(20261225)
    os.makedirs(OUT, exist_ok=True)

    # Sidereal angle: the Greenwich apparent sidereal time.
    rows = []
    for lat, lon, date in all_cases(rng, 200):
        o = observer(0, 0, date)
        rows.append([utc(date), deg(o.sidereal_time())])
    write("sidereal.tsv", ["utc", "gast_deg"], rows)

    # Stars: apparent topocentric altitude and azimuth, and the apparent place of date.
    rows = []
    for lat, lon, date in all_cases(rng, 300):
        row = STARS[rng.randrange(len(STARS))]
        s = star(row)
        s.compute(observer(lat, lon, date))
        ra_h = math.degrees(ephem.hours(row[1])) / 15
        dec_d = math.degrees(ephem.degrees(row[2]))
        rows.append([row[0], "%.8f" % ra_h, "%.7f" % dec_d, "%.2f" % row[3], "%.2f" % row[4], "%.4f" % lat,
                     "%.4f" % lon, utc(date), deg(s.alt), deg(s.az), deg(s.ra), deg(s.dec)])
    write("stars.tsv", ["name", "ra_j2000_h", "dec_j2000_deg", "pm_ra_cosdec_mas", "pm_dec_mas", "lat", "lon", "utc",
                        "alt", "az", "ra_date", "dec_date"], rows)

    # Bodies: one table each for the Sun, the Moon, Mercury-Neptune and Pluto.
    for table, names in (("sun.tsv", ["Sun"]), ("moon.tsv", ["Moon"]), ("pluto.tsv", ["Pluto"]),
                         ("planets.tsv", BODIES[1:8])):
        rows = []
        for lat, lon, date in all_cases(rng, 300):
            name = names[rng.randrange(len(names))]
            b = body(name)
            b.compute(observer(lat, lon, date))
            rows.append([name.upper(), "%.4f" % lat, "%.4f" % lon, utc(date), deg(b.alt), deg(b.az), deg(b.ra),
                         deg(b.dec), "%.9f" % b.earth_distance])
        write(table, ["body", "lat", "lon", "utc", "alt", "az", "ra_date", "dec_date", "distance_au"], rows)

    # The drawn sky through the driver: Sirius, Polaris (北极星), the Moon and Jupiter at Beijing and Sydney,
    # at start-up and 6 hours and 30 days later.
    rows = []
    for place, lat, lon in (("Beijing", 39.9, 116.38), ("Sydney", -33.87, 151.21)):
        for hours in (0, 6, 720):
            date = ephem.Date(ephem.Date("2025/03/01 14:00:00") + hours * ephem.hour)
            o = observer(lat, lon, date)
            for name in ("Sirius", "Polaris", "Moon", "Jupiter"):
                if name in ("Sirius", "Polaris"):
                    b = star(next(r for r in STARS if r[0] == name))
                else:
                    b = body(name)
                b.compute(o)
                rows.append([place, "%.2f" % lat, "%.2f" % lon, utc(date), name.upper(), deg(b.alt), deg(b.az)])
    write("scene.tsv", ["place", "lat", "lon", "utc", "object", "alt", "az"], rows)

    # Risings and settings in the coming 24 hours: stars and planets at -0:34 (centre), the Sun and the
    # Moon at -0:34 for the upper limb; "none" when the body does not cross in that day.
    rows = []
    targets = BODIES + ["Sirius", "Vega", "Canopus"]
    for lat, lon, date in all_cases(rng, 400):
        name = targets[rng.randrange(len(targets))]
        b = star(next(r for r in STARS if r[0] == name)) if name in ("Sirius", "Vega", "Canopus") else body(name)
        o = observer(lat, lon, date, horizon="-0:34")
        events = []
        for kind, fn in (("rise", o.next_rising), ("set", o.next_setting)):
            try:
                t = fn(b, start=date, use_center=False)
                events.append(utc(t) if t - date <= 1.0 else "none")
            except (ephem.AlwaysUpError, ephem.NeverUpError, ephem.CircumpolarError):
                events.append("none")
        b.compute(observer(lat, lon, date, horizon="-0:34"))
        rows.append([name.upper(), "%.4f" % lat, "%.4f" % lon, utc(date), events[0], events[1], deg(b.alt)])
    # The Sun half a degree from the poles (at the pole itself the reference finds no event at all)
    # around the equinoxes and at the edges of the midnight sun and the polar night,
    # day by day: the cases an hourly search without care gets wrong.
    polar = [(89.5, 0.0, "2025/03/%02d 00:00:00" % d) for d in range(14, 22)]
    polar += [(-89.5, 0.0, "2025/09/%02d 00:00:00" % d) for d in range(19, 27)]
    polar += [(69.65, 18.96, "2024/05/%02d 00:00:00" % d) for d in range(16, 22)]
    polar += [(69.65, 18.96, "2024/07/%02d 00:00:00" % d) for d in range(22, 28)]
    polar += [(69.65, 18.96, "2024/11/%02d 00:00:00" % d) for d in range(24, 30)]
    polar += [(69.65, 18.96, "2025/01/%02d 00:00:00" % d) for d in range(14, 20)]
    for lat, lon, when in polar:
        date = ephem.Date(when)
        o = observer(lat, lon, date, horizon="-0:34")
        events = []
        for fn in (o.next_rising, o.next_setting):
            try:
                t = fn(ephem.Sun(), start=date, use_center=False)
                events.append(utc(t) if t - date <= 1.0 else "none")
            except (ephem.AlwaysUpError, ephem.NeverUpError, ephem.CircumpolarError):
                events.append("none")
        s = ephem.Sun()
        s.compute(observer(lat, lon, date))
        rows.append(["SUN", "%.4f" % lat, "%.4f" % lon, utc(date), events[0], events[1], deg(s.alt)])
    # At the poles themselves PyEphem's rising search finds nothing; there the crossings come from its
    # places: the upper limb's altitude against -34', on a 10-minute grid halved to a second.
    def limb_above(lat, t):
        s = ephem.Sun()
        s.compute(observer(lat, 0.0, t))
        return math.degrees(s.alt) + s.radius / ephem.degree + 34.0 / 60.0
    for lat, month, days in ((90.0, 3, range(16, 21)), (-90.0, 9, range(20, 25))):
        for d in days:
            date = ephem.Date("2025/%02d/%02d 00:00:00" % (month, d))
            found = {"rise": "none", "set": "none"}
            a, va = date, limb_above(lat, date)
            for k in range(1, 145):
                b = ephem.Date(date + k * 10 * ephem.minute)
                vb = limb_above(lat, b)
                if (va > 0) != (vb > 0):
                    lo, hi, vlo = a, b, va
                    while (hi - lo) * 86400 > 0.5:
                        mid = ephem.Date((lo + hi) / 2)
                        vm = limb_above(lat, mid)
                        if (vm > 0) == (vlo > 0):
                            lo, vlo = mid, vm
                        else:
                            hi = mid
                    kind = "rise" if vb > 0 else "set"
                    if found[kind] == "none":
                        found[kind] = utc(hi)
                a, va = b, vb
            s = ephem.Sun()
            s.compute(observer(lat, 0.0, date))
            rows.append(["SUN", "%.4f" % lat, "0.0000", utc(date), found["rise"], found["set"], deg(s.alt)])
    write("riseset.tsv", ["body", "lat", "lon", "utc", "rise", "set", "alt"], rows)


main()
