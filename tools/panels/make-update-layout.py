#!/usr/bin/env python3
"""Writes the update notice's layout, assets/Resources/UI/DlgUpdate/DlgUpdate.json (committed).

Two hidden groups: "Active", the prompt (a dark card with title, message, a separator and the "No" /
"Yes" buttons), which the panel shows; "Download", a progress card the panel finds but never shows.
Run from the repository root:  python3 tools/panels/make-update-layout.py
"""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from layout_nodes import button, hover, image, node, rect, text, write_layout  # noqa: E402

OUT = os.path.join("assets", "Resources", "UI", "DlgUpdate", "DlgUpdate.json")
CARD = "#0d1629f0"
LINE = "#3a4a6a"


def card_button(name, label, x, color):
    return node(name, rect((x, -170), (400, 110)), image("#00000000"), button(), hover(),
                children=[node("Text", rect(size=(400, 110)), text(label, 46, color))])


def main():
    active = node("Active", rect(size=(900, 560)), active=False, children=[
        node("BG", rect(size=(900, 560)), image(CARD)),
        node("Title", rect((0, 200), (820, 80)), text("版本更新", 52)),
        node("Tips", rect((0, 40), (800, 200)), text("", 42, "#c8d4ea")),
        node("Line", rect((0, -110), (900, 3)), image(LINE, raycast=False), children=[
            node("Line", rect((0, -60), (3, 120)), image(LINE, raycast=False))]),
        card_button("No", "取消", -225, "#9fb3d9"),
        card_button("Yes", "更新", 225, "#ffd36b"),
    ])
    download = node("Download", rect(size=(900, 420)), active=False, children=[
        node("BG", rect(size=(900, 420)), image(CARD)),
        node("Title", rect((0, 130), (820, 80)), text("正在下载", 52)),
        node("Scrollbar", rect((0, 20), (760, 36)), image("#1f2b45"),
             {"type": "Scrollbar", "value": 0, "size": 0, "handleRect": "SlidingArea/Handle",
              "direction": "LeftToRight", "numberOfSteps": 0},
             children=[node("SlidingArea", rect(size=(760, 36)), children=[
                 node("Handle", rect(size=(0, 36), anchor=(0, 0), anchor_max=(0, 1), pivot=(0, 0.5)),
                      image("#ffd36b", raycast=False))])]),
        node("Line", rect((0, -70), (900, 3)), image(LINE, raycast=False)),
        node("Cancel", rect((0, -140), (400, 110)), image("#00000000"), button(),
             children=[node("Text", rect(size=(400, 110)), text("取消", 46, "#9fb3d9"))]),
    ])
    layout = node("DlgUpdate", rect(), children=[active, download])
    write_layout(OUT, layout)


if __name__ == "__main__":
    main()
