"""What the interaction adds on screen and in the world beside the HUD: the task button and
panel, the password panel, the car's key and out buttons, the stun gauge, the
opening strip, the mission-complete and fade panels, the note line and the interaction's own
sounds (template InteractionUI); the pistol's bullet (Bullet) and the opened padlock
(OpenedPadlock).

References inside InteractionUI start with "InteractionUI/", the template's root, so the game-play
scene places it at the root under that name.
"""
from .objects import audio, empty, obj, piece, r
from .rig import BUTTON_SIZE, COLUMNS, ROWS, rect, ui_button, ui_text

ROOT = "InteractionUI"
PANEL = [0.06, 0.03, 0.03, 0.92]
LABEL = (0.9, 0.85, 0.8, 1)


def shown(o):
    o["active"] = True
    return o


def backdrop(name, anchor_min, anchor_max, pos, size, color=PANEL, active=None, children=None, comps=None, touches=True):
    picture = {"type": "RawImage", "texture": "roundrect", "color": r(color)}
    if not touches:
        picture["raycastTarget"] = False
    return obj(name, active=active, comps=[rect(anchor_min, anchor_max, pos, size), picture] + (comps or []),
               children=children)


def tick_row(name, label, y):
    """A task step: its label and the tick shown once the step is done."""
    return obj(name + "Row", comps=[rect([0, 1], [1, 1], (0, y), (0, 60), (0.5, 1))], children=[
        ui_text("Label", [0, 0.5], (280, 0), (460, 56), 34, align="MiddleLeft", color=LABEL, text=label),
        obj(name, active=False, comps=[rect([1, 0.5], [1, 0.5], (-60, 0), (46, 46)),
                                        {"type": "RawImage", "texture": "circle", "color": [0.25, 0.85, 0.3, 1], "raycastTarget": False}]),
    ])


def task_panel():
    door = obj("DoorTaskPanel", active=False, comps=[rect([0, 0.5], [1, 1], (0, -5), (-40, -10))], children=[
        ui_text("Title", [0.5, 1], (0, -30), (540, 50), 40, color=(0.95, 0.75, 0.5, 1), text="Main door"),
        tick_row("DoorKeyTickImage", "Old padlock", -65),
        tick_row("DoorCardTickImage", "Card lock", -125),
        tick_row("DoorPasswordTickImage", "Password lock", -185),
    ])
    car = obj("CarTaskPanel", active=False, comps=[rect([0, 0], [1, 0.5], (0, 5), (-40, -10))], children=[
        ui_text("Title", [0.5, 1], (0, -30), (540, 50), 40, color=(0.95, 0.75, 0.5, 1), text="Car"),
        tick_row("CarBatteryTickImage", "Battery", -65),
        tick_row("CarFuelTickImage", "Fuel", -125),
    ])
    # Until a task is known its place offers a video instead.
    door_ad = shown(ui_button("DoorAdButton", "Watch a video: a way out", [0.5, 0.75], (0, 0), (520, 130)))
    car_ad = shown(ui_button("CarAdButton", "Watch a video: another way", [0.5, 0.25], (0, 0), (520, 130)))
    close = shown(ui_button("CloseButton", "X", [1, 1], (-45, -45), (70, 70)))
    close["components"][2]["onClick"] = [{"target": ROOT + "/TaskPanel", "call": "GameObject.SetActive", "arg": False}]
    # Top centre, clear of the context buttons on the right and the leave button below.
    return backdrop("TaskPanel", [0.5, 1], [0.5, 1], (0, -420), (600, 560), active=False, children=[door, car, door_ad, car_ad, close])


def password_panel():
    """Always shown itself so its component draws the level's password when the scene starts;
    the lock shows and hides the panel under it. The panel is a dialogue: while it is up nothing
    beneath takes input, the back key is its Back, and the keyboard or gamepad focus starts on
    the field (pressing it brings up the on-screen keyboard)."""
    passwords = ["raven", "ashes", "hollow", "wither", "crypt", "1987"]
    field = obj("Field", comps=[
        rect([0.5, 0], [0.5, 0], (0, 365), (640, 130)),
        {"type": "Image", "color": [0.16, 0.12, 0.1, 1]},
        {"type": "InputField", "characterLimit": 12, "placeholder": "password",
         "onEndEdit": [{"target": ROOT + "/PasswordPanel", "call": "InputFieldScript.compareStringFunction"}]},
        {"type": "Button", "onClick": [{"target": ROOT + "/PasswordPanel", "call": "InputFieldScript.OpenKeyBoard"}]},
    ])
    confirm = shown(ui_button("ConfirmButton", "OK", [0.5, 0], (-140, 100), BUTTON_SIZE, font=72))
    confirm["components"][2]["onClick"] = [{"target": ROOT + "/PasswordPanel", "call": "InputFieldScript.compareStringFunction"}]
    close = shown(ui_button("CloseButton", "Back", [0.5, 0], (140, 100), BUTTON_SIZE, font=72))
    close["components"][2]["onClick"] = [{"target": ROOT + "/PasswordPanel", "call": "InputFieldScript.ClosePanel"}]
    # High on the screen: the on-screen keyboard takes the lower half.
    panel = backdrop("Panel", [0.5, 0.5], [0.5, 0.5], (0, 270), (1000, 520), active=False, children=[
        field,
        ui_text("Message", [0.5, 0], (0, 232), (900, 80), 72, color=(0.95, 0.3, 0.25, 1)),
        confirm, close,
    ], comps=[{"type": "ModalPanel", "cancelButton": ROOT + "/PasswordPanel/Panel/CloseButton",
               "firstSelected": ROOT + "/PasswordPanel/Panel/Field"}])
    return obj("PasswordPanel", comps=[
        rect([0, 0], [1, 1]),
        {"type": "InputFieldScript", "Password": passwords, "txt": ROOT + "/PasswordPanel/Panel/Message",
         "userTypedText": ROOT + "/PasswordPanel/Panel/Field", "Audio": ROOT + "/Sounds/PasswordSound"},
    ], children=[panel])


def interaction_ui_template():
    right = [1, 0]
    # Beside the level's own pause button, as tall as it (9 mm). Not the gamepad's Back: that is
    # the back key, which pauses.
    task_button = shown(ui_button("TaskButton", "Tasks", [1, 1], (-540, -110), BUTTON_SIZE, keys=["gamepad_up", "t"], font=72))
    stun = obj("RefillImageParent", active=False, comps=[rect([1, 1], [1, 1], (-560, -200), (120, 120))], children=[
        obj("Back", comps=[rect([0, 0], [1, 1]), {"type": "RawImage", "texture": "ring", "color": [0.3, 0.05, 0.05, 0.8], "raycastTarget": False}]),
        obj("RefillImage", comps=[rect([0, 0], [1, 1]),
                                  {"type": "Image", "imageType": "Filled", "fillMethod": "Radial360", "fillAmount": 0,
                                   "color": [0.9, 0.2, 0.15, 0.9], "raycastTarget": False}]),
    ])
    mission = backdrop("missionCompletePanel", [0.5, 0.5], [0.5, 0.5], (0, 0), (800, 420), active=False, children=[
        ui_text("Title", [0.5, 1], (0, -80), (740, 100), 72, color=(0.95, 0.75, 0.5, 1), text="Mission complete"),
        shown(ui_button("ContinueButton", "Continue", [0.5, 0], (0, 110), (360, 140), keys=["gamepad_a", "return"], font=72)),
    ])
    return obj(ROOT, comps=[{"type": "Canvas", "referenceResolution": [1920, 1080], "scaleMode": "Expand", "matchWidthOrHeight": 1.0, "sortingOrder": 2},
                            rect([0, 0], [1, 1])], children=[
        # A strip behind the warning text: touches go through it to the buttons it lies over.
        backdrop("Warning_Panel", [0.5, 1], [0.5, 1], (0, -360), (1300, 190), color=[0, 0, 0, 0.55], touches=False),
        task_button,
        task_panel(),
        stun,
        # In the car these take the places of the HUD's context buttons (get in, use).
        ui_button("OutButton", "Get out", right, (COLUMNS[1], ROWS[3]), BUTTON_SIZE, keys=["gamepad_y", "v"], font=72),
        ui_button("EnterKeyButton", "Key", right, (COLUMNS[0], ROWS[3]), BUTTON_SIZE, keys=["gamepad_rb", "k"], font=72),
        ui_text("NoteText", [0.5, 0.5], (0, -160), (1200, 80), 44, color=(0.95, 0.9, 0.75, 1)),
        password_panel(),
        mission,
        obj("EndFadePanel", active=False, comps=[rect([0, 0], [1, 1]), {"type": "RawImage", "texture": "white", "color": [0, 0, 0, 0.96]}]),
        obj("Sounds", children=[
            empty(n, [0, 0, 0], comps=[audio(clip, spatial=0)]) for n, clip in (
                ("UnlockSound", "unlock"), ("BatteryandFuelSound", "splash"), ("FireSound", "shot"),
                ("PistoEmptySound", "empty_click"), ("PasswordSound", "card_beep"))]),
    ])


def bullet_template():
    """The pistol's bullet: a small glowing slug tagged "Bullet" (the enemy knows it by the tag),
    a trigger that meets her, out of the interaction ray's way."""
    return obj("Bullet", tag="Bullet", layer=2, comps=[
        {"type": "Rigidbody", "isKinematic": True, "useGravity": False},
        {"type": "SphereCollider", "radius": 0.12, "isTrigger": True},
        {"type": "BulletMoveScript", "speed": 18, "lifeTime": 4},
    ], children=[piece("Slug", [0, 0, 0], [0.03, 0.03, 0.06], None, solid=False, mesh="capsule", color=[1.0, 0.8, 0.4],
                       emission=[1.0, 0.6, 0.2], shadows=False)])


def opened_padlock_template():
    """The old padlock hanging open where the closed one was."""
    return obj("OpenedPadlock", children=[
        piece("Body", [0, -0.04, 0], [0.12, 0.12, 0.06], "old_metal", solid=False),
        piece("Shackle", [0.04, 0.07, 0], [0.02, 0.1, 0.02], "old_metal", solid=False, rot=[0, 0, -25]),
    ])
