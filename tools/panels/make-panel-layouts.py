#!/usr/bin/env python3
"""Writes the layouts of the eyepiece-field tool, the main menu and the test panel, and the finder
circle's template (all committed):

  assets/Resources/UI/DlgRuler2/DlgRuler2.json  full-screen root (not a raycast target): the round
      tool button at the bottom-right, and "Rect", three pickers of 49-unit rows with nine rows in
      view, the selection line ("Label1".."Label3") on the fifth
  assets/Resources/UI/DlgRuler2/Cell.json       one picker row
  assets/Resources/UI/DlgMenu/DlgMenu.json      the round menu button, placed by the panel's anchor
  assets/Resources/UI/DlgTest/DlgTest.json      full-screen root (not a raycast target) with the
      developer widgets, all inactive: the panel shows them only in developer mode
  assets/Resources/Models/CircleWorld.json      the finder circle: a thin ring 100 units in front of
      the camera, "up" and "down" at its top and bottom

Run from the repository root:  python3 tools/panels/make-panel-layouts.py
"""
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from layout_nodes import button, hover, image, node, rect, stretch, text  # noqa: E402

UI = os.path.join("assets", "Resources", "UI")
ROUND = "#0d1629d0"
CARD = "#0d1629f0"

ROW = 49            # picker row pitch, interface units
ROWS_IN_VIEW = 9    # four above the line, the line, four below
RING_RADIUS = 0.19  # local units at scale 1; the panel measures it, so any size works
RING_POINTS = 128   # a multiple of 4, so "up" and "down" are vertices of the ring


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(data, f, ensure_ascii=False, indent=1)
        f.write("\n")
    print("wrote", path)


def round_button(name, pos, anchor, icon):
    return node(name, rect(pos, (140, 140), anchor=anchor), image(ROUND, "Icons/Circle"), button(), hover(),
                children=[node("Icon", rect(size=(88, 88)), image("#cfe0ff", icon, raycast=False))])


def picker(name, label, title, x):
    height = ROW * ROWS_IN_VIEW
    return [
        node("Title" + name[-1], rect((x, 250), (300, 60)), text(title, 38, "#8ea2c6")),
        node(name, rect((x, -20), (300, height)), image("#0a1120"), {"type": "RectMask"},
             {"type": "RecyclingList", "content": "Content", "movementType": "Clamped", "defaultRowExtent": ROW},
             {"type": "InitScrollRect_Default", "item": "UI/DlgRuler2/Cell"},
             children=[node("Content", rect(size=(0, 0), anchor=(0, 1), anchor_max=(1, 1), pivot=(0.5, 1)))]),
        # The selection line: the fifth row of the view.
        node(label, rect((x, -20), (300, ROW)), image("#ffffff14", raycast=False),
             {"type": "Text", "text": "", "fontSize": 36, "color": "#ffffff", "alignment": "MiddleCenter",
              "raycastTarget": False}),
    ]


def ruler():
    columns = [("SV1", "Label1", "视场角", -320), ("SV2", "Label2", "目镜焦距", 0), ("SV3", "Label3", "望远镜焦距", 320)]
    rect_children = []
    for name, label, title, x in columns:
        rect_children += picker(name, label, title, x)
    # The button's own image is the icon, white while the circle is on and grey while it is off; the
    # round background is a sibling drawn before it.
    layout = node("DlgRuler2", stretch(), children=[
        node("ButtonBG", rect((-110, 110), (140, 140), anchor=(1, 0)), image(ROUND, "Icons/Circle", raycast=False)),
        node("Button", rect((-110, 110), (96, 96), anchor=(1, 0)), image("#808080", "UI/DlgRuler2/Icons/Eyepiece"),
             button(), hover()),
        node("Rect", rect((0, 560), (1000, 620), anchor=(0.5, 0)), image(CARD), active=False, children=rect_children),
    ])
    write(os.path.join(UI, "DlgRuler2", "DlgRuler2.json"), layout)
    cell = node("Cell", rect(size=(0, ROW), anchor=(0, 1), anchor_max=(1, 1), pivot=(0.5, 1)),
                children=[node("Text", stretch(), text("", 36, "#808080"))])
    write(os.path.join(UI, "DlgRuler2", "Cell.json"), cell)


def menu():
    layout = node("DlgMenu", rect(), children=[
        round_button("MenuButton", (110, 0), (0.5, 0.5), "UI/DlgMenu/Icons/Menu")])
    write(os.path.join(UI, "DlgMenu", "DlgMenu.json"), layout)


def toggle(name, x, y):
    return node(name, rect((x, y), (64, 64)),
                {"type": "Toggle", "targetGraphic": "Background", "graphic": "Background/Checkmark", "isOn": False},
                active=False, children=[
                    node("Background", rect(size=(64, 64)), image("#27324d", "Icons/RoundRect"), children=[
                        node("Checkmark", rect(size=(36, 36)), image("#4da3ff", "Icons/RoundRect"))])])


def input_field(name, x, y):
    return node(name, rect((x, y), (240, 72)), image("#141d33"),
                {"type": "InputField", "textComponent": "TextArea/Text", "placeholder": "TextArea/Placeholder",
                 "characterLimit": 40},
                active=False, children=[
                    node("TextArea", stretch(), children=[
                        node("Placeholder", stretch(), text(name[-1] if name[-1] in "XYZ" else "列表", 34, "#5b6a88")),
                        node("Text", stretch(), text("", 34))])])


def test_button(name, label, x):
    return node(name, rect((x, 700), (240, 90)), image("#1f2b45"), button(), active=False,
                children=[node("Text", stretch(), text(label, 34))])


def test_panel():
    children = [node("Label", rect((0, 820), (900, 70)), text("", 34, "#8ea2c6"), active=False),
                test_button("TestButton", "测试", -270), test_button("TestButton1", "getFocus", 0),
                test_button("TestButton2", "openEE", 270)]
    for i, name in enumerate(["ToggleX", "ToggleY", "ToggleZ", "ToggleHead", "ToggleType2"]):
        children.append(toggle(name, -320 + 160 * i, 580))
    for i, name in enumerate(["InputFieldX", "InputFieldY", "InputFieldZ", "InputFieldList"]):
        children.append(input_field(name, -390 + 260 * i, 470))
    write(os.path.join(UI, "DlgTest", "DlgTest.json"), node("DlgTest", stretch(), children=children))


def circle():
    points = [[round(RING_RADIUS * math.sin(2 * math.pi * i / RING_POINTS), 6),
               round(RING_RADIUS * math.cos(2 * math.pi * i / RING_POINTS), 6), 0] for i in range(RING_POINTS)]
    template = {"name": "CircleWorld", "active": False, "position": [0, 0, 100],
                "components": [{"type": "LineStrip", "points": points, "loop": True, "width": 0.01,
                                "color": "#ff3b30e6", "queue": 3500}],
                "children": [{"name": "up", "position": [0, RING_RADIUS, 0]},
                             {"name": "down", "position": [0, -RING_RADIUS, 0]}]}
    write(os.path.join("assets", "Resources", "Models", "CircleWorld.json"), template)


def main():
    ruler()
    menu()
    test_panel()
    circle()


if __name__ == "__main__":
    main()
