#!/usr/bin/env python3
"""Writes the compass panel's layout, assets/Resources/UI/DlgCompass/DlgCompass.json (committed).

The panel's root sits at the bottom centre of the interface (the panel's anchor); in its frame:
  Rotation  the rose, 230 units across, centred 160 above the bottom edge: "Bg" (the switch, a white
            disc whose opacity shows the mode), "Ring", the letters 北 东 南 西, four points and the
            north "Arrow"
  ImageBG   the hold-up hint, a card at the screen's centre with a picture ("Image") and a "Text"
  Aim       the aim guide (moved under the interface root at the screen's centre by the panel): a
            "Image" ring, the angle text "Tips", and "ArrowRoot" with the "Arrow" (its x axis turned
            to point up, stretched along it) and "Pos", where the text is placed
Run from the repository root:  python3 tools/panels/make-compass-layout.py
"""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from layout_nodes import button, hover, image, node, rect, text, write_layout  # noqa: E402

OUT = os.path.join("assets", "Resources", "UI", "DlgCompass", "DlgCompass.json")
ICONS = "UI/DlgCompass/Icons/"
ROSE = 230


def rose():
    letters = [("North", "北", (0, 76), "#ff8a6b"), ("East", "东", (76, 0), "#dbe6ff"),
               ("South", "南", (0, -76), "#dbe6ff"), ("West", "西", (-76, 0), "#dbe6ff")]
    points = [(f"Point{i + 1}", (x, y)) for i, (x, y) in enumerate([(58, 58), (58, -58), (-58, -58), (-58, 58)])]
    children = [
        node("Bg", rect(size=(ROSE, ROSE)), image("#ffffff05", "Icons/Circle"), button(), hover()),
        node("Ring", rect(size=(ROSE, ROSE)), image("#dbe6ffc0", ICONS + "Ring", raycast=False)),
    ]
    children += [node(name, rect(pos, (60, 60)), text(label, 36, color)) for name, label, pos, color in letters]
    children += [node(name, rect(pos, (12, 12)), image("#dbe6ff90", "Icons/Circle", raycast=False))
                 for name, pos in points]
    children.append(node("Arrow", rect(size=(ROSE * 0.7, ROSE * 0.7)), image("#ff6b5bd0", ICONS + "Needle", raycast=False)))
    return node("Rotation", rect((0, 160), (ROSE, ROSE)), children=children)


def hint():
    return node("ImageBG", rect((0, 960), (760, 520)), image("#0d1629e8", raycast=False), active=False, children=[
        node("Image", rect((0, 70), (260, 260)), image("#cfe0ff", ICONS + "Phone", raycast=False)),
        node("Text", rect((0, -170), (700, 140)), text("请将手机举起，对准天空", 44)),
    ])


def aim():
    arrow = {"name": "Arrow", "components": [rect((0, 130), (280, 70), anchor=(0.5, 0.5), pivot=(0, 0.5)),
                                              image("#ffd36b", ICONS + "Arrow", raycast=False)],
             "rotation": [0, 0, 90]}
    return node("Aim", rect(size=(0, 0)), active=False, children=[
        node("Image", rect(size=(220, 220)), image("#ffd36b", ICONS + "Reticle", raycast=False)),
        node("Tips", rect((0, 0), (220, 70)), text("0°", 46, "#ffd36b")),
        node("ArrowRoot", rect(size=(0, 0)), children=[arrow, node("Pos", rect((0, 470), (0, 0)))]),
    ])


def main():
    layout = node("DlgCompass", rect(), children=[rose(), hint(), aim()])
    write_layout(OUT, layout)


if __name__ == "__main__":
    main()
