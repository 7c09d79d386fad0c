#!/usr/bin/env python3
"""Writes the two house scenes around the house template: "modeling_house 2" (the house at
dusk, where a new game opens with the intro) and "modeling_house" (the house at night, where an
escape ends). Both hold the same two sequences, the intro (start) and the two endings (end);
StartandEndCheck picks one by the progress record when the scene opens. Only their look differs.

    python3 tools/house_scenes.py [--check]

--check writes nothing and fails when the committed scenes differ from what this script writes.
Positions are in house space (the house stands at the origin): x west to east, z south to north,
the main door at (8, 0, 0) in the south wall, the yard gate at (22, 0, -16) in the south fence.
"""
import argparse
import json
import math
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from house.objects import audio, dumps, empty, obj, piece, r, trigger, write  # noqa: E402
from house.rig import rect  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SCENES = os.path.join(ROOT, "assets", "scenes")
ANIMATIONS = os.path.join(ROOT, "assets", "animations")

INK = [0.93, 0.88, 0.82, 1]
BLOOD = [0.62, 0.08, 0.06, 1]

# ------------------------------------------------------------------ looks ---------------------
DUSK = {
    "render": {"ambient": [0.12, 0.1, 0.16], "fog": True, "fogColor": [0.19, 0.15, 0.23], "fogDensity": 0.022,
               "exposure": 1.15, "vignette": 0.45, "grain": 0.03, "shadowDistance": 35},
    "sky": [0.24, 0.16, 0.27, 1],
    "lights": [
        # What is left of the sun, low in the west: a warm rim on the house front.
        {"name": "Afterglow", "at": [-40, 8, -20], "rot": [9, 70, 0], "lightType": "Directional",
         "color": [1.0, 0.55, 0.38], "intensity": 0.55, "shadows": False},
    ],
}
NIGHT = {
    "render": {"ambient": [0.15, 0.16, 0.24], "fog": True, "fogColor": [0.07, 0.08, 0.13], "fogDensity": 0.028,
               "exposure": 1.5, "vignette": 0.42, "grain": 0.035, "shadowDistance": 35},
    "sky": [0.05, 0.06, 0.11, 1],
    "lights": [
        {"name": "Moonfill", "at": [40, 20, -40], "rot": [30, -40, 0], "lightType": "Directional",
         "color": [0.5, 0.58, 0.9], "intensity": 0.5, "shadows": False},
    ],
}


# ------------------------------------------------------------------ helpers -------------------
def look(frm, to):
    """Euler degrees [pitch, yaw, 0] of a camera at `frm` looking at `to`."""
    dx, dy, dz = to[0] - frm[0], to[1] - frm[1], to[2] - frm[2]
    yaw = math.degrees(math.atan2(dx, dz))
    pitch = -math.degrees(math.atan2(dy, math.hypot(dx, dz)))
    return [round(pitch, 2), round(yaw, 2), 0]


def ui(name, anchor_min, anchor_max, pos=(0, 0), size=(0, 0), comps=None, children=None, active=None):
    return obj(name, active=active, comps=[rect(anchor_min, anchor_max, pos, size)] + (comps or []), children=children)


def label(name, text, pos, size, font=40, color=None, bold=False, active=None, anchor=(0.5, 0.5)):
    t = {"type": "Text", "text": text, "fontSize": font, "color": color or INK}
    if bold:
        t["bold"] = True
    return ui(name, anchor, anchor, pos, size, [t], active=active)


def fade(name, frm, to, duration, delay=0.0, color=(0, 0, 0), active=False):
    """A full-screen panel that fades rather than cuts each time it is shown."""
    return ui(name, [0, 0], [1, 1], comps=[
        {"type": "Image", "color": r(list(color) + [frm]), "raycastTarget": False},
        {"type": "ScreenFade", "From": frm, "To": to, "Duration": duration, "Delay": delay}], active=active)


def button(name, text, pos, calls, size=(460, 140)):
    """9 mm tall on a 6-inch phone at the 1080-line reference, its label at 14 pt."""
    return ui(name, [0.5, 0.5], [0.5, 0.5], pos, size, [
        {"type": "RawImage", "texture": "roundrect", "color": [0.22, 0.05, 0.04, 0.92]},
        {"type": "Button", "onClick": calls}], children=[
        ui("Label", [0, 0], [1, 1], comps=[{"type": "Text", "text": text, "fontSize": 72, "color": INK}])])


# Parts drawn in a colour of their own get a grey grain over it (the materials' own pictures
# carry colours of theirs, which a tint would only darken); the grain averages half, so the
# colour is raised to match.
GRAINED = {"fabric_worn", "furniture_wood", "grass_ground", "dirt_ground", "old_metal", "rusty_metal", "brick_wall"}


def part(name, pos, size, mat, color=None, mesh="box", rot=None, emission=None, texture=None, shadows=True):
    """A seen part with no collider. With a colour it is drawn in that colour (over `texture`
    when given) instead of the material: a material's own look wins over a colour."""
    if color is None:
        return piece(name, pos, size, mat, solid=False, mesh=mesh, rot=rot, emission=emission, shadows=shadows)
    if texture is None and mat in GRAINED:
        texture = "noise"
        color = [min(1.0, v * 1.8) for v in color]
    c = {"type": "MeshRenderer", "mesh": mesh, "color": r(color)}
    if texture:
        c["texture"] = texture
    if emission:
        c["emission"] = r(emission)
    if not shadows:
        c["castShadows"] = False
    return obj(name, pos, rot, size, comps=[c])


def camera(name, pos, target, depth, sky, fov=55, active=None, comps=None):
    return obj(name, pos, look(pos, target), active=active, comps=[
        {"type": "Camera", "fieldOfView": fov, "nearClipPlane": 0.1, "farClipPlane": 160, "depth": depth,
         "backgroundColor": sky}] + (comps or []))


# ------------------------------------------------------------------ people --------------------
LOOKS = {
    # The three player characters: a parka and jeans, a long red coat, a grey hoodie.
    1: {"coat": [0.32, 0.44, 0.3], "legs": [0.3, 0.38, 0.6], "skin": [0.8, 0.64, 0.52], "hair": [0.42, 0.27, 0.16],
        "shoes": [0.26, 0.18, 0.12], "long": False, "hood": False},
    2: {"coat": [0.72, 0.15, 0.12], "legs": [0.22, 0.21, 0.24], "skin": [0.85, 0.7, 0.6], "hair": [0.9, 0.74, 0.42],
        "shoes": [0.2, 0.16, 0.16], "long": True, "hood": False},
    3: {"coat": [0.38, 0.38, 0.41], "legs": [0.16, 0.17, 0.22], "skin": [0.62, 0.45, 0.35], "hair": [0.12, 0.1, 0.1],
        "shoes": [0.75, 0.75, 0.72], "long": False, "hood": True},
}


def humanoid(name, look_id, pos, yaw, comps, tag="Visitor", active=None, children=None):
    """A person of jointed primitives, 1.75 m tall, origin at the feet. Joint names are what the
    humanoid clips turn: Torso (at the hips) with Head and the arms (at the shoulders), the legs."""
    k = LOOKS[look_id]
    coat = k["coat"]

    def leg(side, x):
        return obj("Leg" + side, [x, 0.95, 0], children=[
            part("Thigh", [0, -0.24, 0], [0.16, 0.26, 0.16], "fabric_worn", k["legs"], mesh="capsule"),
            part("Shin", [0, -0.66, 0], [0.13, 0.26, 0.13], "fabric_worn", k["legs"], mesh="capsule"),
            part("Shoe", [0, -0.91, 0.05], [0.12, 0.08, 0.26], "fabric_worn", k["shoes"]),
        ])

    def arm(side, x):
        return obj("Arm" + side, [x, 0.53, 0], children=[
            part("Upper", [0, -0.15, 0], [0.12, 0.17, 0.12], "fabric_worn", coat, mesh="capsule"),
            part("Fore", [0, -0.43, 0], [0.1, 0.16, 0.1], "fabric_worn", coat, mesh="capsule"),
            part("Hand", [0, -0.63, 0.01], [0.085, 0.1, 0.06], "skin_pale", k["skin"], mesh="sphere"),
        ])

    head = [
        part("Neck", [0, 0.02, 0], [0.09, 0.06, 0.09], "skin_pale", k["skin"], mesh="cylinder"),
        part("Skull", [0, 0.15, 0.01], [0.2, 0.25, 0.22], "skin_pale", k["skin"], mesh="sphere"),
        part("Hair", [0, 0.22, -0.015], [0.215, 0.16, 0.23], "fabric_worn", k["hair"], mesh="sphere"),
        part("EyeL", [-0.045, 0.17, 0.105], [0.025, 0.02, 0.01], "skin_pale", [0.05, 0.04, 0.04], mesh="sphere"),
        part("EyeR", [0.045, 0.17, 0.105], [0.025, 0.02, 0.01], "skin_pale", [0.05, 0.04, 0.04], mesh="sphere"),
    ]
    if k["long"]:
        head.append(part("Tail", [0, 0.05, -0.09], [0.2, 0.26, 0.08], "fabric_worn", k["hair"]))
    if k["hood"]:
        head.append(part("Hood", [0, 0.04, -0.1], [0.24, 0.14, 0.12], "fabric_worn", coat, mesh="sphere"))
    torso = [
        part("Pelvis", [0, 0.02, 0], [0.34, 0.18, 0.2], "fabric_worn", k["legs"]),
        part("Chest", [0, 0.3, 0], [0.38, 0.46, 0.22], "fabric_worn", coat),
        part("Shoulders", [0, 0.5, 0], [0.46, 0.1, 0.22], "fabric_worn", coat, mesh="capsule", rot=[0, 0, 90]),
        obj("Head", [0, 0.58, 0], children=head),
        arm("L", -0.25),
        arm("R", 0.25),
    ]
    if k["long"]:
        torso.insert(1, part("Skirt", [0, -0.2, 0], [0.4, 0.4, 0.25], "fabric_worn", coat))
    return obj(name, pos, [0, yaw, 0], tag=tag, active=active, comps=comps, children=[
        obj("Torso", [0, 0.95, 0], children=torso),
        leg("L", -0.1),
        leg("R", 0.1),
    ] + (children or []))


def walker_parts(speed, controller):
    """What makes a rig walk: its agent, the trigger capsule the waypoints meet, its animator."""
    return [
        {"type": "NavMeshAgent", "speed": speed, "angularSpeed": 300, "acceleration": 6, "radius": 0.3,
         "height": 1.75, "stoppingDistance": 0.15},
        {"type": "CapsuleCollider", "radius": 0.3, "height": 1.75, "center": [0, 0.875, 0], "isTrigger": True},
        {"type": "Animator", "controller": controller},
    ]


# ------------------------------------------------------------------ the grounds ---------------
def lane_lamp(name, at, intensity, flip=False):
    """A lamp post leaning over the lane; its arm reaches towards the lane's middle."""
    side = 1 if flip else -1
    return obj(name, at, children=[
        part("Pole", [0, 1.7, 0], [0.1, 3.4, 0.1], "old_metal", [0.2, 0.2, 0.22], mesh="cylinder"),
        part("Arm", [side * 0.35, 3.35, 0], [0.7, 0.06, 0.06], "old_metal", [0.2, 0.2, 0.22]),
        part("Bulb", [side * 0.65, 3.25, 0], [0.16, 0.16, 0.16], "lamp_bulb", [1.0, 0.8, 0.55], mesh="sphere",
             emission=[1.0, 0.7, 0.4], shadows=False),
        empty("Glow", [side * 0.65, 3.1, 0], comps=[{"type": "Light", "lightType": "Point", "color": [1.0, 0.72, 0.45],
                                                        "intensity": intensity, "range": 10}]),
    ])


def outside():
    """The land beyond the south fence: verge, the lane from the gate, dead trees, a lamp by the
    gate, hills against the sky. Walkable, so the intro's first character can come up the lane
    and the ending's runner can leave by it."""
    trees = []
    for i, (x, z, h, lean) in enumerate([(15, -22, 5.5, 8), (32.5, -29, 6.5, -6), (12, -33, 4.8, 12), (31, -40, 7, 4),
                                         (16.5, -45, 6, -10), (27, -52, 5, 7), (5, -26, 6.2, -4), (38, -30, 5.5, 9)]):
        trees.append(obj(f"DeadTree{i + 1}", [x, 0, z], [0, i * 47 % 360, lean], children=[
            part("Trunk", [0, h / 2, 0], [0.35, h, 0.35], "furniture_wood", [0.2, 0.16, 0.14], mesh="cylinder"),
            part("BranchA", [0.5, h * 0.7, 0], [0.12, 1.8, 0.12], "furniture_wood", [0.2, 0.16, 0.14], mesh="cylinder", rot=[0, 0, -40]),
            part("BranchB", [-0.4, h * 0.82, 0.2], [0.1, 1.4, 0.1], "furniture_wood", [0.2, 0.16, 0.14], mesh="cylinder", rot=[20, 0, 35]),
        ]))
    bushes = [obj(f"Bush{i + 1}", [x, 0, z], [0, i * 71 % 360, 0], children=[
        part("Clump", [0, 0.3, 0], [s, 0.6, s * 0.8], "grass_ground", [0.22, 0.26, 0.16], mesh="sphere"),
        part("Top", [s * 0.15, 0.55, -s * 0.1], [s * 0.6, 0.5, s * 0.55], "grass_ground", [0.25, 0.28, 0.17], mesh="sphere")])
        for i, (x, z, s) in enumerate([(18.3, -19.5, 1.4), (26.8, -19.2, 1.2), (25.8, -31, 1.6), (17.8, -37, 1.3),
                                       (9, -20, 1.5), (34, -22, 1.8)])]
    hills = [part(f"Hill{i + 1}", [x, -2, z], [w, 9, 14], "grass_ground", [0.08, 0.09, 0.1], mesh="sphere")
             for i, (x, z, w) in enumerate([(-10, -75, 60), (40, -80, 70), (90, -40, 40)])]
    return obj("Outside", comps=[{"type": "NavMeshSource"}], children=[
        piece("Verge", [9, -0.15, -43.05], [110, 0.3, 54.1], "grass_ground", tag="Floor", color=[0.55, 0.6, 0.5]),
        part("Lane", [22, 0.012, -43], [5, 0.02, 54], "dirt_ground"),
        part("LaneInside", [22, 0.012, -12], [4, 0.02, 8], "dirt_ground"),
        obj("Sign", [18.6, 0, -17.2], [0, 15, 0], children=[
            part("Pole", [0, 0.8, 0], [0.08, 1.6, 0.08], "furniture_wood", [0.3, 0.24, 0.2]),
            part("Board", [0, 1.45, 0.05], [0.9, 0.4, 0.04], "furniture_wood", [0.42, 0.33, 0.26], rot=[0, 0, -6]),
        ]),
        lane_lamp("GateLamp", [26.3, 0, -19.2], 1.0),
        lane_lamp("LaneLamp1", [18.9, 0, -30], 0.9, flip=True),
        lane_lamp("LaneLamp2", [25.2, 0, -43], 0.8),
    ] + trees + bushes + hills)


# ------------------------------------------------------------------ the intro -----------------
FIRST_START, FIRST_MARK = [22, 0, -24.5], [22, 0, -12.4]
SECOND_START, SECOND_MARK = [13.5, 0, -10.5], [4.2, 0, -4.6]
THIRD_START, PORCH_MARK, HALL_MARK = [8.4, 0, -11.5], [8, 0.15, -1.25], [8, 0, 2.9]


def intro(sky):
    """StartThings: the opening shot, then three set-ups, each a camera and a character.

    The opening crane hands over (StartGameCameraScript) to `Cinematic`, whose timeline (clips
    intro_shot1..3 on its animator) calls the director's operations in order, while the
    characters walk on the navigation mesh and react to their waypoint volumes."""
    first = humanoid("Character", 1, FIRST_START, 0, walker_parts(1.35, "character") + [
        {"type": "CharacterAIScript", "player": "StartThings/Cinematic/Marks/FirstMark",
         "anim": "StartThings/Cinematic/Character", "GateAnim": "House/Yard/Gate",
         "OhNoText": "IntroCanvas/OhNoText"}])
    second = humanoid("SecondCharacter", 2, SECOND_START, -58, walker_parts(1.25, "character") + [
        {"type": "SecondCharacterAIScript", "Target": "StartThings/Cinematic/Marks/SecondMark",
         "anim": "StartThings/Cinematic/SecondCharacter", "OhNoText": "IntroCanvas/OhNoText"}], active=False)
    third = humanoid("ThirdCharacter", 3, THIRD_START, 0, walker_parts(1.3, "character") + [
        {"type": "ThirdCharacterAIScript",
         "Target": ["StartThings/Cinematic/Marks/PorchMark", "StartThings/Cinematic/Marks/HallMark"],
         "anim": "StartThings/Cinematic/ThirdCharacter", "DoorAnim": "StartDoor",
         "audioSource": "StartThings/Cinematic/IntroSound"}], active=False)
    cinematic = obj("Cinematic", active=False, comps=[
        {"type": "Animator", "controller": "intro_timeline"},
        {"type": "AnimationScript", "Character": "StartThings/Cinematic/Character",
         "SecondCharacter": "StartThings/Cinematic/SecondCharacter", "ThirdCharacter": "StartThings/Cinematic/ThirdCharacter",
         "SecondCamera": "StartThings/Cinematic/SecondCamera", "ThirdCamera": "StartThings/Cinematic/ThirdCamera",
         "FirstFadeEnd": "IntroCanvas/FirstFadeEnd", "SecondFadePanel": "IntroCanvas/SecondFadePanel",
         "ThirdFadePanel": "IntroCanvas/ThirdFadePanel", "FourthFadePanel": "IntroCanvas/FourthFadePanel",
         "FifthFadePanel": "IntroCanvas/FifthFadePanel", "audioSound": "StartThings/Cinematic/IntroSound"},
    ], children=[
        camera("FirstCamera", SHOTS["FirstCamera"][0][1], SHOTS["FirstCamera"][0][2], 1, sky, comps=[{"type": "AudioListener"}]),
        camera("SecondCamera", SHOTS["SecondCamera"][0][1], SHOTS["SecondCamera"][0][2], 2, sky, active=False),
        camera("ThirdCamera", SHOTS["ThirdCamera"][0][1], SHOTS["ThirdCamera"][0][2], 3, sky, active=False),
        first, second, third,
        obj("Marks", children=[empty("FirstMark", FIRST_MARK), empty("SecondMark", SECOND_MARK),
                               empty("PorchMark", PORCH_MARK), empty("HallMark", HALL_MARK)]),
        obj("WayPoints", children=[
            trigger("FirstWayPoint", [22, 1, -13.1], [4, 2, 0.6], "WayPoint1"),
            trigger("SecondWayPoint", [4.5, 1, -5.0], [1.6, 2, 1.2], "WayPoint2"),
            trigger("PorchWayPoint", [8, 1.15, -1.55], [1.4, 2, 0.4], "WayPoint2"),
            trigger("HallWayPoint", [8, 1, 2.2], [1.6, 2, 0.5], "WayPoint3"),
        ]),
        empty("IntroSound", [8, 1.5, -3], comps=[audio("music_tension", spatial=0, volume=0.8, loop=True)]),
    ])
    opening = obj("OpeningShot", comps=[
        {"type": "Animator", "controller": "intro_opening"},
        {"type": "StartGameCameraScript", "Camera": "StartThings/OpeningShot/OpeningCamera",
         "Player": "StartThings/Cinematic", "Canvas": "IntroCanvas"},
    ], children=[
        camera("OpeningCamera", OPENING[0][1], OPENING[0][2], 4, sky, fov=50, comps=[{"type": "AudioListener"}]),
        obj("Title", comps=[{"type": "Canvas", "sortingOrder": 25}, rect([0, 0], [1, 1])], children=[
            fade("FromBlack", 1, 0, 2.0, active=True),
            # In after the picture, out again before it goes dark.
            ui("TitlesOut", [0, 0], [1, 1], comps=[{"type": "CanvasGroup", "alpha": 1},
                                                    {"type": "ScreenFade", "From": 1, "To": 0, "Duration": 1.0, "Delay": 3.9}],
               children=[ui("Titles", [0, 0], [1, 1], comps=[{"type": "CanvasGroup", "alpha": 0},
                                                               {"type": "ScreenFade", "From": 0, "To": 1, "Duration": 1.5, "Delay": 0.8}],
                            children=[label("Name", "BELZORA", [0, 120], [1400, 220], font=150, color=BLOOD, bold=True),
                                      label("Line", "Nobody leaves her house.", [0, -20], [1400, 80], font=46)])]),
            fade("ToBlack", 0, 1, 0.8, delay=OPENING[-1][0] - 0.6, active=True),
        ]),
    ])
    return obj("StartThings", active=False, children=[opening, cinematic])


def intro_canvas():
    """The intro's texts and fade panels (shown with the first set-up) and, on a canvas of its
    own, the skip button and the loading screen that takes over at the end."""
    canvas = obj("IntroCanvas", active=False, comps=[{"type": "Canvas", "sortingOrder": 20}, rect([0, 0], [1, 1])], children=[
        fade("FirstFadeIn", 1, 0, 1.2, active=True),
        ui("OhNoText", [0.5, 0], [0.5, 0], [0, 170], [900, 110], active=False, comps=[
            {"type": "RawImage", "texture": "roundrect", "color": [0, 0, 0, 0.55], "raycastTarget": False}], children=[
            ui("Line", [0, 0], [1, 1], comps=[{"type": "Text", "text": "Oh no... the gate!", "fontSize": 54, "color": INK}])]),
        fade("FirstFadeEnd", 0, 1, 1.0),
        fade("SecondFadePanel", 1, 0, 1.3),
        fade("ThirdFadePanel", 0, 1, 1.0),
        fade("FourthFadePanel", 1, 0, 1.3),
        ui("FifthFadePanel", [0, 0], [1, 1], active=False, comps=[
            {"type": "CanvasGroup", "alpha": 0, "blocksRaycasts": False},
            {"type": "ScreenFade", "From": 0, "To": 1, "Duration": 2.5}], children=[
            ui("Dark", [0, 0], [1, 1], comps=[{"type": "Image", "color": [0, 0, 0, 0.5], "raycastTarget": False}]),
            ui("Caption", [0.5, 0], [0.5, 0], [0, 170], [1000, 100], comps=[
                {"type": "RawImage", "texture": "roundrect", "color": [0, 0, 0, 0.5], "raycastTarget": False}], children=[
                ui("Line", [0, 0], [1, 1], comps=[{"type": "Text", "text": "She has been waiting for them.", "fontSize": 46, "color": INK}])]),
        ]),
    ])
    # The phone's back key (Escape, the gamepad's Back) skips the intro while Skip is shown.
    overlay = obj("IntroOverlay", comps=[{"type": "Canvas", "sortingOrder": 40, "scaleMode": "Expand", "matchWidthOrHeight": 1.0},
                                         rect([0, 0], [1, 1]),
                                         {"type": "FocusScope", "navigate": False, "backButton": "IntroOverlay/SkipButton"}], children=[
        # Skipping hides the button; its loading tie then brings up the loading screen.
        ui("SkipButton", [1, 0], [1, 0], [-190, 120], [280, 140], active=False, comps=[
            {"type": "RawImage", "texture": "roundrect", "color": [0.1, 0.03, 0.03, 0.75]},
            {"type": "Button", "onClick": [{"target": "IntroOverlay/SkipButton", "call": "GameObject.SetActive", "arg": False}]},
            {"type": "KeyBinding", "keys": ["gamepad_start", "space"]},
            {"type": "LoadingToggleScript", "Loading": "IntroOverlay/Loading"}], children=[
            ui("Label", [0, 0], [1, 1], comps=[{"type": "Text", "text": "Skip", "fontSize": 72, "color": INK}])]),
        loading_screen(),
    ])
    return [canvas, overlay]


def loading_screen():
    """Shown when the third character is in (or on skip): fades in over the closing door and
    loads the game-play scene."""
    return ui("Loading", [0, 0], [1, 1], active=False, comps=[
        {"type": "CanvasGroup", "alpha": 0},
        {"type": "ScreenFade", "From": 0, "To": 1, "Duration": 1.4},
        {"type": "loadingManager", "LoadingTime": 3.5, "loadingSlider": "IntroOverlay/Loading/Bar", "NextScen": "GamePlay",
         "IsNextPanel": False, "showInterstitalAd": False},
        {"type": "AudioSource", "clip": "door_close", "playOnAwake": True, "spatialBlend": 0, "volume": 0.9}], children=[
        ui("Back", [0, 0], [1, 1], comps=[{"type": "Image", "color": [0.015, 0.01, 0.012, 1]}]),
        label("Text", "Loading...", [0, -40], [900, 100], font=72),
        # A clear picture on the bar's object is what gets the slider drawn.
        ui("Bar", [0.5, 0.5], [0.5, 0.5], [0, -140], [900, 28], comps=[
            {"type": "Image", "color": [0, 0, 0, 0], "raycastTarget": False}, {"type": "Slider", "interactable": False}]),
    ])


# ------------------------------------------------------------------ the endings ---------------
def ending_car():
    """The car ending: the escape car comes out of the garage, through the gate and off along
    the lane with its lights on."""
    body = [0.5, 0.15, 0.12]
    wheels = [part(n, [x, 0.32, z], [0.64, 0.125, 0.64], None, [0.08, 0.08, 0.08], mesh="cylinder", rot=[0, 0, 90])
              for n, x, z in [("WheelFL", 0.9, 1.3), ("WheelFR", -0.9, 1.3), ("WheelRL", 0.9, -1.3), ("WheelRR", -0.9, -1.3)]]
    car = obj("EndCar", [21.5, 0.05, -2.2], [0, 180, 0], layer=2, comps=[
        {"type": "BoxCollider", "center": [0, 0.8, 0], "size": [1.9, 1.5, 4.3], "isTrigger": True},
        {"type": "Animator", "controller": "end_car"},
        {"type": "EndGameCarScript", "x": 0, "y": 0, "z": 0.05, "EndGameAnimation": "EndThings/CarENDGame/EndCar"},
        audio("engine", spatial=1, volume=0.9, loop=True, play=True, maxd=40),
    ], children=[
        part("Body", [0, 0.65, 0], [1.8, 0.7, 4.2], "rusty_metal", body),
        part("Cabin", [0, 1.25, -0.3], [1.6, 0.6, 2], None, [0.1, 0.12, 0.16]),
        part("Roof", [0, 1.57, -0.3], [1.62, 0.05, 1.9], None, [0.55, 0.17, 0.14]),
        obj("CarFront", [0, 1.02, 1.5], tag="CarFront", layer=2, comps=[
            {"type": "MeshRenderer", "mesh": "box", "texture": "noise", "color": r([v * 1.8 for v in body])},
            {"type": "BoxCollider", "isTrigger": True}], scale=[1.7, 0.06, 1.1]),
        part("LampL", [0.6, 0.72, 2.11], [0.28, 0.14, 0.03], "lamp_bulb", emission=[1.0, 0.92, 0.75]),
        part("LampR", [-0.6, 0.72, 2.11], [0.28, 0.14, 0.03], "lamp_bulb", emission=[1.0, 0.92, 0.75]),
        part("TailL", [0.65, 0.75, -2.11], [0.25, 0.1, 0.03], "lamp_bulb", [0.6, 0.05, 0.05], emission=[0.9, 0.05, 0.03]),
        part("TailR", [-0.65, 0.75, -2.11], [0.25, 0.1, 0.03], "lamp_bulb", [0.6, 0.05, 0.05], emission=[0.9, 0.05, 0.03]),
        empty("Headlights", [0, 0.8, 2.3], rot=[6, 0, 0], comps=[
            {"type": "Light", "lightType": "Spot", "color": [1.0, 0.92, 0.78], "intensity": 2.2, "range": 26, "spotAngle": 60}]),
    ] + wheels)
    return obj("CarENDGame", active=False, children=[
        car,
        trigger("EndGameMark", [22, 1, -36], [8, 2, 1], "EndGame"),
    ])


def ending_run():
    """The on-foot ending: out of the main door, across the yard, through the gate and away."""
    avatar = humanoid("Avatar", 1, [8, 0.15, -0.9], 180, walker_parts(4.2, "end_runner") + [
        {"type": "EndPlayerRunScript", "Target": "EndThings/PlayerEndGame/RunTarget", "Anim": "EndThings/PlayerEndGame/Avatar"}])
    avatar["components"][0]["acceleration"] = 10
    return obj("PlayerEndGame", active=False, children=[
        avatar,
        empty("RunTarget", [22.5, 0, -50]),
        trigger("RunStart", [8, 1.15, -0.9], [1.6, 2, 1.2], "WayPoint1"),
        trigger("RunAway", [22, 1, -18.5], [8, 2, 1], "WayPoint2"),
    ])


END_CAMERA = [29.2, 1.65, -24.0]
MAIN_MENU = 1   # the main menu's build index is fixed


def next_mission_index():
    """Build index of the scene the end panel's next-mission button opens: the intro at dusk
    when the build list has it, else the ending scene (which plays the intro as well once the
    button has marked a new run due). Read from the build list, so moving scenes in it shows up
    as these files being out of date."""
    with open(os.path.join(SCENES, "build.json")) as f:
        build = json.load(f)
    for name in ("modeling_house 2", "modeling_house"):
        if name in build:
            return build.index(name)
    raise SystemExit("house_scenes: neither house scene is in assets/scenes/build.json")


def end_things(sky):
    return obj("EndThings", active=False, children=[
        camera("EndCamera", END_CAMERA, [22, 1.3, -16], 4, sky, comps=[
            {"type": "AudioListener"},
            {"type": "Animator", "controller": "end_camera"},
            {"type": "CameraFollowScript", "Targets": ["EndThings/CarENDGame/EndCar", "EndThings/PlayerEndGame/Avatar"],
             "Offset": [0, 0.9, 0], "Sharpness": 2.5},
            {"type": "EndCameraScript", "EndPanel": "EndCanvas/EndPanel"}]),
        ending_car(),
        ending_run(),
    ])


def end_canvas():
    """The end panel: what was escaped, what is left to do, and the way on. Its own
    EndGameCarScript (not driving: no distance) picks the messages and leads on."""
    texts = [
        ("CarText", "You got away in her car!", "CarNext", "Next: find another way out, through the main door."),
        ("DoorText", "You got out through the front door!", "DoorNext", "Next: get her old car running and drive out."),
    ]
    children = [ui("Shade", [0, 0], [1, 1], comps=[{"type": "Image", "color": [0, 0, 0, 0.55]}]),
                label("Title", "ESCAPED", [0, 300], [1200, 160], font=110, color=BLOOD, bold=True)]
    for end, end_text, nxt, next_text in texts:
        children.append(label(end, end_text, [0, 160], [1700, 100], font=72))
        children.append(label(nxt, next_text, [0, 10], [1500, 180], font=72, color=[0.8, 0.76, 0.7, 1]))
    target = "EndCanvas/EndPanel"
    children += [
        button("NextButton", "Next Mission", [-270, -230],
               [{"target": target, "call": "EndGameCarScript.NavigateTo", "arg": next_mission_index()}]),
        button("MenuButton", "Main Menu", [270, -230], [{"target": target, "call": "EndGameCarScript.NavigateTo", "arg": MAIN_MENU}]),
    ]
    panel = ui("EndPanel", [0, 0], [1, 1], active=False, comps=[
        {"type": "CanvasGroup", "alpha": 0},
        # The keyboard and gamepad reach the two buttons too (arrows or stick, then A or Return).
        {"type": "FocusScope", "navigate": True, "firstSelected": f"{target}/MenuButton", "backButton": f"{target}/MenuButton"},
        {"type": "ScreenFade", "From": 0, "To": 1, "Duration": 1.2},
        {"type": "EndGameCarScript", "endText": [f"{target}/CarText", f"{target}/DoorText"],
         "nextmissionText": [f"{target}/CarNext", f"{target}/DoorNext"]}], children=children)
    return obj("EndCanvas", comps=[{"type": "Canvas", "sortingOrder": 30, "scaleMode": "Expand", "matchWidthOrHeight": 1.0},
                                   rect([0, 0], [1, 1])], children=[
        fade("FromBlack", 1, 0, 1.6, active=True),
        panel,
    ])


# ------------------------------------------------------------------ the front door ------------
def start_door():
    """The door the intro's third character walks through: it opens on its own and shuts
    behind. It stands in for the house's locked main door while the intro plays."""
    return obj("StartDoor", [8, 0, 0], comps=[
        {"type": "Animator", "controller": "front_door"},
        audio("door_creak_open", spatial=1, volume=1.0, maxd=25),
        {"type": "NavMeshSource", "ignore": True},
    ], children=[
        obj("Hinge", [-0.64, 0, 0], children=[
            part("Leaf", [0.64, 1.1, 0], [1.28, 2.2, 0.1], "furniture_wood", [0.2, 0.11, 0.07]),
            part("PanelTop", [0.64, 1.62, -0.055], [0.9, 0.7, 0.02], "furniture_wood", [0.14, 0.08, 0.05]),
            part("PanelLow", [0.64, 0.58, -0.055], [0.9, 0.7, 0.02], "furniture_wood", [0.14, 0.08, 0.05]),
            part("Knocker", [0.64, 1.35, -0.07], [0.14, 0.14, 0.03], "rusty_metal", mesh="cylinder", rot=[90, 0, 0]),
            part("Knob", [1.12, 1.0, -0.08], [0.07, 0.07, 0.07], "old_metal", mesh="sphere"),
        ]),
    ])


# ------------------------------------------------------------------ the scenes ----------------
def scene(name, look_):
    sky = look_["sky"]
    check = obj("StartandEndCheck", comps=[{
        "type": "StartandEndCheck", "StartThings": "StartThings", "EndThings": "EndThings",
        "EndCamera": "EndThings/EndCamera", "StartDoor": "StartDoor", "EndDoor": "House/Ground/Hall/MainDoor",
        "CarENDGame": "EndThings/CarENDGame", "PlayerEndGame": "EndThings/PlayerEndGame",
        "SkipButton": "IntroOverlay/SkipButton", "EndSiund": "EndSiund", "Loading": "IntroOverlay/Loading"}])
    lights = [empty(li["name"], li["at"], rot=li["rot"], comps=[
        {"type": "Light", **{k: r(v) if not isinstance(v, (str, bool)) else v for k, v in li.items()
                              if k not in ("name", "at", "rot")}}]) for li in look_["lights"]]
    objects = [
        check,
        obj("House", prefab="House"),
        outside(),
        *lights,
        start_door(),
        intro(sky),
        end_things(sky),
        *intro_canvas(),
        end_canvas(),
        empty("EndSiund", [8, 2, -8], comps=[audio("ambience", spatial=0, volume=0.55, loop=True, play=True)]),
    ]
    settings = {"include": "house/settings.json",
                # The intro walks in through the main door: the bake leaves the house's locked
                # door out (the intro's own door stands there, and the house door is hidden).
                "navmesh": {"ignore": ["House/Ground/Hall/MainDoor"]},
                "render": look_["render"]}
    return {"name": name, "settings": settings, "objects": objects}


# ------------------------------------------------------------------ the clips -----------------
# Camera moves: (time, position, look-at) keys per camera; the events of the timeline.
OPENING = [(0.0, [31, 10.5, -40], [12, 3, 2]), (3.2, [26, 5.5, -33], [16, 2.5, -4]), (5.6, [23.5, 2.2, -29], [21, 1.2, -14])]
SHOTS = {
    "FirstCamera": [(0.0, [20.2, 1.6, -8.6], [22, 1.1, -18]), (13.5, [20.6, 1.5, -9.6], [22, 1.2, -16])],
    "SecondCamera": [(0.0, [14.5, 1.8, -13.5], [6, 1.1, -5]), (11.0, [12.8, 1.7, -11.8], [4.5, 1.2, -4.5])],
    "ThirdCamera": [(0.0, [9.6, 1.5, -9.5], [8, 1.4, 0]), (16.0, [8.8, 1.55, -6.2], [8, 1.35, 0])],
}
# Shot 1: the first character reaches its mark about 9.2 s in (12 m at 1.35 m/s), the gate shuts.
SHOT1 = (13.5, [(10.8, "CharacterRotateFunction"), (13.5, "SecondFadeFunction")])
# Shot 2: the second character stands at its mark about 8 s in.
SHOT2 = (11.0, [(9.0, "ThirdFadeFunction"), (11.0, "FourthFadeFunction")])
# Shot 3: at the porch about 8 s in, the door opens 1 s later and stands open at 10.5 s.
SHOT3 = (16.0, [(10.9, "DoorAttachFunction"), (11.4, "FifthFadeFunction")])


def camera_track(path, keys):
    return {"path": path,
            "position": [[t] + r(p) for t, p, _ in keys],
            "rotation": [[t] + look(p, at) for t, p, at in keys]}


def clips():
    out = {}
    out["intro_opening.anim"] = {"length": OPENING[-1][0] + 0.4, "loop": False,
                                 "tracks": [camera_track("OpeningCamera", OPENING)],
                                 "events": [{"time": OPENING[-1][0] + 0.4, "function": "GameStartFunction"}]}
    out["intro_opening.controller"] = {"parameters": {}, "defaultState": "Crane",
                                       "states": [{"name": "Crane", "clip": "intro_opening"}], "transitions": []}
    for i, (cam, (length, events)) in enumerate(zip(SHOTS, (SHOT1, SHOT2, SHOT3)), start=1):
        out[f"intro_shot{i}.anim"] = {"length": length, "loop": False, "tracks": [camera_track(cam, SHOTS[cam])],
                                      "events": [{"time": t, "function": f} for t, f in events]}
    out["intro_timeline.controller"] = {
        "parameters": {}, "defaultState": "Shot1",
        "states": [{"name": f"Shot{i}", "clip": f"intro_shot{i}"} for i in (1, 2, 3)],
        "transitions": [{"from": "Shot1", "to": "Shot2", "exitTime": 1.0}, {"from": "Shot2", "to": "Shot3", "exitTime": 1.0}]}
    # The front door: creaks open on its own, slams behind.
    out["front_door_open.anim"] = {"length": 1.6, "loop": False,
                                   "tracks": [{"path": "Hinge", "rotation": [[0, 0, 0, 0], [0.3, 0, -8, 0], [1.0, 0, -70, 0], [1.6, 0, -92, 0]]}],
                                   "events": [{"time": 0.0, "function": "play"}]}
    out["front_door_close.anim"] = {"length": 0.5, "loop": False,
                                    "tracks": [{"path": "Hinge", "rotation": [[0, 0, -92, 0], [0.25, 0, -40, 0], [0.42, 0, 0, 0], [0.5, 0, 1.5, 0]]}]}
    out["front_door.controller"] = {
        "parameters": {"DoorOpen": False, "DoorClose": False}, "defaultState": "Closed",
        "states": [{"name": "Closed", "clip": "hinge_closed"}, {"name": "Opening", "clip": "front_door_open"},
                   {"name": "Closing", "clip": "front_door_close"}],
        "transitions": [{"from": "Opening", "to": "Closing", "when": ["DoorClose"]},
                        {"from": "Closed", "to": "Opening", "when": ["DoorOpen", "!DoorClose"]}]}
    # The ending's runner sets off at the door and sprints once out of the grounds; the ending
    # car's wheels keep turning past its mark, where it only changes state.
    out["end_runner.controller"] = {
        "parameters": {"Move": False, "EndGame": False}, "defaultState": "Idle",
        "states": [{"name": "Idle", "clip": "humanoid_idle"}, {"name": "Run", "clip": "humanoid_run", "speed": 0.85},
                   {"name": "Sprint", "clip": "humanoid_run", "speed": 1.25}],
        "transitions": [{"from": "*", "to": "Sprint", "when": ["Move", "EndGame"], "duration": 0.3},
                        {"from": "*", "to": "Run", "when": ["Move", "!EndGame"], "duration": 0.2},
                        {"from": "*", "to": "Idle", "when": ["!Move"], "duration": 0.2}]}
    out["end_car.controller"] = {
        "parameters": {"Move": False, "EndGame": False}, "defaultState": "Still",
        "states": [{"name": "Still", "clip": "car_still"}, {"name": "Drive", "clip": "car_drive"},
                   {"name": "Cruise", "clip": "car_drive"}],
        "transitions": [{"from": "*", "to": "Cruise", "when": ["EndGame"]},
                        {"from": "Still", "to": "Drive", "when": ["Move", "!EndGame"]},
                        {"from": "Drive", "to": "Still", "when": ["!Move", "!EndGame"]}]}
    # The ending camera: holds on the gate while the escape comes out, then follows it down
    # the lane; the end panel comes up as it goes.
    lane = [(0.0, END_CAMERA, [21, 1.2, -15]), (5.0, END_CAMERA, [21.5, 1.1, -18]),
            (8.0, [29.0, 1.7, -24.5], [21.5, 1.0, -26]), (11.0, [28.8, 1.8, -25.0], [21.5, 1.0, -35]),
            (13.0, [28.6, 1.9, -25.5], [21.5, 1.0, -42])]
    out["end_camera.anim"] = {"length": 13.0, "loop": False, "tracks": [camera_track("", lane)],
                              "events": [{"time": 11.5, "function": "EndGamePanel"}]}
    out["end_camera.controller"] = {"parameters": {}, "defaultState": "Lane",
                                    "states": [{"name": "Lane", "clip": "end_camera"}], "transitions": []}
    return out


def outputs():
    files = {os.path.join(SCENES, "modeling_house 2.json"): scene("modeling_house 2", DUSK),
             os.path.join(SCENES, "modeling_house.json"): scene("modeling_house", NIGHT)}
    for name, data in clips().items():
        files[os.path.join(ANIMATIONS, name + ".json")] = data
    return files


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--check", action="store_true", help="fail when the committed files are out of date")
    args = ap.parse_args(argv)
    stale = []
    for path, data in outputs().items():
        text = dumps(data) + "\n"
        if args.check:
            try:
                with open(path) as f:
                    same = f.read() == text
            except OSError:
                same = False
            if not same:
                stale.append(os.path.relpath(path, ROOT))
        else:
            write(path, data)
    if stale:
        for s in stale:
            print(f"house scenes out of date: {s} (run python3 tools/house_scenes.py)", file=sys.stderr)
        return 1
    if args.check:
        print("house scenes match tools/house_scenes.py")
    return 0


if __name__ == "__main__":
    sys.exit(main())
