#!/usr/bin/env python3
"""Draws Quorvia's interface icons as PNG files (white shapes on transparency, tinted by the layouts,
plus the coloured app icon), with nothing but the standard library.

Every shape is a signed distance in pixels; each pixel is sampled 4 x 4 times for smooth edges.
Run from the repository root:  python3 tools/icons/draw-icons.py
Output: assets/Resources/Icons/<name>.png (committed, so a fresh clone needs no generation step).
"""
import math
import os
import struct
import zlib

OUT = os.path.join("assets", "Resources", "Icons")
SS = 4  # samples per pixel along each axis


def write_png(path, w, h, rgba_rows):
    raw = b"".join(b"\x00" + bytes(row) for row in rgba_rows)

    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


# Signed distances (negative inside), in icon units where the icon spans -1..1 on both axes, y up.
def d_circle(x, y, cx, cy, r):
    return math.hypot(x - cx, y - cy) - r


def d_box(x, y, cx, cy, hw, hh, r=0.0):
    qx, qy = abs(x - cx) - hw + r, abs(y - cy) - hh + r
    return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r


def d_segment(x, y, ax, ay, bx, by, r):
    px, py, vx, vy = x - ax, y - ay, bx - ax, by - ay
    t = max(0.0, min(1.0, (px * vx + py * vy) / (vx * vx + vy * vy)))
    return math.hypot(px - vx * t, py - vy * t) - r


def d_polyline(x, y, pts, r):
    return min(d_segment(x, y, *pts[i], *pts[i + 1], r) for i in range(len(pts) - 1))


def d_triangle(x, y, a, b, c):
    # Inside when on the same side of all three edges; distance approximated by the edge lines.
    def edge(p, q):
        ex, ey = q[0] - p[0], q[1] - p[1]
        n = math.hypot(ex, ey)
        return ((x - p[0]) * ey - (y - p[1]) * ex) / n
    return max(edge(a, b), edge(b, c), edge(c, a))


def d_ring(x, y, cx, cy, r, width):
    return abs(math.hypot(x - cx, y - cy) - r) - width


def render(size, shade):
    """shade(x, y) -> (r, g, b, a) floats 0..1 in icon units; returns PNG rows."""
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SS):
                for sx in range(SS):
                    x = ((px + (sx + 0.5) / SS) / size) * 2 - 1
                    y = 1 - ((py + (sy + 0.5) / SS) / size) * 2
                    r, g, b, a = shade(x, y)
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            a = acc[3] / (SS * SS)
            if a > 0:
                col = [min(255, int(round(255 * acc[i] / acc[3]))) for i in range(3)]
            else:
                col = [255, 255, 255]
            row += col + [int(round(255 * a))]
        rows.append(row)
    return rows


def mask(d):
    return (1.0, 1.0, 1.0, 1.0 if d < 0 else 0.0)


STROKE = 0.09

ICONS = {
    # Chevrons for the step buttons: "Up" and "Down".
    "ArrowUp": lambda x, y: mask(d_polyline(x, y, [(-0.55, -0.25), (0.0, 0.3), (0.55, -0.25)], STROKE)),
    "ArrowDown": lambda x, y: mask(d_polyline(x, y, [(-0.55, 0.25), (0.0, -0.3), (0.55, 0.25)], STROKE)),
    "Play": lambda x, y: mask(d_triangle(x, y, (-0.4, 0.55), (0.6, 0.0), (-0.4, -0.55))),
    "Pause": lambda x, y: mask(min(d_box(x, y, -0.28, 0, 0.12, 0.55, 0.04), d_box(x, y, 0.28, 0, 0.12, 0.55, 0.04))),
    "Close": lambda x, y: mask(min(d_segment(x, y, -0.5, -0.5, 0.5, 0.5, STROKE),
                                   d_segment(x, y, -0.5, 0.5, 0.5, -0.5, STROKE))),
    "Circle": lambda x, y: mask(d_circle(x, y, 0, 0, 0.98)),
    # A magnifying glass: a ring with a handle to the bottom right (the search button and field).
    "Search": lambda x, y: mask(min(d_ring(x, y, -0.14, 0.14, 0.42, STROKE * 0.9),
                                    d_segment(x, y, 0.18, -0.18, 0.62, -0.62, STROKE * 1.3))),
    # A rounded square for nine-slice panel backgrounds (radius a quarter of the side).
    "RoundRect": lambda x, y: mask(d_box(x, y, 0, 0, 0.98, 0.98, 0.5)),
}


def d_return(x, y):
    # Three quarters of a ring, opening at the top right, with an arrow head: back to the live clock.
    ang = math.atan2(y, x)
    ring = d_ring(x, y, 0, 0, 0.52, STROKE)
    if 0.0 < ang < math.pi / 2:
        ring = 1.0
    head = d_triangle(x, y, (0.12, 0.86), (0.70, 0.52), (0.12, 0.18))
    return min(ring, head)


ICONS["Return"] = lambda x, y: mask(d_return(x, y))


def d_clock(x, y):
    face = d_ring(x, y, 0, 0, 0.78, STROKE * 0.8)
    hands = d_polyline(x, y, [(0.0, 0.5), (0.0, 0.0), (0.36, -0.2)], STROKE * 0.8)
    return min(face, hands)


ICONS["Clock"] = lambda x, y: mask(d_clock(x, y))


def d_select_ring(x, y):
    # The selection sign: a thin ring open around the object, with four short ticks pointing in, so
    # the picked star stays visible in the middle.
    ring = d_ring(x, y, 0, 0, 0.62, 0.045)
    ticks = min(d_segment(x, y, 0, 0.7, 0, 0.95, 0.05), d_segment(x, y, 0, -0.7, 0, -0.95, 0.05),
                d_segment(x, y, 0.7, 0, 0.95, 0, 0.05), d_segment(x, y, -0.7, 0, -0.95, 0, 0.05))
    return min(ring, ticks)


ICONS["SelectRing"] = lambda x, y: mask(d_select_ring(x, y))


def app_icon(x, y):
    """A night-blue disc, a pale planet with a tilted ring and a few stars."""
    bg = d_circle(x, y, 0, 0, 0.98)
    if bg > 0:
        return (0, 0, 0, 0.0)
    t = (y + 1) / 2
    col = (0.03 + 0.05 * t, 0.06 + 0.08 * t, 0.16 + 0.16 * t)
    for sx, sy, sr in ((-0.55, 0.5, 0.035), (0.5, 0.62, 0.03), (0.62, -0.45, 0.025), (-0.42, -0.62, 0.03),
                       (-0.7, 0.0, 0.02), (0.15, 0.78, 0.02)):
        if d_circle(x, y, sx, sy, sr) < 0:
            col = (0.95, 0.95, 1.0)
    # Ring as an ellipse band tilted by 20 degrees; its front half drawn over the planet.
    c, s = math.cos(math.radians(20)), math.sin(math.radians(20))
    rx, ry = x * c + y * s, -x * s + y * c
    e = math.hypot(rx / 0.72, ry / 0.22)
    on_ring = abs(e - 1) < 0.07
    planet = d_circle(x, y, 0, 0, 0.38)
    if on_ring and ry > 0:
        col = (0.85, 0.7, 0.45)
    if planet < 0:
        shade = 0.55 + 0.45 * max(0.0, (-x * 0.6 + y * 0.8) / 0.38)
        col = (0.95 * shade, 0.82 * shade, 0.55 * shade)
    if on_ring and ry <= 0:
        col = (0.9, 0.75, 0.5)
    return (col[0], col[1], col[2], 1.0)


def render_rounded(w, h, radius):
    """A w x h pixel rounded rectangle with corners of `radius` pixels (drawn at the size it is shown,
    so the corners stay round and sharp when the layout does not slice the picture)."""
    rows = []
    for py in range(h):
        row = []
        for px in range(w):
            inside = 0
            for sy in range(SS):
                for sx in range(SS):
                    x = px + (sx + 0.5) / SS - w / 2
                    y = py + (sy + 0.5) / SS - h / 2
                    if d_box(x, y, 0, 0, w / 2 - 0.5, h / 2 - 0.5, radius) < 0:
                        inside += 1
            row += [255, 255, 255, int(round(255 * inside / (SS * SS)))]
        rows.append(row)
    return rows


# Panel backgrounds at their shown sizes (interface units): name, width, height, corner radius. A
# large panel is drawn as a small square instead and sliced by its layout ("imageType": "Sliced",
# "spriteBorder" a little wider than the radius): its corners keep their pixels, its edges stretch,
# and the picture costs 50 kB of texture rather than 3.7 MB.
PANELS = [
    ("PanelTime", 112, 112, 48),
    ("PillClock", 440, 120, 60),
    ("ButtonStep", 150, 84, 20),
    ("ButtonWide", 260, 110, 55),
]


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, w, h, r in PANELS:
        write_png(os.path.join(OUT, name + ".png"), w, h, render_rounded(w, h, r))
    for name, shade in sorted(ICONS.items()):
        write_png(os.path.join(OUT, name + ".png"), 64, 64, render(64, shade))
    write_png(os.path.join(OUT, "AppIcon.png"), 256, 256, render(256, app_icon))
    print("icons written to", OUT)


if __name__ == "__main__":
    main()
