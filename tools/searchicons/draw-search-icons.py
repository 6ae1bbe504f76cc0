#!/usr/bin/env python3
"""Draws the search list's pictures, with nothing but the Python standard library:

  assets/Resources/SerchIcon/star.png         a four-pointed glint for every star row
  assets/Resources/SerchIcon/<body>.png       日 水星 金星 火星 木星 土星 天王星 海王星 冥王星: lit spheres
                                              wrapped in the bodies' own surface maps (Resources/Planets)
  assets/Resources/MoonPhase/1.png .. 30.png  the Moon's surface map on a sphere lit for phase n / 30
                                              (15 full, 30 new again), the dark side faintly seen

The constellation pictures (SerchIcon/<constellation>.png) come from the catalogue tool, which has the
figure segments (`make catalogue`). Run from the repository root:
    python3 tools/searchicons/draw-search-icons.py
The same inputs give the same bytes; each file is written beside its target and renamed.
"""
import importlib.util
import math
import os
import struct
import zlib

RES = os.path.join("assets", "Resources")
SS = 3  # samples per pixel along each axis

BODIES = [  # (file name, surface map or None for the Sun)
    ("日", None), ("水星", "MERCURY"), ("金星", "VENUS"), ("火星", "MARS"), ("木星", "JUPITER"),
    ("土星", "SATURN"), ("天王星", "URANUS"), ("海王星", "NEPTUNE"), ("冥王星", "PLUTO"),
]


def load_sky_assets():
    """The sky asset tool's PNG writer (the same bytes for the same pixels, written atomically)."""
    here = os.path.dirname(os.path.abspath(__file__))
    spec = importlib.util.spec_from_file_location("sky_assets", os.path.join(here, "..", "skyassets", "make-sky-assets.py"))
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


SKY = load_sky_assets()


def write_png(path, w, h, rows):
    SKY.write_atomic(path, SKY.png_bytes(w, h, rows))


def read_png(path):
    """An 8-bit RGB or RGBA, non-interlaced PNG as (w, h, rows of (r, g, b) floats 0..1)."""
    data = open(path, "rb").read()
    pos, idat = 8, b""
    while pos < len(data):
        n = struct.unpack(">I", data[pos:pos + 4])[0]
        tag, body = data[pos + 4:pos + 8], data[pos + 8:pos + 8 + n]
        pos += 12 + n
        if tag == b"IHDR":
            w, h, depth, kind = struct.unpack(">IIBB", body[:10])
            if depth != 8 or kind not in (2, 6) or body[12] != 0:
                raise SystemExit(f"{path}: only 8-bit RGB/RGBA, non-interlaced pictures are read")
        elif tag == b"IDAT":
            idat += body
    raw = zlib.decompress(idat)
    bpp = 4 if kind == 6 else 3
    stride, prev, rows, i = w * bpp, bytearray(w * bpp), [], 0
    for _ in range(h):
        f, row = raw[i], bytearray(raw[i + 1:i + 1 + stride])
        i += 1 + stride
        for x in range(stride):
            a = row[x - bpp] if x >= bpp else 0
            b, c = prev[x], (prev[x - bpp] if x >= bpp else 0)
            if f == 1:
                row[x] = (row[x] + a) & 255
            elif f == 2:
                row[x] = (row[x] + b) & 255
            elif f == 3:
                row[x] = (row[x] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                row[x] = (row[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(row[x * bpp + k] / 255 for k in range(3)) for x in range(w)])
        prev = row
    return w, h, rows


def render(w, h, shade):
    """shade(x, y) -> (r, g, b, a) for x, y in picture units (-1..1 across the shorter side, y up)."""
    rows = []
    s = min(w, h) / 2
    for py in range(h):
        row = bytearray()
        for px in range(w):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SS):
                for sx in range(SS):
                    x = (px + (sx + 0.5) / SS - w / 2) / s
                    y = (h / 2 - (py + (sy + 0.5) / SS)) / s
                    r, g, b, a = shade(x, y)
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            n = SS * SS
            a = acc[3] / n
            rgb = [acc[k] / acc[3] if acc[3] > 0 else 0 for k in range(3)]
            row += bytes([round(min(1, max(0, v)) * 255) for v in rgb] + [round(min(1, a) * 255)])
        rows.append(row)
    return rows


def surface(tex, x, y, z):
    """The surface map's colour at the sphere point (x, y, z), z towards the viewer."""
    w, h, rows = tex
    lat = math.asin(max(-1, min(1, y)))
    lon = math.atan2(x, z)
    u = (lon / math.tau + 0.5) % 1.0
    v = 0.5 - lat / math.pi  # rows run from the north pole (top) down
    return rows[min(h - 1, int(v * h))][min(w - 1, int(u * w))]


def sphere(tex, light, radius=0.92, ambient=0.18, night=0.0):
    lx, ly, lz = light
    n = math.sqrt(lx * lx + ly * ly + lz * lz)
    lx, ly, lz = lx / n, ly / n, lz / n

    def shade(x, y):
        x, y = x / radius, y / radius
        d = x * x + y * y
        if d >= 1:
            return (0, 0, 0, 0)
        z = math.sqrt(1 - d)
        lit = max(0.0, x * lx + y * ly + z * lz)
        # A narrow soft terminator instead of a hard edge.
        lit = min(1.0, lit * 6) * (0.35 + 0.65 * lit) if lit > 0 else 0
        k = ambient + (1 - ambient) * lit if night == 0 else night + (1 - night) * lit
        r, g, b = surface(tex, x, y, z)
        return (r * k, g * k, b * k, 1.0)

    return shade


def sun(x, y):
    r = math.hypot(x, y)
    if r < 0.62:
        t = r / 0.62
        return (1.0, 0.97 - 0.12 * t * t, 0.80 - 0.35 * t * t, 1.0)
    glow = max(0.0, 1 - (r - 0.62) / 0.38)
    return (1.0, 0.82, 0.45, glow ** 2.2 * 0.8)


def saturn(tex):
    body = sphere(tex, (-0.5, 0.4, 0.8), radius=0.56)
    tilt = 0.34  # the rings' ellipse: minor / major axis

    def ring_alpha(x, y):
        r = math.hypot(x, y / tilt) / 1.45  # the outer edge 1.45 picture units out
        if 0.68 <= r < 0.86:
            return 0.85
        if 0.89 <= r < 0.99:
            return 0.6
        return 0.0

    def shade(x, y):
        ra = ring_alpha(x, y)
        r, g, b, a = body(x, y)
        front = y < 0  # the near half of the rings passes in front of the globe
        if a > 0 and not (front and ra > 0):
            return (r, g, b, a)
        if ra > 0:
            return (0.93, 0.85, 0.66, ra)
        return (r, g, b, a)

    return shade


def glint(x, y):
    r = math.hypot(x, y)
    core = max(0.0, 1 - r / 0.28) ** 1.5
    rays = max(0.0, 1 - abs(x) / 0.07) * max(0.0, 1 - abs(y)) + max(0.0, 1 - abs(y) / 0.07) * max(0.0, 1 - abs(x))
    halo = max(0.0, 1 - r) ** 3 * 0.5
    a = min(1.0, core + rays ** 1.5 * 0.9 + halo)
    return (0.92, 0.95, 1.0, a)


def moon_phase(tex, n):
    # Phase n / 30 of the cycle: the Sun's direction turns from behind the Moon (new) through its
    # right side (first quarter, waxing) to the viewer's back (full, 15) and round to its left.
    angle = math.tau * n / 30
    light = (math.sin(angle), 0.0, -math.cos(angle))
    return sphere(tex, light, radius=0.96, night=0.07)


def main():
    planets = os.path.join(RES, "Planets")
    icons = os.path.join(RES, "SerchIcon")
    write_png(os.path.join(icons, "star.png"), 64, 64, render(64, 64, glint))
    for name, surface_map in BODIES:
        if surface_map is None:
            write_png(os.path.join(icons, name + ".png"), 96, 96, render(96, 96, sun))
            continue
        tex = read_png(os.path.join(planets, surface_map + ".png"))
        if surface_map == "SATURN":
            write_png(os.path.join(icons, name + ".png"), 144, 96, render(144, 96, saturn(tex)))
        else:
            write_png(os.path.join(icons, name + ".png"), 96, 96, render(96, 96, sphere(tex, (-0.5, 0.4, 0.8))))
    moon = read_png(os.path.join(planets, "MOON.png"))
    for n in range(1, 31):
        write_png(os.path.join(RES, "MoonPhase", f"{n}.png"), 96, 96, render(96, 96, moon_phase(moon, n)))
    print("search pictures written to", icons, "and", os.path.join(RES, "MoonPhase"))


if __name__ == "__main__":
    main()
