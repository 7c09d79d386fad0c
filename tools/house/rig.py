"""What the scenes place beside the house: the player rig, the touch HUD, and the keyboard door
user's crosshair and prompt.
"""
from .objects import audio, empty, obj, piece, r


def door_crosshair_template():
    """The keyboard door user's crosshair: a small canvas with a dot."""
    return obj("DoorCrosshair", comps=[{"type": "Canvas", "sortingOrder": 2}, rect([0, 0], [1, 1])], children=[
        obj("Dot", comps=[rect([0.5, 0.5], [0.5, 0.5], (0, 0), (6, 6)),
                          {"type": "RawImage", "texture": "circle", "color": [0.8, 0.2, 0.15, 0.8], "raycastTarget": False}])])


def door_prompt_template():
    """The keyboard door user's prompt, shown while a door is in reach."""
    return obj("DoorPrompt", comps=[{"type": "Canvas", "sortingOrder": 2}, rect([0, 0], [1, 1])], children=[
        obj("Key", comps=[rect([0.5, 0.5], [0.5, 0.5], (0, -70), (90, 60)),
                          {"type": "Text", "text": "[E]", "fontSize": 30, "color": [0.9, 0.85, 0.8, 0.8]}])])


def player_rig_template():
    """The player: first-person body, camera, hand anchor, drop point and trigger volume."""
    return obj("Player", tag="Player", comps=[
        {"type": "CharacterController", "radius": 0.25, "height": 1.75, "center": [0, 0.875, 0], "walkSpeed": 2.4,
         "stepOffset": 0.3, "horizontalSensitivity": 0.15, "verticalSensitivity": 0.12, "minimumPitch": -70, "maximumPitch": 70},
        {"type": "MyScripts"},   # TouchField is the scene's HUD look field, set where the rig is placed
        {"type": "DoorDetectionLite", "Reach": 2.0, "TextTemplate": "DoorPrompt", "CrosshairTemplate": "DoorCrosshair"},
    ], children=[
        obj("PlayerCamera", [0, 1.62, 0], tag="MainCamera", comps=[
            {"type": "Camera", "fieldOfView": 65, "nearClipPlane": 0.05, "farClipPlane": 80, "depth": 1},
            {"type": "AudioListener"},
            {"type": "Interactor", "interactRange": 2.0},   # E opens the drawer in front
        ], children=[
            empty("PickObjectLocation", [0.28, -0.28, 0.55]),
            # Where a carried pistol's muzzle is: the bullet starts there and the flash shows there.
            empty("BulletSpawnPoint", [0.28, -0.145, 0.7]),
            obj("MuzzleFlash", [0.28, -0.145, 0.72], active=False, comps=[
                {"type": "Light", "lightType": "Point", "color": [1.0, 0.75, 0.4], "intensity": 2.5, "range": 4}], children=[
                piece("Flash", [0, 0, 0], [0.06, 0.06, 0.1], None, solid=False, mesh="sphere", color=[1.0, 0.85, 0.5],
                      emission=[1.0, 0.7, 0.3], shadows=False)]),
            empty("FlashGlow", [0, 0.1, 0.1], comps=[{"type": "Light", "lightType": "Point", "color": [0.55, 0.6, 0.8], "intensity": 0.35, "range": 4.5}]),
        ]),
        empty("ObjectDropPosition", [0, 1.1, 0.6]),
        obj("PlayerTrigger", [0, 0.9, 0], tag="Player", layer=2, comps=[
            {"type": "CapsuleCollider", "radius": 0.4, "height": 1.8, "isTrigger": True}]),
        # What the stone keeper senses coming into it (a small trigger volume of its own).
        obj("PLAYER", [0, 0.9, 0], tag="PLAYER", layer=2, comps=[{"type": "SphereCollider", "radius": 0.3, "isTrigger": True}]),
        # What the enemies' sight looks for: on a layer of its own, the body's height round the
        # camera (so the camera's own rays start inside it and never meet it).
        obj("SightTarget", [0, 1.2, 0], layer=8, comps=[
            {"type": "CapsuleCollider", "radius": 0.25, "height": 1.7, "center": [0, -0.35, 0], "isTrigger": True}]),
        empty("PickUpSound", [0, 1.2, 0], comps=[audio("pick_up", spatial=0)]),
        # A step every stride walked, so they quicken with the walk (Footsteps, platform/audio).
        empty("Footsteps", [0, 0.1, 0], comps=[audio("footstep", spatial=0, volume=0.45),
                                               {"type": "Footsteps", "strideLength": 0.75}]),
    ])


def rect(anchor_min, anchor_max, pos=(0, 0), size=(0, 0), pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "anchorMin": r(anchor_min), "anchorMax": r(anchor_max), "pivot": r(pivot),
            "anchoredPosition": r(pos), "sizeDelta": r(size)}


# Touch targets at least 9 mm tall on a 6-inch phone at the 1920x1080 reference (130 units) with
# at least 2 mm (29 units) between them; labels at 14 pt (72 units).
BUTTON_SIZE = (250, 140)
COLUMNS = (-165, -455)              # centres from the right edge: 40 units apart
ROWS = (280, 450, 620, 790)         # centres from the bottom: 30 units apart


def ui_button(name, label, anchor, pos, size=(230, 110), keys=None, font=34, action=None):
    comps = [
        rect(anchor, anchor, pos, size),
        {"type": "RawImage", "texture": "roundrect", "color": [0.12, 0.03, 0.03, 0.82]},
        {"type": "Button"},
    ]
    if keys:
        # A gamepad face button and a desktop key press the button while it is shown.
        binding = {"type": "KeyBinding", "keys": keys}
        if action:
            # The desktop key is the player's choice for this action, the listed one by default.
            binding["action"] = action
        comps.append(binding)
    return obj(name, active=False, comps=comps, children=[obj("Label", comps=[rect([0, 0], [1, 1]), {"type": "Text", "text": label, "fontSize": font, "color": [0.92, 0.86, 0.8, 1]}])])


def ui_text(name, anchor, pos, size, font, align="MiddleCenter", color=(0.9, 0.85, 0.8, 1), text=""):
    return obj(name, comps=[rect(anchor, anchor, pos, size),
                            {"type": "Text", "text": text, "fontSize": font, "alignment": align, "color": r(color)}])


def hud_template():
    """The touch HUD: look field, joystick, the context buttons (hidden until the interaction
    scan shows them), the item name, hint and prompt lines (empty) and the crosshair."""
    right = [1, 0]
    c1, c2 = COLUMNS
    buttons = [
        ui_button("PickButton", "Pick", right, (c1, ROWS[1]), keys=["gamepad_a", "f"], size=BUTTON_SIZE, font=72, action="pickUp"),
        ui_button("DropButton", "Drop", right, (c1, ROWS[1]), keys=["gamepad_a", "f"], size=BUTTON_SIZE, font=72, action="pickUp"),
        ui_button("DoorOpenButton", "Door", right, (c1, ROWS[2]), keys=["gamepad_x", "e"], size=BUTTON_SIZE, font=72, action="use"),
        # E at a drawer is the keyboard drawer user's (the camera's Interactor), not this button's.
        ui_button("DrawOpenButton", "Open", right, (c2, ROWS[2]), keys=["gamepad_x"], size=BUTTON_SIZE, font=72),
        ui_button("WindowEnterButton", "Climb", right, (c2, ROWS[1]), keys=["gamepad_y", "c"], size=BUTTON_SIZE, font=72),
        ui_button("WindowOutButton", "Climb", right, (c2, ROWS[1]), keys=["gamepad_y", "c"], size=BUTTON_SIZE, font=72),
        ui_button("LockButton", "Use", right, (c1, ROWS[3]), keys=["gamepad_b", "q"], size=BUTTON_SIZE, font=72),
        ui_button("FireButton", "Fire", right, (c1, ROWS[0]), keys=["gamepad_rt", "space"], size=BUTTON_SIZE, font=72, action="fire"),
        ui_button("DrinkButton", "Drink", right, (c2, ROWS[0]), keys=["gamepad_lb", "r"], size=BUTTON_SIZE, font=72, action="drink"),
        ui_button("EnterButton", "Enter", right, (c2, ROWS[3]), keys=["gamepad_y", "v"], size=BUTTON_SIZE, font=72),
        # Not Return: that confirms the password, and the third lock's button would take it at
        # once. Not Start either: Start pauses. A, as the door never shows beside the pick button.
        ui_button("FinalDoorOpenButton", "Leave", [0.5, 0], (0, 350), (320, 140), keys=["gamepad_a", "l"], font=72),
    ]
    # Left-handed players get the stick on the right, the look field and the buttons on the left.
    controls = obj("PlayerControls", comps=[rect([0, 0], [1, 1]), {"type": "CanvasGroup"}, {"type": "MirrorLayout"}], children=[
        # First, so every control placed later lies over it.
        obj("LookField", comps=[rect([0.35, 0], [1, 1]), {"type": "RawImage", "texture": "white", "color": [0, 0, 0, 0]},
                                {"type": "FixedTouchField"}]),
        obj("Joystick", comps=[rect([0, 0], [0, 0], (250, 250), (300, 300)),
                               {"type": "RawImage", "texture": "ring", "color": [0.8, 0.75, 0.7, 0.35]},
                               {"type": "Joystick", "handle": "HUD/PlayerControls/Joystick/Knob", "handleRange": 0.6}],
            children=[obj("Knob", comps=[rect([0.5, 0.5], [0.5, 0.5], (0, 0), (120, 120)),
                                         {"type": "RawImage", "texture": "circle", "color": [0.85, 0.8, 0.75, 0.5], "raycastTarget": False}])]),
        # A floating stick comes to the finger anywhere on the stick's half of the screen; over
        # the look field, under the buttons.
        obj("JoystickZone", comps=[rect([0, 0], [0.5, 1]), {"type": "RawImage", "texture": "white", "color": [0, 0, 0, 0], "raycastTarget": False},
                                   {"type": "JoystickZone", "joystick": "HUD/PlayerControls/Joystick"}]),
    ] + buttons)
    # Scaled by the screen's height, so a wider phone (to 21:9) gains room at the sides.
    return obj("HUD", comps=[{"type": "Canvas", "referenceResolution": [1920, 1080], "scaleMode": "Expand", "matchWidthOrHeight": 1.0, "sortingOrder": 1},
                             rect([0, 0], [1, 1])], children=[
        controls,
        # Between the joystick and the context buttons.
        ui_text("ObjectName", [0.5, 0], (0, 120), (760, 90), 72),
        ui_text("WhatINeed", [0.5, 0], (0, 220), (760, 100), 72, color=(0.95, 0.3, 0.25, 1)),
        # Below the level's objective line at the top.
        ui_text("TextArea", [0.5, 1], (0, -360), (1200, 180), 72, color=(0.85, 0.12, 0.08, 1)),
        obj("Reticle", comps=[rect([0.5, 0.5], [0.5, 0.5], (0, 0), (40, 40)), {"type": "ReticleController"}], children=[
            obj("DefaultIcon", comps=[rect([0.5, 0.5], [0.5, 0.5], (0, 0), (10, 10)),
                                      {"type": "RawImage", "texture": "circle", "color": [0.9, 0.9, 0.9, 0.6], "raycastTarget": False}]),
            obj("InteractIcon", active=False, comps=[rect([0.5, 0.5], [0.5, 0.5], (0, 0), (34, 34)),
                                                     {"type": "RawImage", "texture": "ring", "color": [0.95, 0.8, 0.5, 0.9], "raycastTarget": False}]),
        ]),
    ])
