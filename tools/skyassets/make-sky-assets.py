#!/usr/bin/env python3
"""Writes the sky scene's generated assets: star level templates and their materials, the Sun, Moon
and planet templates with their pictures (surface maps, Saturn's rings), the constellation segment
template and the nebula picture and outline templates.

    python3 tools/skyassets/make-sky-assets.py [ASSETS_DIR]     # default: assets/ of this tree

Only the Python standard library is used; pictures are PNG written with zlib. Every file is first
written beside its target and then renamed, so an interrupted run leaves the old files whole. The
output is deterministic: the same script gives the same bytes.
"""
import json
import math
import os
import random
import struct
import sys
import zlib

# ---- files ---------------------------------------------------------------------------------------


def write_atomic(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)


def write_json(path, obj):
    write_atomic(path, (json.dumps(obj, indent=1, ensure_ascii=False) + "\n").encode("utf-8"))


def png_bytes(width, height, rgba_rows):
    """rgba_rows: a list of `height` bytearrays of width*4 bytes, row 0 the top row."""
    raw = b"".join(b"\x00" + bytes(r) for r in rgba_rows)

    def chunk(kind, payload):
        c = struct.pack(">I", len(payload)) + kind + payload
        return c + struct.pack(">I", zlib.crc32(kind + payload) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) +
            chunk(b"IEND", b""))


def clamp01(x):
    return 0.0 if x < 0 else 1.0 if x > 1 else x


def to_byte(x):
    return int(round(clamp01(x) * 255))


# ---- pictures ------------------------------------------------------------------------------------


def smooth_noise(rng, n):
    """A periodic 1-D value noise of n samples, smoothed: slow bands across a planet's latitudes."""
    base = [rng.random() for _ in range(n)]
    out = []
    for i in range(n):
        s = 0.0
        for k in range(-3, 4):
            s += base[(i + k) % n] * (4 - abs(k))
        out.append(s / 16.0)
    return out


def surface_map(name, palette, bands, seed, width=128, height=64, spots=0):
    """An equirectangular map: v from the south pole (bottom row) to the north pole (top row)."""
    rng = random.Random(seed)
    band = smooth_noise(rng, height)
    spot_list = [(rng.random(), rng.random() * 0.8 + 0.1, rng.random() * 0.08 + 0.03) for _ in range(spots)]
    rows = []
    for y in range(height):
        lat = (y + 0.5) / height
        row = bytearray()
        for x in range(width):
            lon = (x + 0.5) / width
            t = band[y] if bands else 0.5
            wobble = 0.06 * math.sin(lon * math.tau * 3 + lat * 17) if bands else 0.0
            t = clamp01(t + wobble + (rng.random() - 0.5) * 0.05)
            for (sx, sy, sr) in spot_list:
                dx = min(abs(lon - sx), 1 - abs(lon - sx)) * 2
                d = math.hypot(dx, lat - sy)
                if d < sr:
                    t = t * 0.6 + (1 - d / sr) * 0.25
            c = [palette[0][i] + (palette[1][i] - palette[0][i]) * t for i in range(3)]
            row += bytes([to_byte(c[0]), to_byte(c[1]), to_byte(c[2]), 255])
        rows.append(row)
    return png_bytes(width, height, rows)


def ring_picture(size=256):
    """Saturn's rings seen face on: a transparent centre, the bright B ring, the Cassini gap, the A ring."""
    rows = []
    for y in range(size):
        row = bytearray()
        for x in range(size):
            r = math.hypot((x + 0.5) / size * 2 - 1, (y + 0.5) / size * 2 - 1)
            a = 0.0
            if 0.52 <= r < 0.66:
                a = 0.35 + (r - 0.52) * 2.5  # the faint inner C ring brightening outwards
            elif 0.66 <= r < 0.82:
                a = 0.9
            elif 0.82 <= r < 0.85:
                a = 0.08  # the Cassini division
            elif 0.85 <= r < 0.98:
                a = 0.65
            edge = clamp01((1.0 - r) * 40)
            a = clamp01(a) * edge
            row += bytes([to_byte(0.93), to_byte(0.85), to_byte(0.68), to_byte(a)])
        rows.append(row)
    return png_bytes(size, size, rows)


# ---- templates -----------------------------------------------------------------------------------

# Star levels: the catalogue's "Level1" .. "Level8". Each has a material of its own, so fading a
# level is one change of its material.
STAR_LEVELS = 8

# name, scale (scene units; the sphere's radius is 777, so 10 units are 0.74 degrees), surface
# colours (dark, light), banded, spots, ambient. Jupiter's 8 units are 0.59 degrees, some 11 px at a
# 50 degree view: a small disc one can find and tap, far larger than true.
# The scene's one directional light shines from the Sun as seen from the Earth: that gives the Moon
# its true phase, but a planet lit by it would show a false one (Jupiter half dark at quadrature,
# when in truth it is almost full). So the planets are lit mostly by their ambient term, with only
# a hint of the light (PLANET_LIGHT_FORCE) to keep them round.
PLANETS = [
    ("MERCURY", 5.0, ((0.45, 0.42, 0.40), (0.75, 0.72, 0.68)), False, 6, 0.8),
    ("VENUS", 7.0, ((0.90, 0.80, 0.55), (1.00, 0.95, 0.80)), True, 0, 0.8),
    ("MARS", 5.6, ((0.62, 0.25, 0.12), (0.90, 0.50, 0.30)), False, 5, 0.8),
    ("JUPITER", 8.0, ((0.70, 0.55, 0.40), (0.98, 0.93, 0.85)), True, 1, 0.8),
    ("SATURN", 6.8, ((0.78, 0.68, 0.48), (0.98, 0.92, 0.75)), True, 0, 0.8),
    ("URANUS", 5.0, ((0.55, 0.80, 0.85), (0.75, 0.93, 0.95)), True, 0, 0.8),
    ("NEPTUNE", 5.0, ((0.20, 0.35, 0.80), (0.40, 0.60, 0.95)), True, 1, 0.8),
    ("PLUTO", 4.0, ((0.55, 0.48, 0.42), (0.85, 0.78, 0.70)), False, 3, 0.8),
]
PLANET_LIGHT_FORCE = 0.25


def star_level(level):
    material = "Materials/Stars/Level%d" % level
    return {
        "name": "Star",
        "comment": "One star: a glow sprite; its node's scale is its size, its renderer's tint its colour.",
        "components": [{"type": "MeshRenderer", "mesh": "Quad", "material": material}],
    }, {"shader": "Sprite/Glow", "floats": {"_Alpha": 1}}


def planet_template(name, scale, ambient):
    t = {
        "name": name,
        "scale": [scale, scale, scale],
        "components": [{"type": "MeshRenderer", "mesh": "Sphere", "material": {
            "shader": "Lit/Diffuse", "floats": {"_Ambient": ambient, "_LightForce": PLANET_LIGHT_FORCE},
            "textures": {"_Texture": "Planets/" + name}}}],
        "children": [{"name": "Glow", "scale": [1.6, 1.6, 1.6], "components": [{
            "type": "MeshRenderer", "mesh": "Quad", "tint": "#ffffff59",
            "material": {"shader": "Sprite/Glow", "floats": {"_Alpha": 1}}}]}],
    }
    if name == "SATURN":
        t["children"].append({
            "name": "Rings", "rotation": [62, 0, 18], "scale": [2.4, 2.4, 2.4],
            "components": [{"type": "MeshRenderer", "mesh": "Quad", "material": {
                "shader": "Unlit/Additive", "floats": {"_Alpha": 0.9},
                "textures": {"_Texture": "Planets/SaturnRings"}}}]})
    return t


def sun_template():
    return {
        "name": "SUN",
        "scale": [10, 10, 10],
        "components": [{"type": "MeshRenderer", "mesh": "Sphere", "material": {
            "shader": "Unlit/Color", "colors": {"_Color": "#fff4d6ff"}}}],
        "children": [{"name": "Glow", "scale": [5, 5, 5], "components": [{
            "type": "MeshRenderer", "mesh": "Quad", "tint": "#ffd890ff",
            "material": {"shader": "Sprite/Glow", "floats": {"_Alpha": 1}}}]}],
    }


def moon_template():
    return {
        "name": "MOON",
        "scale": [10, 10, 10],
        "components": [{"type": "MeshRenderer", "mesh": "Sphere", "material": {
            "shader": "Lit/Diffuse", "floats": {"_Ambient": 0.04},
            "textures": {"_Texture": "Planets/MOON"}}}],
    }


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    assets = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "assets")
    res = os.path.join(assets, "Resources")
    if not os.path.isdir(res):
        sys.stderr.write("make-sky-assets: %s has no Resources folder; give the assets folder\n" % assets)
        return 1

    for level in range(1, STAR_LEVELS + 1):
        tmpl, mat = star_level(level)
        write_json(os.path.join(res, "Models", "StarLevel", "Level%d.json" % level), tmpl)
        write_json(os.path.join(res, "Materials", "Stars", "Level%d.json" % level), mat)

    write_json(os.path.join(res, "Models", "Planet", "SUN.json"), sun_template())
    write_json(os.path.join(res, "Models", "Planet", "MOON.json"), moon_template())
    for i, (name, scale, palette, banded, spots, ambient) in enumerate(PLANETS):
        write_json(os.path.join(res, "Models", "Planet", name + ".json"), planet_template(name, scale, ambient))
        write_atomic(os.path.join(res, "Planets", name + ".png"),
                     surface_map(name, palette, banded, 1000 + i, spots=spots))
    write_atomic(os.path.join(res, "Planets", "MOON.png"),
                 surface_map("MOON", ((0.38, 0.38, 0.40), (0.80, 0.80, 0.78)), False, 77, spots=9))
    write_atomic(os.path.join(res, "Planets", "SaturnRings.png"), ring_picture())

    write_json(os.path.join(res, "Models", "Line.json"), {
        "name": "Line",
        "comment": "A figure segment: two points in the node's own frame, thin and muted blue.",
        "components": [{"type": "LineStrip", "points": [[0, 0, 0], [0, 0, 0]], "width": 0.7,
                        "color": "#637581cc", "queue": 2990}]})
    write_json(os.path.join(res, "Models", "Nebula.json"), {
        "name": "Nebula",
        "comment": "A nebula picture: four corners set by the nebula manager, blended additively.",
        "components": [{"type": "MeshRenderer", "mesh": "Quad", "material": {
            "shader": "Unlit/Additive", "queue": 2995, "floats": {"_Alpha": 0}}}]})
    write_json(os.path.join(res, "Models", "NebulaCircle.json"), {
        "name": "NebulaCircle",
        "comment": "The outline of a picked nebula over the picture's four corners.",
        "components": [{"type": "MeshRenderer", "mesh": "Quad", "material": {
            "shader": "Unlit/Additive", "queue": 2996, "floats": {"_Alpha": 0.5},
            "textures": {"_Texture": "Planets/NebulaFrame"}}}]})
    frame = []
    for y in range(64):
        row = bytearray()
        for x in range(64):
            edge = min(x, y, 63 - x, 63 - y)
            a = 1.0 if edge < 2 else 0.0
            row += bytes([140, 200, 255, to_byte(a)])
        frame.append(row)
    write_atomic(os.path.join(res, "Planets", "NebulaFrame.png"), png_bytes(64, 64, frame))
    print("make-sky-assets: wrote the sky templates, materials and pictures under " + res)
    return 0


if __name__ == "__main__":
    sys.exit(main())
