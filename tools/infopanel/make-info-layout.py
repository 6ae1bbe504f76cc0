#!/usr/bin/env python3
"""Writes the information panel's layouts (committed):
  assets/Resources/UI/DlgStarInfo/DlgStarInfo.json  the object card: name and catalogue rows, the live
                                                    coordinates, close and zoom buttons
  assets/Resources/UI/DlgStarInfo/SkyMap.json       the daily path chart: five 500-unit day cells with
                                                    the wave picture ("Sin") and hour labels, the
                                                    horizon line, the marker ("Point"), the time label

The card sits at the bottom of the screen; only the card itself takes taps (the panel's full-screen root
is not a raycast target), so taps on the sky outside it still pick. The chart's "Sin" pictures are 180
units tall and centred on the marker's zero, so 128 rows of the 256-row wave picture are 90 units and
the horizon is the picture's middle row.
Run from the repository root:  python3 tools/infopanel/make-info-layout.py
"""
import json
import os

DIR = os.path.join("assets", "Resources", "UI", "DlgStarInfo")
ROW_HEIGHT = 52
CARD_WIDTH = 1040
INNER_WIDTH = 980
LABEL = "#8ea6cf"
VALUE = "#ffffff"
STAR_ROWS = ["名称", "星座", "视星等", "绝对星等", "距离", "光谱类型", "时角", "Ra/Dec", "Az/Alt"]
OTHER_ROWS = ["名称", "星座", "时角", "Ra/Dec", "Az/Alt"]


def rect(pos, size, anchor=(0.5, 0.5), pivot=(0.5, 0.5), anchor_max=None):
    return {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor_max or anchor),
            "pivot": list(pivot), "anchoredPosition": list(pos), "sizeDelta": list(size)}


def stretch(inset=(0, 0)):
    return rect((0, 0), inset, anchor=(0, 0), anchor_max=(1, 1))


def text(value, size, color, alignment="MiddleLeft"):
    return {"type": "Text", "text": value, "fontSize": size, "color": color, "alignment": alignment,
            "raycastTarget": False}


def ignored():
    return {"type": "LayoutElement", "ignoreLayout": True}


def row(index, label):
    return {"name": "panel%d" % index, "components": [rect((0, 0), (INNER_WIDTH, ROW_HEIGHT))], "children": [
        {"name": "Tips", "components": [rect((12, 0), (210, ROW_HEIGHT), anchor=(0, 0.5), pivot=(0, 0.5)),
                                        text(label, 31, LABEL)]},
        {"name": "Content", "components": [rect((232, 0), (740, ROW_HEIGHT), anchor=(0, 0.5), pivot=(0, 0.5)),
                                           text("", 34, VALUE)]}]}


def rows(name, labels, active=True):
    node = {"name": name, "components": [rect((0, 0), (INNER_WIDTH, ROW_HEIGHT * len(labels))),
                                         {"type": "VerticalLayoutGroup", "childAlignment": "UpperCenter",
                                          "childControlWidth": False, "childControlHeight": False}],
            "children": [row(i + 1, label) for i, label in enumerate(labels)]}
    if not active:
        node["active"] = False
    return node


def round_button(name, label, x):
    return {"name": name, "components": [
        rect((x, 0), (76, 76)),
        {"type": "Image", "sprite": "Icons/Circle", "color": "#1d2b47"},
        {"type": "Button"},
        {"type": "UGUIHover"}],
        "children": [{"name": "Label", "components": [rect((0, 3), (76, 76)), text(label, 50, "#cfe0ff", "MiddleCenter")]}]}


def card():
    header = {"name": "Content", "components": [stretch(), ignored()], "children": [
        {"name": "FixedName", "components": [rect((36, -46), (400, 56), anchor=(0, 1), pivot=(0, 0.5)),
                                             text("天体信息", 30, "#6f86ad")]},
        {"name": "Scale", "components": [rect((-340, -46), (280, 76), anchor=(1, 1))], "children": [
            round_button("Minus", "−", -100),
            {"name": "Tips", "components": [rect((0, 0), (100, 56)), text("", 26, LABEL, "MiddleCenter")]},
            round_button("Add", "+", 100)]},
        {"name": "CloseButton", "components": [
            rect((-60, -46), (76, 76), anchor=(1, 1)),
            {"type": "Image", "sprite": "Icons/Close", "color": "#9fb3d9"},
            {"type": "Button"},
            {"type": "UGUIHover"}]},
        {"name": "Center", "active": False, "components": [rect((0, 0), (0, 0))], "children": [
            {"name": "Tips", "components": [rect((0, 0), (200, 40)), text("", 26, LABEL, "MiddleCenter")]},
            {"name": "Point", "components": [rect((0, 0), (8, 8)), {"type": "Image", "color": "#ffffff",
                                                                   "raycastTarget": False}]}]}]}
    grid_children = [
        {"name": "Shadow", "components": [stretch((16, 16)), ignored(),
                                          {"type": "Image", "color": "#00000070", "raycastTarget": False}]},
        # The card's face takes the taps that land on it, so they do not pick stars behind it.
        {"name": "RectImage", "components": [stretch(), ignored(), {"type": "Image", "color": "#0b1426ff"},
                                             {"type": "UGUIHover"}]},
        {"name": "Line", "components": [rect((0, -92), (INNER_WIDTH, 2), anchor=(0.5, 1)), ignored(),
                                        {"type": "Image", "color": "#2c3e63", "raycastTarget": False}]},
        {"name": "Other", "active": False, "components": [rect((0, 0), (0, 0)), ignored()]},
        {"name": "NebulaImage", "active": False, "components": [rect((0, 0), (0, 0)), ignored(),
                                                                {"type": "RawImage", "raycastTarget": False}]},
        rows("RootStar", STAR_ROWS),
        rows("RootOther", OTHER_ROWS, active=False),
        {"name": "SkyMapRoot", "components": [rect((0, 0), (INNER_WIDTH, 380))]},
        header,
    ]
    return {
        "name": "DlgStarInfo",
        "components": [rect((0, 0), (1080, 1920))],
        "children": [{"name": "Grid", "components": [
            rect((0, 24), (CARD_WIDTH, 0), anchor=(0.5, 0), pivot=(0.5, 0)),
            {"type": "VerticalLayoutGroup", "spacing": 0, "padding": [30, 30, 104, 20],
             "childAlignment": "UpperCenter", "childControlWidth": False, "childControlHeight": False},
            {"type": "ContentSizeFitter", "verticalFit": "PreferredSize"}],
            "children": grid_children}],
    }


def sky_map():
    cells = []
    for k in range(5):
        labels = [{"name": "Hour%d" % (j + 1), "components": [rect((-250 + 125 * j, -108), (110, 30)),
                                                              text("", 25, "#8ea6cf", "MiddleCenter")]}
                  for j in range(4)]
        cells.append({"name": "Ceil%d" % (k + 1), "components": [rect((-1000 + 500 * k, 0), (500, 250))],
                      "children": [{"name": "Sin", "components": [
                          rect((0, 0), (500, 180)), {"type": "RawImage", "color": "#9cc4ff", "raycastTarget": False}]}]
                      + labels})
    strip = {"name": "ScrollRect", "components": [
        rect((0, 0), (INNER_WIDTH, 250)),
        {"type": "Image", "color": "#060d1a"},
        {"type": "RectMask"},
        {"type": "ScrollRect", "content": "Content", "horizontal": True, "vertical": False,
         "movementType": "Unrestricted", "inertia": True, "decelerationRate": 0.135, "scrollSensitivity": 20}],
        "children": [
            {"name": "Horizon", "components": [rect((0, 0), (INNER_WIDTH, 2)),
                                               {"type": "Image", "color": "#4f6d9c", "raycastTarget": False}]},
            {"name": "HorizonTips", "components": [rect((-INNER_WIDTH / 2 + 8, 14), (160, 26), pivot=(0, 0.5)),
                                                   text("地平线", 22, "#4f6d9c")]},
            {"name": "Content", "components": [rect((0, 0), (0, 250))], "children": cells}]}
    return {
        "name": "SkyMap",
        "components": [rect((0, 0), (INNER_WIDTH, 340))],
        "children": [
            {"name": "Title", "components": [rect((-INNER_WIDTH / 2 + 12, 150), (400, 40), pivot=(0, 0.5)),
                                             text("今日高度", 28, LABEL)]},
            strip,
            {"name": "Cursor", "components": [rect((0, 0), (2, 200)),
                                               {"type": "Image", "color": "#ffffff40", "raycastTarget": False}]},
            {"name": "Point", "components": [rect((0, 0), (30, 30)),
                                              {"type": "Image", "sprite": "Icons/Circle", "color": "#ffd36b",
                                               "raycastTarget": False}]},
            {"name": "TimeLabel", "components": [rect((0, -150), (640, 40)),
                                                  text("", 30, "#cfe0ff", "MiddleCenter")]},
        ],
    }


def write(name, layout):
    os.makedirs(DIR, exist_ok=True)
    path = os.path.join(DIR, name + ".json")
    tmp = path + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        json.dump(layout, f, ensure_ascii=False, indent=1)
        f.write("\n")
    os.replace(tmp, path)
    print("layout written to", path)


def main():
    write("DlgStarInfo", card())
    write("SkyMap", sky_map())


if __name__ == "__main__":
    main()
