#!/usr/bin/env python3
"""Draws the icons of the eyepiece-field tool and the main menu (white shapes on transparency, tinted by
the layouts) with the signed-distance helpers of tools/icons/draw-icons.py.

Run from the repository root:  python3 tools/panels/draw-panel-icons.py
Output (committed): assets/Resources/UI/DlgRuler2/Icons/Eyepiece.png, assets/Resources/UI/DlgMenu/Icons/Menu.png
"""
import importlib.util
import os

_spec = importlib.util.spec_from_file_location("draw_icons", os.path.join("tools", "icons", "draw-icons.py"))
icons = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(icons)

S = icons.STROKE * 0.8


def d_eyepiece(x, y):
    # A finder's view: a ring with four short ticks pointing at its centre.
    ring = icons.d_ring(x, y, 0, 0, 0.62, S)
    ticks = min(icons.d_segment(x, y, 0, 0.62, 0, 0.3, S), icons.d_segment(x, y, 0, -0.62, 0, -0.3, S),
                icons.d_segment(x, y, 0.62, 0, 0.3, 0, S), icons.d_segment(x, y, -0.62, 0, -0.3, 0, S))
    return min(ring, ticks)


def d_menu(x, y):
    # Three bars.
    return min(icons.d_box(x, y, 0, cy, 0.6, S, S) for cy in (0.4, 0.0, -0.4))


def main():
    for folder, name, shape in (("DlgRuler2", "Eyepiece", d_eyepiece), ("DlgMenu", "Menu", d_menu)):
        out = os.path.join("assets", "Resources", "UI", folder, "Icons")
        os.makedirs(out, exist_ok=True)
        icons.write_png(os.path.join(out, name + ".png"), 64, 64,
                        icons.render(64, lambda x, y, f=shape: icons.mask(f(x, y))))
        print("wrote", os.path.join(out, name + ".png"))


if __name__ == "__main__":
    main()
