#!/usr/bin/env python3
"""Writes the settings panel, the template both the main menu and the pause panel open
(assets/prefabs/SettingsPanel.json).

    python3 tools/settings_gen.py          # rewrite the template
    python3 tools/settings_gen.py --check  # exit 1 if it is out of date

A dialogue of one page per tab; every control is bound to a setting of the player's settings
file by name (SettingControl) or to a key action (KeyChooser), so nothing here knows how a
setting takes effect.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ui_kit import (ASH, BONE, BUTTON, BUTTON_H, BUTTON_QUIET, FONT, MIN_GAP, PANEL, SERIF, bind, button, fmt, label,
                    node, rect, text_comp, write)

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
OUT = os.path.join(ROOT, "assets", "prefabs", "SettingsPanel.json")

P = "SettingsPanel"
W, H = 1840, 1040
MARGIN = 40
ROW_TOP = -330                 # below the title and the tabs
ROW_PITCH = BUTTON_H + MIN_GAP + 0
LABEL_X, LABEL_W = 60, 820
CONTROL_X, CONTROL_W = 900, 590
VALUE_X, VALUE_W = 1550, 250
TRACK = [0.12, 0.09, 0.08, 0.6]
SWITCH = [0.24, 0.2, 0.18, 0.9]   # a toggle's box is dark: it needs a lighter ground

TABS = ["Look", "Picture", "Sound", "Play", "Keys"]


def top_left(x, y, w, h):
    return rect((0, 1), (0, 1), (0, 1), (x, y), (w, h))


def row_y(i):
    return ROW_TOP - i * ROW_PITCH


def value_label(page, name, row):
    return label(name + "Value", "", top_left(VALUE_X, row_y(row), VALUE_W, BUTTON_H), FONT, ASH, "MiddleRight")


def setting_row(page, name, text, setting, kind, row, scale=1.0, decimals=0, suffix="", options=None, whole=False):
    """A labelled control bound to `setting`: a slider, a toggle or a drop-down."""
    path = f"{P}/Pages/{page}/{name}Value"
    control = {"type": "SettingControl", "setting": setting}
    shown = [value_label(page, name, row)]
    if kind == "slider":
        widget = {"type": "Slider", "wholeNumbers": whole}
        control.update({"valueText": path, "valueScale": scale, "decimals": decimals, "suffix": suffix})
    elif kind == "toggle":
        widget = {"type": "Toggle"}
        control.update({"valueText": path})
    else:
        widget = {"type": "Dropdown", "options": options}
        shown = []
    return [
        label(name + "Label", text, top_left(LABEL_X, row_y(row), LABEL_W, BUTTON_H), FONT, BONE, "MiddleLeft"),
        node(name, [top_left(CONTROL_X, row_y(row), CONTROL_W, BUTTON_H),
                    {"type": "Image", "color": SWITCH if kind == "toggle" else TRACK, "sprite": "roundrect"}, widget, control]),
    ] + shown


def page(name, rows, active=False):
    return node(name, [rect((0, 0), (1, 1), (0.5, 0.5), (0, 0), (0, 0))], rows, active=active)


def look_page():
    return page("Look", setting_row("Look", "LookX", "Look left and right", "lookSensitivityX", "slider", 0, decimals=2, suffix="\u00d7")
                + setting_row("Look", "LookY", "Look up and down", "lookSensitivityY", "slider", 1, decimals=2, suffix="\u00d7")
                + setting_row("Look", "Invert", "Invert up and down", "invertLook", "toggle", 2)
                + setting_row("Look", "FieldOfView", "Field of view", "fieldOfView", "slider", 3, suffix="\u00b0", whole=True),
                active=True)


def picture_page():
    # The calibration: two marks on black, a faint one and a clear one, drawn through the
    # brightness. Two rows tall.
    y = row_y(1)
    h = 2 * BUTTON_H + MIN_GAP
    box = node("Calibration", [top_left(CONTROL_X, y, CONTROL_W, h), {"type": "Image", "color": [0, 0, 0, 1], "raycastTarget": False}], [
        node("Faint", [rect((0.3, 0.5), (0.3, 0.5), (0.5, 0.5), (0, 0), (150, 150)),
                       {"type": "Image", "color": [0.035, 0.035, 0.035, 1], "sprite": "circle", "raycastTarget": False}]),
        node("Clear", [rect((0.7, 0.5), (0.7, 0.5), (0.5, 0.5), (0, 0), (150, 150)),
                       {"type": "Image", "color": [0.12, 0.12, 0.12, 1], "sprite": "circle", "raycastTarget": False}]),
    ])
    hint = label("CalibrationText", "Raise the brightness until the left mark is barely visible",
                 top_left(LABEL_X, y, LABEL_W, h), FONT, ASH, "MiddleLeft")
    return page("Picture", setting_row("Picture", "Brightness", "Brightness", "brightness", "slider", 0, decimals=2)
                + [hint, box]
                + setting_row("Picture", "Resolution", "3D resolution", "resolutionScale", "slider", 3, scale=100, suffix="%"))


def sound_page():
    return page("Sound", setting_row("Sound", "Master", "Volume", "masterVolume", "slider", 0, scale=100, suffix="%")
                + setting_row("Sound", "Music", "Music", "musicVolume", "slider", 1, scale=100, suffix="%")
                + setting_row("Sound", "Effects", "Effects", "effectsVolume", "slider", 2, scale=100, suffix="%")
                + setting_row("Sound", "Captions", "Captions", "captions", "toggle", 3))


def play_page():
    # The drop-downs on top: their options hang over the rows below.
    return page("Play", setting_row("Play", "Joystick", "Joystick", "joystickMode", "dropdown", 0, options=["Fixed", "Floating"])
                + setting_row("Play", "FrameRate", "Frame rate", "frameRateCap", "dropdown", 1, options=["30", "60", "Display"])
                + setting_row("Play", "LeftHanded", "Left-handed", "leftHanded", "toggle", 2)
                + setting_row("Play", "Vibration", "Vibration", "vibration", "toggle", 3))


KEYS = [("walkForward", "Forward"), ("walkBack", "Back"), ("walkLeft", "Left"), ("walkRight", "Right"),
        ("lookToggle", "Look"), ("pickUp", "Pick up"), ("use", "Use"), ("drink", "Drink"),
        ("fire", "Fire"), ("tools", "Tools"), ("pause", "Pause")]


def keys_page():
    cols = 3
    col_w = (W - 2 * MARGIN - (cols - 1) * MIN_GAP) // cols
    label_w, key_w = 290, col_w - 290 - 10
    out = []
    for i, (action, text) in enumerate(KEYS):
        c, r = i % cols, i // cols
        x = MARGIN + c * (col_w + MIN_GAP)
        name = action[0].upper() + action[1:]
        out.append(label(name + "Label", text, top_left(x, row_y(r), label_w, BUTTON_H), FONT, BONE, "MiddleLeft"))
        b = button(name + "Key", "", top_left(x + label_w + 10, row_y(r), key_w, BUTTON_H), [], color=BUTTON_QUIET)
        b["components"].append({"type": "KeyChooser", "action": action, "label": f"{P}/Pages/Keys/{name}Key/Label"})
        b["children"] = [label("Label", "", rect((0, 0), (1, 1), (0.5, 0.5), (0, 0), (-24, -24)), FONT, BONE)]
        out.append(b)
    c, r = len(KEYS) % cols, len(KEYS) // cols
    x = MARGIN + c * (col_w + MIN_GAP)
    out.append(button("DefaultKeys", "Default keys", top_left(x, row_y(r), col_w, BUTTON_H),
                      [bind(P, "SettingsPanel.DefaultKeys")], color=BUTTON_QUIET))
    return page("Keys", out)


def panel():
    tab_w = (W - 2 * MARGIN - (len(TABS) - 1) * MIN_GAP) // len(TABS)
    tabs = [button(f"{t}Tab", t, top_left(MARGIN + i * (tab_w + MIN_GAP), -170, tab_w, BUTTON_H),
                   [bind(P, "SettingsPanel.ShowPage", i)], color=BUTTON_QUIET) for i, t in enumerate(TABS)]
    back = button("BackButton", "Back", rect((1, 1), (1, 1), (1, 1), (-MARGIN, -20), (340, BUTTON_H)),
                  [bind(P, "SettingsPanel.Close")], color=BUTTON)
    pages = [look_page(), picture_page(), sound_page(), play_page(), keys_page()]
    return node(P, [
        rect(size=(W, H)),
        {"type": "Image", "color": PANEL, "sprite": "roundrect"},
        {"type": "ModalPanel", "cancelButton": f"{P}/BackButton", "firstSelected": f"{P}/Tabs/LookTab"},
        {"type": "SettingsPanel", "pages": [f"{P}/Pages/{p['name']}" for p in pages],
         "tabs": [f"{P}/Tabs/{t}Tab" for t in TABS],
         "calibrationMarks": [f"{P}/Pages/Picture/Calibration/Faint", f"{P}/Pages/Picture/Calibration/Clear"]},
    ], [
        node("Title", [top_left(60, -30, 700, 110), text_comp("Settings", 96, BONE, "MiddleLeft", SERIF)]),
        back,
        node("Tabs", [rect((0, 0), (1, 1), (0.5, 0.5), (0, 0), (0, 0))], tabs),
        node("Pages", [rect((0, 0), (1, 1), (0.5, 0.5), (0, 0), (0, 0))], pages),
    ], active=False)


def main():
    check = "--check" in sys.argv[1:]
    stale = []
    write(OUT, fmt(panel()) + "\n", check, stale)
    if stale:
        for p in stale:
            print(f"settings_gen: {os.path.relpath(p, ROOT)} is out of date; run python3 tools/settings_gen.py")
        sys.exit(1)


if __name__ == "__main__":
    main()
