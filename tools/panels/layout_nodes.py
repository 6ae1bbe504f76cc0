"""Helpers shared by the panel layout generators: nodes, rectangles and the common widgets, as the
JSON that the asset store reads (docs/assets.md)."""
import json
import os


def write_layout(path, layout):
    """Writes a layout as the committed JSON (UTF-8, one-space indent, a final newline)."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(layout, f, ensure_ascii=False, indent=1)
        f.write("\n")
    print("wrote", path)


def rect(pos=(0, 0), size=(0, 0), anchor=(0.5, 0.5), pivot=(0.5, 0.5), anchor_max=None):
    return {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor_max or anchor),
            "pivot": list(pivot), "anchoredPosition": list(pos), "sizeDelta": list(size)}


def stretch():
    """A rectangle filling its parent."""
    return rect(anchor=(0, 0), anchor_max=(1, 1))


def node(name, *components, children=None, active=True):
    n = {"name": name, "components": list(components)}
    if not active:
        n["active"] = False
    if children:
        n["children"] = children
    return n


def image(color, sprite=None, raycast=True):
    c = {"type": "Image", "color": color}
    if sprite:
        c["sprite"] = sprite
    if not raycast:
        c["raycastTarget"] = False
    return c


def text(value, size, color="#e8eefc", align="MiddleCenter"):
    return {"type": "Text", "text": value, "fontSize": size, "color": color, "alignment": align,
            "raycastTarget": False}


def button():
    return {"type": "Button"}


def hover():
    return {"type": "UGUIHover"}
