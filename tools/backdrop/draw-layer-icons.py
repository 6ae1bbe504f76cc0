#!/usr/bin/env python3
"""Draws the layer panel's icons (white shapes on transparency, tinted by the panel's looks) with the
signed-distance helpers of tools/icons/draw-icons.py and nothing but the standard library.

Run from the repository root:  python3 tools/backdrop/draw-layer-icons.py
Output: assets/Resources/UI/DlgLayer/Icons/<name>.png (committed).
"""
import importlib.util
import math
import os

_spec = importlib.util.spec_from_file_location("draw_icons", os.path.join("tools", "icons", "draw-icons.py"))
icons = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(icons)

OUT = os.path.join("assets", "Resources", "UI", "DlgLayer", "Icons")
S = icons.STROKE * 0.8


def d_layers(x, y):
    # Three stacked flat diamonds: the layers (the top one filled, the two below as outlines).
    def diamond(cy):
        return (abs(x) / 0.78 + abs(y - cy) / 0.34 - 1.0) * 0.3
    top = diamond(0.34)
    mid = max(abs(diamond(0.0)) - S * 0.7, -top)
    low = max(abs(diamond(-0.34)) - S * 0.7, -top, -diamond(0.0))
    return min(top, mid, low)


def d_atmosphere(x, y):
    # A low sun under arcs of air.
    sun = icons.d_circle(x, y, 0, -0.45, 0.22)
    arcs = min(icons.d_ring(x, y, 0, -0.45, 0.5, S), icons.d_ring(x, y, 0, -0.45, 0.8, S))
    arcs = arcs if y > -0.45 else 1.0
    ground = icons.d_box(x, y, 0, -0.62, 0.9, S)
    return min(sun, arcs, ground)


def d_landscape(x, y):
    # Two hills and a tree under the horizon line.
    hill1 = icons.d_circle(x, y, -0.35, -0.95, 0.7)
    hill2 = icons.d_circle(x, y, 0.45, -1.15, 0.75)
    base = icons.d_box(x, y, 0, -0.75, 0.95, 0.2)
    tree = min(icons.d_triangle(x, y, (0.45, 0.55), (0.72, 0.0), (0.18, 0.0)),
               icons.d_box(x, y, 0.45, -0.15, 0.05, 0.2))
    shape = min(max(min(hill1, hill2), y + 0.95 - 2.0), base, tree)
    return max(shape, icons.d_box(x, y, 0, 0, 0.95, 0.95))


def d_red(x, y):
    # An eye: night vision.
    upper = icons.d_circle(x, y, 0, -0.55, 0.95)
    lower = icons.d_circle(x, y, 0, 0.55, 0.95)
    eye = max(upper, lower)
    outline = abs(eye) - S
    pupil = icons.d_circle(x, y, 0, 0, 0.2)
    return min(outline, pupil)


def d_grid(x, y):
    # A globe with two parallels and a meridian ellipse.
    rim = icons.d_ring(x, y, 0, 0, 0.78, S)
    eq = icons.d_segment(x, y, -0.78, 0, 0.78, 0, S)
    par1 = icons.d_segment(x, y, -0.62, 0.42, 0.62, 0.42, S)
    par2 = icons.d_segment(x, y, -0.62, -0.42, 0.62, -0.42, S)
    mer = abs(math.hypot(x / 0.38, y / 0.78) - 1.0) * 0.38 - S
    vert = icons.d_segment(x, y, 0, -0.78, 0, 0.78, S)
    return min(rim, eq, par1, par2, mer, vert)


STARS = [(-0.62, 0.45), (-0.2, 0.6), (0.15, 0.2), (0.6, 0.38), (0.35, -0.45), (-0.4, -0.3)]


def d_constellation(x, y):
    lines = icons.d_polyline(x, y, STARS, S * 0.6)
    dots = min(icons.d_circle(x, y, px, py, 0.11) for px, py in STARS)
    return min(lines, dots)


def d_tips(x, y):
    # A four-pointed star with a name tag beside it.
    cx, cy = -0.45, 0.35
    star = min(icons.d_segment(x, y, cx, cy - 0.42, cx, cy + 0.42, S * 0.9),
               icons.d_segment(x, y, cx - 0.42, cy, cx + 0.42, cy, S * 0.9),
               icons.d_circle(x, y, cx, cy, 0.16))
    tag = abs(icons.d_box(x, y, 0.22, -0.4, 0.62, 0.24, 0.1)) - S * 0.8
    text = icons.d_segment(x, y, -0.2, -0.4, 0.6, -0.4, S * 0.7)
    return min(star, tag, text)


def d_tools(x, y):
    # A small telescope on a tripod.
    tube = icons.d_segment(x, y, -0.6, -0.05, 0.55, 0.45, 0.14)
    legs = min(icons.d_segment(x, y, 0.0, 0.15, -0.35, -0.75, S), icons.d_segment(x, y, 0.0, 0.15, 0.35, -0.75, S))
    return min(tube, legs)


SHAPES = {
    "Layers": d_layers,
    "Atmosphere": d_atmosphere,
    "Landscape": d_landscape,
    "Red": d_red,
    "Grid": d_grid,
    "Constellation": d_constellation,
    "Tips": d_tips,
    "Tools": d_tools,
}


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, shape in sorted(SHAPES.items()):
        icons.write_png(os.path.join(OUT, name + ".png"), 96, 96,
                        icons.render(96, lambda x, y, s=shape: icons.mask(s(x, y))))
    print("layer icons written to", OUT)


if __name__ == "__main__":
    main()
