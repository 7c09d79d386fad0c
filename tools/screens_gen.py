#!/usr/bin/env python3
"""Writes the game's screens: the splash with its privacy notice, the main menu, the level and
player selection screens, and the game-play scene's panels (its "Canvas" root).

    python3 tools/screens_gen.py          # rewrite the scene files
    python3 tools/screens_gen.py --check  # exit 1 if a file is out of date

Only the roots built here are rewritten; the other roots of a scene file (the ad manager on
the splash, the level data and the house of the game-play scene) keep their text.
"""

import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ui_kit import (ASH, BLOOD, BONE, BUTTON, BUTTON_H, BUTTON_QUIET, DEEP_BLOOD, EMBER, FONT, GAP, PANEL, SERIF, SOOT,
                    backdrop, bind, button, button_row, canvas, column, dialogue, image, label, node, rect, scene, show,
                    splice_roots, stretch, title, write)

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
SCENES = os.path.join(ROOT, "assets", "scenes")

CHARACTERS = [
    # name, speed, handling (stealth), acceleration (nerve), level required, colours
    {"Name": "Mira", "Speed": 60, "Handling": 80, "Acceleration": 50, "LevelRequired": 1,
     "coat": [0.32, 0.10, 0.09, 1], "skin": [0.78, 0.66, 0.58, 1]},
    {"Name": "Tomas", "Speed": 85, "Handling": 45, "Acceleration": 70, "LevelRequired": 3,
     "coat": [0.13, 0.17, 0.22, 1], "skin": [0.62, 0.48, 0.40, 1]},
    {"Name": "Edda", "Speed": 50, "Handling": 95, "Acceleration": 90, "LevelRequired": 5,
     "coat": [0.20, 0.20, 0.13, 1], "skin": [0.85, 0.78, 0.70, 1]},
]

LEVEL_CAPTIONS = ["no clock", "3:00", "2:30", "2:00", "1:45", "1:30"]


def loading_panel(name, bar_path_root, component=None, text="Loading...", active=False):
    """A full-screen loading card: the house's wall, a line of text and a thin bar."""
    comps = [stretch(), {"type": "Image", "color": SOOT}]
    if component:
        comps.append(component)
    return node(name, comps, [
        backdrop(tint=(0.10, 0.06, 0.06, 1), shade=False),
        label("Text", text, rect((0.5, 0), (0.5, 0), (0.5, 0), (0, 200), (1200, 100)), FONT, ASH, font=SERIF),
        node("Bar", [rect((0.5, 0), (0.5, 0), (0.5, 0), (0, 130), (1200, 36)),
                     {"type": "Slider", "interactable": False, "minValue": 0, "maxValue": 1, "value": 0}]),
    ], active=active)


def settings_panel(return_to=None):
    """The player's settings (template SettingsPanel, tools/settings_gen.py); closing it shows
    `return_to` again."""
    panel = {"name": "SettingsPanel", "prefab": "SettingsPanel", "active": False}
    if return_to:
        panel["components"] = [{"type": "SettingsPanel", "returnTo": return_to}]
    return panel


# ---- splash -----------------------------------------------------------------------------------------

def splash():
    c = "Canvas"
    privacy = dialogue(
        "Privacy", (1400, 900), "Your privacy",
        "We show ads to keep this game free. With your consent our ad partners may use your device's "
        "advertising identifier to measure them.",
        button_row([("AcceptButton", "Accept", [bind("SplashController", "NewSplash.Accept")]),
                    ("PolicyButton", "Privacy policy", [bind("SplashController", "NewSplash.Policy")]),
                    ("CloseButton", "Not now", [bind("SplashController", "NewSplash.Cut")])],
                   width=380, gap=50, colors=[BUTTON, BUTTON_QUIET, BUTTON_QUIET]),
        cancel=f"{c}/Privacy/CloseButton", first=f"{c}/Privacy/AcceptButton")
    loading = loading_panel("Loading", c, {
        "type": "loadingManager", "LoadingTime": 2.5, "loadingSlider": f"{c}/Loading/Bar", "BackgroundImage": None,
        "NextScen": "MainMenu", "IsNextPanel": False, "showInterstitalAd": False}, text="The house is waiting...")
    ui = canvas(c, [
        backdrop(),
        label("Presents", "Dusk Hollow presents", rect((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (0, 300), (1200, 90)), FONT, ASH,
              font=SERIF),
        title("Title", "BELZORA", rect((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (0, 90), (1000, 300)), size=260),
        label("Tagline", "Nobody leaves her house.", rect((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (0, -110), (1400, 90)), FONT,
              BONE, font=SERIF),
        loading,
        privacy,
    ], extra=[{"type": "FocusScope", "navigate": True}])
    controller = node("SplashController", [{"type": "SplashScreen"},
                                           {"type": "NewSplash", "loading": f"{c}/Loading", "privacy": f"{c}/Privacy"}])
    return [controller, ui]


# ---- main menu --------------------------------------------------------------------------------------

def main_menu(provider):
    c = "Canvas"
    menu = "MenuController#MainMenu"
    m = "MenuController"

    # Continue sits first, right under the title; while there is no run to continue its place
    # stays empty rather than the other buttons moving under the player's thumb.
    left = column(110, -400, [
        ("ResumeButton", "Continue", [bind(m, "MainMenu.ResumeGame")]),
        ("PlayButton", "New game", [bind(m, "MainMenu.PlayBtn")]),
        ("HelpButton", "How to survive", [show(f"{c}/HelpScreen")]),
        ("ExitButton", "Leave", [bind(m, "MainMenu.OpenExitPage")]),
    ], width=640)
    left[3]["components"][1]["color"] = BUTTON_QUIET

    right_x = -100
    right = [
        label("Lives", "Lives 5", rect((1, 1), (1, 1), (1, 1), (right_x - 420, -40), (480, 90)), FONT, BONE, "MiddleLeft"),
        label("LifeTimer", "00:00", rect((1, 1), (1, 1), (1, 1), (right_x, -40), (400, 90)), FONT, ASH, "MiddleRight"),
        node("ModeDropdown", [rect((1, 1), (1, 1), (1, 1), (right_x, -150), (900, BUTTON_H)),
                              {"type": "Image", "color": BUTTON_QUIET, "sprite": "roundrect"},
                              {"type": "Dropdown", "options": [], "value": 2,
                               "onValueChanged": [bind(m, "MainMenu.Dropdown_IndexChanged")]}]),
        label("SelectName", "", rect((1, 1), (1, 1), (1, 1), (right_x, -310), (900, 90)), FONT, EMBER, "MiddleLeft"),
        label("ModeDetail", "", rect((1, 1), (1, 1), (1, 1), (right_x, -410), (900, 430)), FONT, ASH, "UpperLeft"),
        button("SoundMuteButton", "Sound on", rect((1, 0), (1, 0), (1, 0), (right_x, 60), (420, BUTTON_H)),
               [bind(m, "MainMenu.SoundMuteFunction")], color=BUTTON_QUIET),
        button("SoundPlayButton", "Sound off", rect((1, 0), (1, 0), (1, 0), (right_x, 60), (420, BUTTON_H)),
               [bind(m, "MainMenu.SoundPlayFunction")], color=BUTTON_QUIET, active=False),
        button("SettingsButton", "Settings", rect((1, 0), (1, 0), (1, 0), (right_x - 420 - 60, 60), (420, BUTTON_H)),
               [show(f"{c}/SettingsPanel")], color=BUTTON_QUIET),
    ]

    help_screen = dialogue(
        "HelpScreen", (1400, 1000), "How to survive",
        "Walk with the stick, look by dragging. Buttons appear for what you look at. "
        "Belzora hears what you drop. Open the door's three locks, or start the car.",
        button_row([("PolicyButton", "Privacy", [bind(m, "MainMenu.PrivicyPolicy")]),
                    ("RateButton", "Rate us", [bind(m, "MainMenu.ShowRateUs")]),
                    ("MoreButton", "More games", [bind(m, "MainMenu.MoreFunBtn")])],
                   y=230, width=380, gap=50, colors=[BUTTON_QUIET] * 3)
        + button_row([("CloseButton", "Back", [show(f"{c}/HelpScreen", False)])], y=50, width=420),
        cancel=f"{c}/HelpScreen/CloseButton", first=f"{c}/HelpScreen/CloseButton")
    # The help body sits above the two rows of buttons.
    help_screen["children"][1]["components"][0]["sizeDelta"] = [1260, 400]

    new_game = dialogue(
        "NewGamePanel", (1300, 700), "Start again?",
        "Your escape so far will be lost.",
        button_row([("YesButton", "Start again", [bind(m, "MainMenu.ResetValue")]),
                    ("NoButton", "Keep it", [show(f"{c}/NewGamePanel", False)])], width=460, gap=80,
                   colors=[BUTTON, BUTTON_QUIET]),
        cancel=f"{c}/NewGamePanel/NoButton", first=f"{c}/NewGamePanel/NoButton")

    exit_dialogue = dialogue(
        "ExitDialogue", (1300, 700), "Leave the house?", "She will still be here.",
        button_row([("YesButton", "Leave", [bind(m, "MainMenu.Exit")]),
                    ("NoButton", "Stay", [bind(m, "MainMenu.Exit_No"), show(f"{c}/ExitDialogue", False)])], width=460,
                   gap=80, colors=[BUTTON, BUTTON_QUIET]),
        cancel=f"{c}/ExitDialogue/NoButton", first=f"{c}/ExitDialogue/NoButton")

    ui = canvas(c, [
        backdrop(),
        title("Title", "BELZORA", rect((0, 1), (0, 1), (0, 1), (110, -60), (760, 200)), size=160),
        label("Tagline", "Nobody leaves her house.", rect((0, 1), (0, 1), (0, 1), (110, -270), (900, 90)), FONT, ASH,
              "MiddleLeft", SERIF),
        node("Menu", [stretch()], left),
        node("Mode", [stretch()], right),
        help_screen,
        new_game,
        exit_dialogue,
        settings_panel(),
    ], extra=[{"type": "FocusScope", "navigate": True, "backButton": f"{c}/Menu/ExitButton",
               "firstSelected": f"{c}/Menu/PlayButton"}])

    controller = node(m, [
        {"type": "MainMenu", "SoundPlayButton": f"{c}/Mode/SoundPlayButton", "SoundMuteButton": f"{c}/Mode/SoundMuteButton",
         "NextScene": "LevelSelection", "HelpScreen": f"{c}/HelpScreen", "ExitDialogue": f"{c}/ExitDialogue",
         "NewGamePanel": f"{c}/NewGamePanel", "ResumeButton": f"{c}/Menu/ResumeButton",
         "dropDown": f"{c}/Mode/ModeDropdown", "SelectName": f"{c}/Mode/SelectName",
         "ModeDetailText": f"{c}/Mode/ModeDetail"},
        {"type": "Counnter"},
        {"type": "LifeTimerCounter", "life_timer": f"{c}/Mode/LifeTimer", "lives_text": f"{c}/Mode/Lives"},
    ])
    del menu
    return [controller, provider, ui]


# ---- level selection --------------------------------------------------------------------------------

def level_selection():
    c = "Canvas"
    s = "SelectionController"
    buttons = []
    w, h, gx, gy = 420, 220, 60, 60
    for i in range(6):
        col, row = i % 3, i // 3
        x = (col - 1) * (w + gx)
        y = 80 - row * (h + gy)
        buttons.append(button(f"Level{i + 1}", f"Night {i + 1}\n{LEVEL_CAPTIONS[i]}",
                              rect((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (x, y), (w, h)),
                              [bind(s, "LevelSelection.PlayLevel", i + 1)]))
    ui = canvas(c, [
        backdrop(),
        title("Title", "Choose a night", rect((0.5, 1), (0.5, 1), (0.5, 1), (0, -40), (1100, 180)), size=140),
        button("BackButton", "Back", rect((0, 1), (0, 1), (0, 1), (80, -60), (320, BUTTON_H)), [bind(s, "LevelSelection.BackBtn")],
               color=BUTTON_QUIET),
        node("Levels", [stretch()], buttons),
        label("Hint", "Finish a night to open the next.", rect((0.5, 0), (0.5, 0), (0.5, 0), (0, 60), (1400, 90)), FONT, ASH,
              font=SERIF),
        loading_panel("LoadingScreen", c, text="Night falls..."),
    ], extra=[{"type": "FocusScope", "navigate": True, "backButton": f"{c}/BackButton", "firstSelected": f"{c}/Levels/Level1"}])
    controller = node(s, [{"type": "LevelSelection", "PreviousScene": "MainMenu", "NextScene": "PlayerSelection", "Locked": True,
                           "PlayableLevels": 6, "LoadingScreen": f"{c}/LoadingScreen", "FillBar": f"{c}/LoadingScreen/Bar",
                           "LevelButtons": [f"{c}/Levels/Level{i + 1}" for i in range(6)]}])
    return [controller, ui]


# ---- player selection -------------------------------------------------------------------------------

def portrait(ch, i):
    """A character drawn as a figure in the doorway: coat, shoulders, head, and the name."""
    coat, skin = ch["coat"], ch["skin"]
    return node(ch["Name"], [rect((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (-420, -70), (560, 760))], [
        image("Door", rect((0.5, 0), (0.5, 0), (0.5, 0), (0, 120), (440, 640)), [0.09, 0.06, 0.05, 1], "roundrect",
              raycast=False),
        image("Light", rect((0.5, 0), (0.5, 0), (0.5, 0), (0, 135), (390, 600)), [0.20, 0.12, 0.07, 1], "roundrect",
              raycast=False),
        image("Coat", rect((0.5, 0), (0.5, 0), (0.5, 0), (0, 135), (280, 310)), coat, "roundrect", raycast=False),
        image("Neck", rect((0.5, 0), (0.5, 0), (0.5, 0), (0, 430), (60, 50)), skin, raycast=False),
        image("Head", rect((0.5, 0), (0.5, 0), (0.5, 0), (0, 465), (130, 160)), skin, "circle", raycast=False),
        image("Hair", rect((0.5, 0), (0.5, 0), (0.5, 0), (0, 555), (140, 80)), [0.07, 0.05, 0.04, 1], "circle",
              raycast=False),
        label("Name", ch["Name"], rect((0.5, 0), (0.5, 0), (0.5, 0), (0, 0), (560, 110)), 110, BONE, font=SERIF),
    ], active=i == 0)


def player_selection():
    c = "Canvas"
    s = "SelectionController"
    bars = []
    for k, (field, name) in enumerate([("Speed", "Speed"), ("Handling", "Stealth"), ("Acceleration", "Nerve")]):
        y = 190 - k * 130
        bars += [
            label(f"{field}Label", name, rect((0.5, 0.5), (0.5, 0.5), (0, 0.5), (100, y), (320, 90)), FONT, BONE, "MiddleLeft"),
            image(f"{field}Track", rect((0.5, 0.5), (0.5, 0.5), (0, 0.5), (420, y), (440, 40)), [0.12, 0.08, 0.07, 1],
                  raycast=False),
            image(f"{field}_Bar", rect((0.5, 0.5), (0.5, 0.5), (0, 0.5), (420, y), (440, 40)), BLOOD, raycast=False,
                  imageType="Filled", fillMethod="Horizontal", fillAmount=1.0),
        ]
    players = [{"Name": ch["Name"],
                "Info": f"Finish night {ch['LevelRequired'] - 1} to play as {ch['Name']}.",
                "PlayerObject": f"{c}/Characters/{ch['Name']}", "Speed": ch["Speed"], "Handling": ch["Handling"],
                "Acceleration": ch["Acceleration"], "LevelRequired": ch["LevelRequired"]} for ch in CHARACTERS]
    ui = canvas(c, [
        backdrop(),
        title("Title", "Who goes in?", rect((0.5, 1), (0.5, 1), (0.5, 1), (0, -40), (1100, 180)), size=140),
        button("BackButton", "Back", rect((0, 1), (0, 1), (0, 1), (80, -60), (320, BUTTON_H)), [bind(s, "PlayerSelection.BackBtn")],
               color=BUTTON_QUIET),
        node("Characters", [stretch()], [portrait(ch, i) for i, ch in enumerate(CHARACTERS)]),
        button("PrevButton", "<", rect((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (-800, -20), (150, 200)),
               [bind(s, "PlayerSelection.Previous")], color=BUTTON_QUIET, size=96),
        button("NextButton", ">", rect((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (-40, -20), (150, 200)),
               [bind(s, "PlayerSelection.Next")], color=BUTTON_QUIET, size=96),
        node("Attributes", [stretch()], bars),
        label("InfoText", "", rect((0.5, 0), (0.5, 0), (0, 0), (100, 260), (780, 200)), FONT, EMBER, "MiddleLeft"),
        button("PlayButton", "Enter the house", rect((0.5, 0), (0.5, 0), (0, 0), (100, 80), (700, BUTTON_H)),
               [bind(s, "PlayerSelection.PlayLevel")]),
        loading_panel("LoadingScreen", c, text="The door creaks open..."),
    ], extra=[{"type": "FocusScope", "navigate": True, "backButton": f"{c}/BackButton", "firstSelected": f"{c}/PlayButton"}])
    controller = node(s, [{"type": "PlayerSelection", "PreviousScene": "LevelSelection", "NextScene": "GamePlay",
                           "Selection_UI": {"LoadingScreen": f"{c}/LoadingScreen", "FillBar": f"{c}/LoadingScreen/Bar",
                                            "Speed_Bar": f"{c}/Attributes/Speed_Bar",
                                            "Handling_Bar": f"{c}/Attributes/Handling_Bar",
                                            "Acceleration_Bar": f"{c}/Attributes/Acceleration_Bar",
                                            "InfoText": f"{c}/InfoText", "PlayBtn": f"{c}/PlayButton",
                                            "NextBtn": f"{c}/NextButton", "PrevBtn": f"{c}/PrevButton"},
                           "Players": players}])
    return [controller, ui]


# ---- game-play panels -------------------------------------------------------------------------------

def gameplay_canvas():
    c = "Canvas"
    g = "GameController"
    menu = [bind(g, "GameController.MainMenu")]
    retry = [bind(g, "GameController.RetryLevel")]

    def stack(panel, names_labels_clicks, top=-190, width=620, colors=None):
        out = []
        for i, (name, text, click) in enumerate(names_labels_clicks):
            color = colors[i] if colors else BUTTON
            out.append(button(name, text, rect((0.5, 1), (0.5, 1), (0.5, 1), (0, top - i * (BUTTON_H + GAP)), (width, BUTTON_H)),
                              click, color=color))
        return out

    def card(name, size, title_text, buttons, cancel=None, first=None, extra=None):
        return dialogue(name, size, title_text, None, buttons, cancel=cancel, first=first, extra=extra)

    level_complete = card("LevelComplete", (1000, 860), "You lived", stack("LevelComplete", [
        ("NextButton", "Next night", [bind(g, "GameController.NextLevel")]),
        ("RetryButton", "Play again", retry),
        ("MenuButton", "Main menu", menu)], colors=[BUTTON, BUTTON_QUIET, BUTTON_QUIET]), first=f"{c}/LevelComplete/NextButton")
    final_complete = card("FinalComplete", (1000, 700), "The last night is over", stack("FinalComplete", [
        ("RetryButton", "Play again", retry),
        ("MenuButton", "Main menu", menu)], colors=[BUTTON, BUTTON_QUIET]), first=f"{c}/FinalComplete/MenuButton")
    level_failed = card("LevelFailed", (1100, 900), "She found you", stack("LevelFailed", [
        ("RetryButton", "Try again", retry),
        ("MenuButton", "Main menu", menu)], top=-420, colors=[BUTTON, BUTTON_QUIET]), first=f"{c}/LevelFailed/RetryButton",
        extra=[node("Reason", [rect((0.5, 1), (0.5, 1), (0.5, 1), (0, -160), (1000, 220))], [
            image("Logo", rect((0, 0.5), (0, 0.5), (0, 0.5), (20, 0), (160, 160)), DEEP_BLOOD, "circle", raycast=False),
            label("Text", "", rect((0, 0.5), (0, 0.5), (0, 0.5), (220, 0), (760, 200)), FONT, ASH, "MiddleLeft")],
            active=False)])
    pause = card("PauseMenu", (1000, 1000), "Paused", stack("PauseMenu", [
        ("ResumeButton", "Resume", [bind(g, "GameController.ResumeGame"), show(f"{c}/PauseMenu", False)]),
        ("RetryButton", "Restart night", retry),
        ("MenuButton", "Leave the night", [show(f"{c}/GameExit")]),
    ], top=-170, colors=[BUTTON, BUTTON_QUIET, BUTTON_QUIET]) + [
        # The reset erases everything: it sits apart at the bottom and asks first.
        button("SettingsButton", "Settings", rect((0.5, 0), (0.5, 0), (0.5, 0), (-225, 50), (420, BUTTON_H)),
               [show(f"{c}/SettingsPanel")], color=BUTTON_QUIET),
        button("ResetButton", "Erase progress", rect((0.5, 0), (0.5, 0), (0.5, 0), (225, 50), (420, BUTTON_H)),
               [show(f"{c}/ConfirmReset")], color=DEEP_BLOOD, text_color=ASH)],
        cancel=f"{c}/PauseMenu/ResumeButton", first=f"{c}/PauseMenu/ResumeButton")
    confirm_reset = dialogue(
        "ConfirmReset", (1300, 720), "Erase all progress?",
        "Every night you opened and the locks you broke will be forgotten.",
        button_row([("YesButton", "Erase", [bind(g, "GameController.ResetValueFunction"), show(f"{c}/PauseMenu")]),
                    ("NoButton", "Keep it", [show(f"{c}/PauseMenu")])], width=460, gap=80, colors=[DEEP_BLOOD, BUTTON_QUIET]),
        cancel=f"{c}/ConfirmReset/NoButton", first=f"{c}/ConfirmReset/NoButton")
    help_screen = dialogue(
        "HelpScreen", (1400, 960), "How to survive",
        "Drag to look, walk with the stick. Buttons appear for what you look at. "
        "Drop nothing near her: she hears it. Hide under a bed when she comes.",
        button_row([("CloseButton", "Back", [show(f"{c}/HelpScreen", False)])], width=420),
        cancel=f"{c}/HelpScreen/CloseButton", first=f"{c}/HelpScreen/CloseButton")
    game_exit = dialogue(
        "GameExit", (1300, 700), "Leave this night?", "You will be back at the main menu.",
        button_row([("YesButton", "Leave", menu),
                    ("NoButton", "Stay", [show(f"{c}/PauseMenu")])], width=460, gap=80, colors=[BUTTON, BUTTON_QUIET]),
        cancel=f"{c}/GameExit/NoButton", first=f"{c}/GameExit/NoButton")
    health_offer = dialogue(
        "HealthOffer", (1300, 720), "Patch yourself up", "Watch a short video to heal a little.",
        button_row([("WatchButton", "Watch", [bind(g, "GameController.WatchAdButon")]),
                    ("CloseButton", "No thanks", [show(f"{c}/HealthOffer", False)])], width=460, gap=80,
                   colors=[BUTTON, BUTTON_QUIET]),
        cancel=f"{c}/HealthOffer/CloseButton", first=f"{c}/HealthOffer/WatchButton")
    loading = node("LoadingScreen", [stretch(), {"type": "Image", "color": SOOT},
                                     {"type": "FakeLoadingScript", "maxLoadingTime": 2.0, "loadingSlider": f"{c}/LoadingScreen/Bar",
                                      "bgImage": None, "arrayOfBg": []}], [
        backdrop(tint=(0.10, 0.06, 0.06, 1), shade=False),
        label("Text", "Night falls...", rect((0.5, 0), (0.5, 0), (0.5, 0), (0, 200), (1200, 100)), FONT, ASH, font=SERIF),
        node("Bar", [rect((0.5, 0), (0.5, 0), (0.5, 0), (0, 130), (1200, 36)),
                     {"type": "Slider", "interactable": False, "minValue": 0, "maxValue": 1, "value": 0}]),
    ], active=False)

    # Pause alone in the top-right corner (the task and map buttons of play sit beside it), help and
    # heal in the top-left. Leaving the night is not on the HUD at all: it is in the pause panel,
    # behind a question, away from the buttons a thumb finds often.
    hud_w = 250
    pause_button = button("PauseButton", "Pause", rect((1, 1), (1, 1), (1, 1), (-40, -40), (hud_w, BUTTON_H)),
                          [bind(g, "GameController.PauseGame"), show(f"{c}/PauseMenu")], color=BUTTON_QUIET,
                          keys=["gamepad_start", "p"])
    # P unless the player chose another key; a lost window, the app put away or the gamepad gone
    # pause as the button does, but never over a night's outcome or a loading screen.
    pause_button["components"][-1]["action"] = "pause"
    pause_button["components"].append({"type": "PressOnFocusLoss", "notWhileShown": [
        f"{c}/LevelComplete", f"{c}/FinalComplete", f"{c}/LevelFailed", f"{c}/LoadingScreen"]})
    hud = node("HUD", [stretch()], [
        pause_button,
        button("HelpButton", "Help", rect((0, 1), (0, 1), (0, 1), (40, -40), (hud_w, BUTTON_H)),
               [show(f"{c}/HelpScreen")], color=BUTTON_QUIET, keys=["h"]),
        button("HealthButton", "Heal", rect((0, 1), (0, 1), (0, 1), (40 + hud_w + 40, -40), (hud_w, BUTTON_H)),
               [show(f"{c}/HealthOffer")], color=BUTTON_QUIET),
        # Under the character's name, above the tools' grid of the left (whose top row ends 320
        # units below the top); the day count beside the bar.
        image("HealthBar", rect((0, 1), (0, 1), (0, 0.5), (40, -300), (250, 26)), [0.08, 0.05, 0.05, 0.85], raycast=False,
              children=[image("Fill", stretch(4), [0.2, 0.78, 0.22, 1], raycast=False,
                              imageType="Filled", fillMethod="Horizontal", fillAmount=1)]),
        node("DaysText", [rect((0, 1), (0, 1), (0, 0.5), (310, -300), (300, 40)),
                          {"type": "Text", "text": "", "fontSize": 32, "alignment": "MiddleLeft", "color": [0.92, 0.9, 0.85, 1]}]),
    ])
    controls = node("Controls", [stretch()], [
        node(f"Player{i + 1}Controls", [stretch(), {"type": "CanvasGroup", "alpha": 0, "interactable": False, "blocksRaycasts": False}],
             [label("Name", ch["Name"], rect((0, 1), (0, 1), (0, 1), (40, -200), (240, 90)), FONT, ASH, "MiddleLeft", SERIF)])
        for i, ch in enumerate(CHARACTERS)])
    timer = image("Timer", rect((0.5, 1), (0.5, 1), (0.5, 1), (0, -40), (520, 120)), [0.05, 0.03, 0.03, 0.75], "roundrect",
                  raycast=False, children=[label("Text", "Timer: 00:00", stretch(8), FONT, BONE)])
    instruction = label("InstructionText", "", rect((0.5, 1), (0.5, 1), (0.5, 1), (0, -180), (1200, 100)), FONT, BONE)

    return canvas(c, [
        controls, timer, instruction, hud,
        level_complete, final_complete, level_failed, pause, confirm_reset, help_screen, game_exit, health_offer,
        settings_panel(f"{c}/PauseMenu"),
        loading,
    ], sorting=10, extra=[{"type": "FocusScope", "navigate": False, "backButton": f"{c}/HUD/PauseButton"}])


# Children this generator once wrote and no longer does: dropped, not kept as someone else's.
RETIRED = {"ExitButton"}


def merge_children(existing, built, deeper=()):
    """`built` with the children of `existing` that are not built here kept where they were, so
    panels other parts of the game add to the canvas survive a rewrite. Children named in
    `deeper` are merged the same way one level down."""
    if existing is None:
        return built
    mine = {ch["name"]: ch for ch in built.get("children", [])}
    old = {ch["name"]: ch for ch in existing.get("children", [])}
    out = []
    for ch in existing.get("children", []):
        if ch["name"] in RETIRED and ch["name"] not in mine:
            continue
        if ch["name"] in mine:
            b = mine[ch["name"]]
            out.append(merge_children(ch, b) if ch["name"] in deeper else b)
        else:
            out.append(ch)
    out += [ch for name, ch in mine.items() if name not in old]
    merged = dict(built)
    merged["children"] = out
    return merged


def main():
    check = "--check" in sys.argv[1:]
    stale = []

    path = os.path.join(SCENES, "SplashScreen.json")
    text = open(path).read()
    write(path, splice_roots(text, splash()), check, stale)

    splash_doc = json.load(open(path)) if not check else json.loads(splice_roots(text, splash()))
    provider = next(o for o in splash_doc["objects"] if o["name"] == "InformationProvider")
    write(os.path.join(SCENES, "MainMenu.json"), scene("MainMenu", main_menu(provider)), check, stale)
    write(os.path.join(SCENES, "LevelSelection.json"), scene("LevelSelection", level_selection()), check, stale)
    write(os.path.join(SCENES, "PlayerSelection.json"), scene("PlayerSelection", player_selection()), check, stale)

    path = os.path.join(SCENES, "GamePlay.json")
    text = open(path).read()
    old = next((o for o in json.loads(text)["objects"] if o["name"] == "Canvas"), None)
    write(path, splice_roots(text, [merge_children(old, gameplay_canvas(), deeper=("HUD",))]), check, stale)

    if stale:
        for p in stale:
            print(f"screens_gen: {os.path.relpath(p, ROOT)} is out of date; run python3 tools/screens_gen.py")
        sys.exit(1)


if __name__ == "__main__":
    main()
