#!/usr/bin/env python3
"""Draws the compass panel's pictures (white shapes on transparency, tinted by the layout) with the
signed-distance helpers of tools/icons/draw-icons.py and nothing but the standard library.

  Ring    the rose's circle with a tick every 30 degrees, thicker at the four cardinal points
  Needle  the rose's north pointer: a slim kite standing on the centre
  Phone   the hold-up hint: a phone raised towards the sky, a star above it, an arrow upwards
  Arrow   the aim guide's arrow, pointing along +x (the panel turns it), 4:1
  Reticle the aim guide's ring around the screen centre, open at the four sides

Run from the repository root:  python3 tools/panels/draw-compass-icons.py
Output: assets/Resources/UI/DlgCompass/Icons/<name>.png (committed).
"""
import importlib.util
import math
import os

_spec = importlib.util.spec_from_file_location("draw_icons", os.path.join("tools", "icons", "draw-icons.py"))
icons = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(icons)

OUT = os.path.join("assets", "Resources", "UI", "DlgCompass", "Icons")
S = icons.STROKE * 0.5


def d_ring(x, y):
    circle = icons.d_ring(x, y, 0, 0, 0.9, S * 0.7)
    ang = math.atan2(y, x)
    step = math.pi / 6
    nearest = round(ang / step) * step
    cardinal = abs(math.remainder(nearest, math.pi / 2)) < 1e-6
    inner = 0.8
    tx, ty = math.cos(nearest), math.sin(nearest)
    tick = icons.d_segment(x, y, tx * inner, ty * inner, tx * 0.9, ty * 0.9, S * (1.3 if cardinal else 0.7))
    return min(circle, tick)


def d_needle(x, y):
    kite = icons.d_triangle(x, y, (-0.11, 0.0), (0.11, 0.0), (0.0, 0.6))
    tail = icons.d_triangle(x, y, (-0.11, 0.0), (0.0, -0.2), (0.11, 0.0))
    hub = icons.d_circle(x, y, 0, 0, 0.07)
    return min(kite, tail, hub)


def rotated(x, y, deg):
    a = math.radians(deg)
    return x * math.cos(a) + y * math.sin(a), -x * math.sin(a) + y * math.cos(a)


def d_phone(x, y):
    # The phone tilted back by 25 degrees, lower left of the picture.
    px, py = rotated(x + 0.22, y + 0.2, -25)
    body = abs(icons.d_box(px, py, 0, 0, 0.3, 0.55, 0.09)) - S
    lens = icons.d_circle(px, py, 0, 0.42, 0.04)
    # The star it looks for, upper right, and an arrow showing the raise.
    star = min(icons.d_segment(x, y, 0.58, 0.62, 0.58, 0.92, S * 0.8),
               icons.d_segment(x, y, 0.43, 0.77, 0.73, 0.77, S * 0.8),
               icons.d_circle(x, y, 0.58, 0.77, 0.07))
    arc = icons.d_ring(x, y, -0.05, 0.05, 0.7, S)
    ang = math.degrees(math.atan2(y - 0.05, x + 0.05))
    arc = arc if 20 < ang < 80 else 1.0
    tip = icons.d_triangle(x, y, (-0.12, 0.64), (0.25, 0.62), (0.03, 0.88))
    return min(body, lens, star, arc, tip)


def d_arrow(x, y):
    # Units: x spans -1..1 over the width, y -0.25..0.25 over the height (a 4:1 picture).
    shaft = icons.d_box(x, y, -0.25, 0, 0.7, 0.045, 0.04)
    head = icons.d_triangle(x, y, (0.4, -0.2), (0.98, 0.0), (0.4, 0.2))
    return min(shaft, head)


def d_reticle(x, y):
    ring = icons.d_ring(x, y, 0, 0, 0.88, S * 0.8)
    ang = math.degrees(math.atan2(y, x)) % 90
    return ring if 12 < ang < 78 else 1.0


def render_wide(width, height, shade):
    """Like icons.render for a picture `width` x `height`: y spans -1..1 scaled by height / width."""
    rows = []
    ss = icons.SS
    aspect = height / width
    for py in range(height):
        row = []
        for px in range(width):
            acc = 0.0
            for sy in range(ss):
                for sx in range(ss):
                    x = ((px + (sx + 0.5) / ss) / width) * 2 - 1
                    y = (1 - ((py + (sy + 0.5) / ss) / height) * 2) * aspect
                    acc += shade(x, y)[3]
            row += [255, 255, 255, int(round(255 * acc / (ss * ss)))]
        rows.append(row)
    return rows


SQUARE = {"Ring": (d_ring, 256), "Needle": (d_needle, 128), "Phone": (d_phone, 256), "Reticle": (d_reticle, 192)}


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, (shape, size) in sorted(SQUARE.items()):
        icons.write_png(os.path.join(OUT, name + ".png"), size, size,
                        icons.render(size, lambda x, y, s=shape: icons.mask(s(x, y))))
    icons.write_png(os.path.join(OUT, "Arrow.png"), 256, 64, render_wide(256, 64, lambda x, y: icons.mask(d_arrow(x, y))))
    print("compass pictures written to", OUT)


if __name__ == "__main__":
    main()
