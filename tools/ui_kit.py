"""Building blocks for the game's screens in scene data, and the file plumbing to write them.

Screens are laid out on a 1920x1080 reference canvas that scales with the screen height, so a
wider phone (up to 21:9) gains room at the sides and a 4:3 tablet loses it. Sizes here are
canvas units at that reference size; on a 6-inch 16:9 phone 1080 units are 74.7 mm, so
  a touch target of 9 mm is 130 units, 2 mm between targets is 29 units, and
  14 pt type (4.94 mm) is 72 units.
"""

import json
import math
import os

REF_W, REF_H = 1920, 1080
SCREEN_MM = 6.0 * 25.4 * 9.0 / math.hypot(16.0, 9.0)   # height of a 6-inch 16:9 screen
UNITS_PER_MM = REF_H / SCREEN_MM

MIN_BUTTON_H = math.ceil(9 * UNITS_PER_MM)    # 130
MIN_GAP = math.ceil(2 * UNITS_PER_MM)          # 29
MIN_FONT = math.ceil(14 / 72 * 25.4 * UNITS_PER_MM)   # 72

BUTTON_H = 140
GAP = 36
FONT = 72

# The house's colours: soot, dried blood, bone, candlelight.
SOOT = [0.035, 0.028, 0.03, 1]
PANEL = [0.07, 0.04, 0.04, 1]
BLOOD = [0.55, 0.04, 0.03, 1]
DEEP_BLOOD = [0.24, 0.02, 0.02, 1]
BONE = [0.90, 0.86, 0.78, 1]
ASH = [0.62, 0.58, 0.54, 1]
BUTTON = [0.20, 0.05, 0.04, 0.95]
BUTTON_QUIET = [0.12, 0.09, 0.08, 0.95]
EMBER = [0.95, 0.55, 0.25, 1]

TITLE_FONT = "title"     # assets/fonts/title.json: a bold serif
SERIF = "serif"


def rect(anchor_min=(0.5, 0.5), anchor_max=None, pivot=(0.5, 0.5), pos=(0, 0), size=(100, 100)):
    anchor_max = anchor_min if anchor_max is None else anchor_max
    return {"type": "RectTransform", "anchorMin": list(anchor_min), "anchorMax": list(anchor_max),
            "pivot": list(pivot), "anchoredPosition": list(pos), "sizeDelta": list(size)}


def stretch(inset=0):
    return rect((0, 0), (1, 1), (0.5, 0.5), (0, 0), (-2 * inset, -2 * inset))


def node(name, comps=None, children=None, active=True, **extra):
    n = {"name": name}
    if not active:
        n["active"] = False
    n.update(extra)
    if comps:
        n["components"] = comps
    if children:
        n["children"] = children
    return n


def text_comp(s, size=FONT, color=BONE, align="MiddleCenter", font=None, bold=False):
    assert size >= MIN_FONT, f"text {s!r} below 14 pt ({size})"
    t = {"type": "Text", "text": s, "fontSize": size, "color": color, "alignment": align}
    if font:
        t["font"] = font
    if bold:
        t["bold"] = True
    return t


def label(name, s, r, size=FONT, color=BONE, align="MiddleCenter", font=None, bold=False, active=True):
    return node(name, [r, text_comp(s, size, color, align, font, bold)], active=active)


def image(name, r, color, sprite=None, children=None, active=True, raycast=True, **img):
    comp = {"type": "Image", "color": color}
    if sprite:
        comp["sprite"] = sprite
    if not raycast:
        comp["raycastTarget"] = False
    comp.update(img)
    return node(name, [r, comp], children, active=active)


def bind(target, call, arg=None):
    b = {"target": target, "call": call}
    if arg is not None:
        b["arg"] = arg
    return b


def show(path, on=True):
    return bind(path, "GameObject.SetActive", on)


def button(name, text, r, on_click, color=BUTTON, size=FONT, keys=None, active=True, interactable=True,
           text_color=BONE, extra_children=None):
    h = r["sizeDelta"][1]
    assert h >= MIN_BUTTON_H, f"button {name} is {h} tall, below 9 mm"
    comps = [r, {"type": "Image", "color": color, "sprite": "roundrect"},
             {"type": "Button", "onClick": on_click, "interactable": interactable}]
    if keys:
        comps.append({"type": "KeyBinding", "keys": keys})
    children = [label("Label", text, stretch(12), size, text_color)] if text else []
    children += extra_children or []
    return node(name, comps, children, active=active)


def column(x, top, names_labels_clicks, width=620, anchor=(0, 1), pivot=(0, 1), h=BUTTON_H, gap=GAP, **kw):
    """Buttons stacked downwards from (x, top) relative to `anchor`."""
    out = []
    for i, (name, text, click) in enumerate(names_labels_clicks):
        out.append(button(name, text, rect(anchor, anchor, pivot, (x, top - i * (h + gap)), (width, h)), click, **kw))
    return out


def canvas(name, children, sorting=0, extra=None, active=True):
    # Height-matched on 16:9 to 21:9; on a squarer screen the canvas narrows to the width so
    # the two halves of a screen do not run into each other.
    comps = [{"type": "Canvas", "sortingOrder": sorting, "referenceResolution": [REF_W, REF_H],
              "scaleMode": "Expand", "matchWidthOrHeight": 1.0}, stretch()]
    comps += extra or []
    return node(name, comps, children, active=active)


def backdrop(name="Backdrop", tint=(0.16, 0.09, 0.09, 1), texture="wallpaper#7", shade=True):
    """The screen's dark, grained wall: a texture deep in shadow with a black vignette band.
    Without `shade` the tint itself is darkened as the band would (one full-screen layer less:
    a loading screen is drawn while the next scene loads)."""
    if not shade:
        return node(name, [stretch(), {"type": "RawImage", "texture": texture, "color": [round(c * 0.55, 4) for c in tint[:3]] + [tint[3]],
                                       "raycastTarget": False}])
    return node(name, [stretch(), {"type": "RawImage", "texture": texture, "color": list(tint), "raycastTarget": False}],
                [image("Shade", stretch(), [0, 0, 0, 0.45], raycast=False)])


def title(name, s, r, size=200, color=BLOOD):
    """A title in the house's hand: condensed serif, blood red, with a hard black shadow and a
    faint smear above it."""
    w, h = r["sizeDelta"]
    return node(name, [r], [
        label("Shadow", s, rect((0, 0), (1, 1), (0.5, 0.5), (8, -10), (0, 0)), size, [0, 0, 0, 0.9], "MiddleLeft", TITLE_FONT),
        label("Smear", s, rect((0, 0), (1, 1), (0.5, 0.5), (-3, 6), (0, 0)), size, [0.30, 0.02, 0.02, 0.55], "MiddleLeft",
              TITLE_FONT),
        label("Ink", s, rect((0, 0), (1, 1), (0.5, 0.5), (0, 0), (0, 0)), size, color, "MiddleLeft", TITLE_FONT),
    ])


def dialogue(name, size, title_text, body, buttons, cancel=None, first=None, active=False, dim=True, extra=None,
             body_size=FONT):
    """A modal panel: a framed card with a title, a body text and a row of buttons."""
    w, h = size
    children = [label("Title", title_text, rect((0.5, 1), (0.5, 1), (0.5, 1), (0, -40), (w - 120, 110)), 96, BONE, font=SERIF)]
    if body:
        children.append(label("Body", body, rect((0.5, 1), (0.5, 1), (0.5, 1), (0, -170), (w - 140, h - 170 - BUTTON_H - 110)),
                              body_size, ASH))
    children += buttons
    children += extra or []
    modal = {"type": "ModalPanel", "dim": dim}
    if cancel:
        modal["cancelButton"] = cancel
    if first:
        modal["firstSelected"] = first
    return node(name, [rect(size=size), {"type": "Image", "color": PANEL, "sprite": "roundrect"}, modal], children,
                active=active)


def button_row(names_labels_clicks, y=60, width=420, gap=60, colors=None):
    """Buttons side by side along the bottom of a dialogue."""
    n = len(names_labels_clicks)
    total = n * width + (n - 1) * gap
    out = []
    for i, (name, text, click) in enumerate(names_labels_clicks):
        x = -total / 2 + width / 2 + i * (width + gap)
        color = colors[i] if colors else BUTTON
        out.append(button(name, text, rect((0.5, 0), (0.5, 0), (0.5, 0), (x, y), (width, BUTTON_H)), click, color=color))
    return out


# ---- files ------------------------------------------------------------------------------------------

def fmt(v, ind=0, width=120):
    """The scene files' layout: a value on one line when it fits, else one member per line."""
    one = json.dumps(v)
    if not isinstance(v, (dict, list)) or not v or len(one) + ind <= width:
        return one
    pad = " " * (ind + 2)
    if isinstance(v, dict):
        items = [pad + json.dumps(k) + ": " + fmt(x, ind + 2, width) for k, x in v.items()]
        return "{\n" + ",\n".join(items) + "\n" + " " * ind + "}"
    items = [pad + fmt(x, ind + 2, width) for x in v]
    return "[\n" + ",\n".join(items) + "\n" + " " * ind + "]"


class _Spans:
    """Where each value of a JSON text starts and ends, so a file can be edited in place."""

    def __init__(self, text):
        self.t = text
        self.i = 0

    def ws(self):
        while self.i < len(self.t) and self.t[self.i] in " \t\r\n":
            self.i += 1

    def string(self):
        j = self.i + 1
        while self.t[j] != '"':
            j += 2 if self.t[j] == "\\" else 1
        s = json.loads(self.t[self.i:j + 1])
        self.i = j + 1
        return s

    def value(self):
        """Returns (start, end, children) where children maps keys or indices to the same."""
        self.ws()
        start = self.i
        c = self.t[self.i]
        kids = {}
        if c == "{":
            self.i += 1
            self.ws()
            while self.t[self.i] != "}":
                self.ws()
                k = self.string()
                self.ws()
                self.i += 1   # ':'
                kids[k] = self.value()
                self.ws()
                if self.t[self.i] == ",":
                    self.i += 1
                self.ws()
            self.i += 1
        elif c == "[":
            self.i += 1
            self.ws()
            n = 0
            while self.t[self.i] != "]":
                kids[n] = self.value()
                n += 1
                self.ws()
                if self.t[self.i] == ",":
                    self.i += 1
                self.ws()
            self.i += 1
        elif c == '"':
            self.string()
        else:
            while self.i < len(self.t) and self.t[self.i] not in ",]} \t\r\n":
                self.i += 1
        return (start, self.i, kids)


def spans(text):
    return _Spans(text).value()


def indent_at(text, pos):
    line_start = text.rfind("\n", 0, pos) + 1
    return pos - line_start


def replace_value(text, path, value):
    """Replaces the value at `path` (keys and list indices) in a JSON text, keeping the rest."""
    node_ = spans(text)
    for p in path:
        node_ = node_[2][p]
    start, end, _ = node_
    return text[:start] + fmt(value, indent_at(text, start)) + text[end:]


def splice_roots(text, roots):
    """Puts the given root objects into a scene text by name: replaced where a root of that name
    exists, appended otherwise. Every other root keeps its text as it is."""
    doc = json.loads(text)
    names = [o.get("name") for o in doc["objects"]]
    for obj in roots:
        if obj["name"] in names:
            text = replace_value(text, ["objects", names.index(obj["name"])], obj)
        else:
            top = spans(text)
            objs = top[2]["objects"]
            ind = indent_at(text, objs[2][0][0]) if objs[2] else 4
            close = objs[1] - 1
            body = fmt(obj, ind)
            if objs[2]:
                last_end = objs[2][len(objs[2]) - 1][1]
                text = text[:last_end] + ",\n" + " " * ind + body + text[last_end:]
            else:
                text = text[:close] + "\n" + " " * ind + body + "\n" + text[close:]
            names.append(obj["name"])
    json.loads(text)
    return text


def scene(name, objects, settings=None):
    doc = {"name": name}
    if settings:
        doc["settings"] = settings
    doc["objects"] = objects
    return fmt(doc) + "\n"


def write(path, text, check, stale):
    old = open(path).read() if os.path.exists(path) else None
    if old == text:
        return
    if check:
        stale.append(path)
    else:
        with open(path, "w") as f:
            f.write(text)
