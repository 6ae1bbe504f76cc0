#!/usr/bin/env python3
"""Writes the layer panel's layout, assets/Resources/UI/DlgLayer/DlgLayer.json (committed).

The panel's root sits at the interface's bottom-left corner; the closed state is the round layer
button, the open state the dark rectangle "Rect" with six toggles, "Tools" and "Return" in two rows.
Run from the repository root:  python3 tools/backdrop/make-layer-layout.py
"""
import json
import os

OUT = os.path.join("assets", "Resources", "UI", "DlgLayer", "DlgLayer.json")
ICONS = "UI/DlgLayer/Icons/"


def rect(pos, size, anchor=(0.5, 0.5), pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor), "pivot": list(pivot),
            "anchoredPosition": list(pos), "sizeDelta": list(size)}


def label(text):
    return {"name": "Label", "components": [
        rect((0, -92), (240, 56)),
        {"type": "Text", "text": text, "fontSize": 38, "alignment": "MiddleCenter", "color": "#ffffff",
         "raycastTarget": False}]}


def toggle(name, icon, text, pos, with_label=True):
    node = {"name": name, "components": [
        rect(pos, (120, 120), anchor=(0, 0)),
        {"type": "Image", "sprite": ICONS + icon, "color": "#ffffff"},
        {"type": "Button"},
        {"type": "UGUIHover"}]}
    if with_label:
        node["children"] = [label(text)]
    return node


def main():
    col = [140 + 247 * i for i in range(4)]
    row = [440, 170]
    cells = [
        toggle("Atmosphere", "Atmosphere", "大气", (col[0], row[0])),
        toggle("Landscape", "Landscape", "地景", (col[1], row[0])),
        toggle("Red", "Red", "夜视", (col[2], row[0])),
        toggle("Line", "Grid", "网格", (col[3], row[0])),
        toggle("Constellation", "Constellation", "星座", (col[0], row[1])),
        toggle("Tips", "Tips", "名称", (col[1], row[1])),
        toggle("Tools", "Tools", "工具", (col[2], row[1])),
    ]
    ret = {"name": "Return", "components": [
        rect((col[3], row[1] - 20), (96, 96), anchor=(0, 0)),
        {"type": "Image", "sprite": "Icons/Close", "color": "#9fb3d9"},
        {"type": "Button"},
        {"type": "UGUIHover"}]}
    layout = {
        "name": "DlgLayer",
        "components": [rect((0, 0), (0, 0))],
        "children": [
            {"name": "LayerButton", "components": [
                rect((110, 110), (140, 140), anchor=(0, 0)),
                {"type": "Image", "sprite": "Icons/Circle", "color": "#0d1629d0"},
                {"type": "Button"},
                {"type": "UGUIHover"}],
             "children": [{"name": "Icon", "components": [
                 rect((0, 0), (88, 88)),
                 {"type": "Image", "sprite": ICONS + "Layers", "color": "#cfe0ff", "raycastTarget": False}]}]},
            {"name": "Rect", "components": [
                rect((30, 30), (1020, 600), anchor=(0, 0), pivot=(0, 0)),
                {"type": "Image", "color": "#0b1426eb"},
                {"type": "UGUIHover"}],
             "children": cells + [ret]},
        ],
    }
    os.makedirs(os.path.dirname(OUT), exist_ok=True)
    tmp = OUT + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        json.dump(layout, f, ensure_ascii=False, indent=1)
        f.write("\n")
    os.replace(tmp, OUT)
    print("layout written to", OUT)


if __name__ == "__main__":
    main()
