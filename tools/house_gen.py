#!/usr/bin/env python3
"""Writes the house: the templates in assets/prefabs/ (House, Door, Window, Bed, DrawerChest,
Cupboard, Lamp, ElevatorCar, PlayerRig, HUD) and the walk-test scene assets/scenes/House.json.

    python3 tools/house_gen.py [OUT_DIR]      (default: the repository's assets/)

The files are generated: edit this program, not them. tools/check_house.sh regenerates into a
temporary folder and fails when the committed files differ.

Units are metres. The footprint is x 0..16, z 0..12 (south wall at z = 0, the main door in it).
Levels: basement -3.2, ground 0, first 3.2, attic 6.6, roof slab 9.4. Floor slabs are 0.2 thick
below their level; walls 0.2 thick.
"""
import json
import math
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# ---------------------------------------------------------------- levels and stairs --------
B, G, F1, A, ROOF = -3.2, 0.0, 3.2, 6.6, 9.4
SLAB = 0.2
WALL = 0.2
W, D = 16.0, 12.0
# Lane 1: ground -> first rising north. Lane 0 beside it: ground -> basement descending south.
# Flights never lie over one another: the navigation bake joins stacked flights badly.
L1 = (10.5, 11.9)
L0 = (8.8, 10.3)
# Lane 2: first -> attic rising south, beside lane 1.
L2 = (8.7, 10.3)
RISE, TREAD = 0.2, 0.25
# Elevator shaft (inside) and its floor points (car origin = the car's floor top).
SHAFT = (13.5, 15.5, 9.0, 11.2)
CAR_AT = (14.5, 0.0, 10.1)


def r(v):
    """Rounded numbers keep the files short and stable."""
    if isinstance(v, (list, tuple)):
        return [r(x) for x in v]
    f = round(float(v), 4)
    return int(f) if f == int(f) else f


def obj(name, pos=None, rot=None, scale=None, tag=None, layer=None, active=None, comps=None, children=None, prefab=None):
    o = {"name": name}
    if prefab:
        o["prefab"] = prefab
    if tag:
        o["tag"] = tag
    if layer is not None:
        o["layer"] = layer
    if active is not None:
        o["active"] = active
    if pos is not None:
        o["position"] = r(pos)
    if rot is not None and any(abs(x) > 1e-9 for x in rot):
        o["rotation"] = r(rot)
    if scale is not None:
        o["scale"] = r(scale)
    if comps:
        o["components"] = comps
    if children:
        o["children"] = children
    return o


def renderer(mat=None, mesh="box", color=None, emission=None, shadows=True):
    c = {"type": "MeshRenderer", "mesh": mesh}
    if mat:
        c["material"] = mat
    if color:
        c["color"] = r(color)
    if emission:
        c["emission"] = r(emission)
    if not shadows:
        c["castShadows"] = False
    return c


def collider(trigger=False, center=None, size=None):
    c = {"type": "BoxCollider"}
    if center:
        c["center"] = r(center)
    if size:
        c["size"] = r(size)
    if trigger:
        c["isTrigger"] = True
    return c


def box(name, lo, hi, mat, solid=True, tag=None, shadows=True, color=None, mesh="box", rot=None, emission=None):
    """An axis-aligned piece from corner lo to corner hi."""
    c = [(lo[i] + hi[i]) / 2 for i in range(3)]
    s = [abs(hi[i] - lo[i]) for i in range(3)]
    comps = [renderer(mat, mesh, color, emission, shadows)]
    if solid:
        comps.append(collider())
    return obj(name, c, rot, s, tag=tag, comps=comps)


def piece(name, center, size, mat, solid=True, tag=None, rot=None, mesh="box", color=None, emission=None, shadows=True):
    comps = [renderer(mat, mesh, color, emission, shadows)]
    if solid:
        comps.append(collider())
    return obj(name, center, rot, size, tag=tag, comps=comps)


def hidden(o):
    """States that the game shows later start hidden."""
    o["active"] = False
    return o


def empty(name, pos, tag=None, rot=None, comps=None, children=None, active=None):
    return obj(name, pos, rot, tag=tag, comps=comps, children=children, active=active)


def trigger(name, center, size, tag):
    return obj(name, center, None, None, tag=tag, layer=2, comps=[collider(True, None, size)])


def audio(clip, spatial=1.0, volume=1.0, loop=False, play=False, maxd=18):
    c = {"type": "AudioSource", "clip": clip, "spatialBlend": spatial, "volume": volume, "maxDistance": maxd}
    if loop:
        c["loop"] = True
    if play:
        c["playOnAwake"] = True
    return c


# ---------------------------------------------------------------- geometry helpers ---------
def wall_x(name, x0, x1, z, y0, h, mat, openings=(), t=WALL, solid=True):
    """A wall along x at z (centre line) from x0 to x1. openings: (x_start, x_end, top)."""
    out = []
    cuts = sorted(openings)
    x = x0
    k = 0
    for (a, b, top) in cuts:
        if a > x + 1e-6:
            out.append(box(f"{name}_{k}", (x, y0, z - t / 2), (a, y0 + h, z + t / 2), mat, solid=solid))
            k += 1
        if top < h - 1e-6:
            out.append(box(f"{name}_{k}", (a, y0 + top, z - t / 2), (b, y0 + h, z + t / 2), mat, solid=solid))
            k += 1
        x = b
    if x1 > x + 1e-6:
        out.append(box(f"{name}_{k}", (x, y0, z - t / 2), (x1, y0 + h, z + t / 2), mat, solid=solid))
    return out


def wall_z(name, z0, z1, x, y0, h, mat, openings=(), t=WALL, solid=True):
    out = []
    z = z0
    k = 0
    for (a, b, top) in sorted(openings):
        if a > z + 1e-6:
            out.append(box(f"{name}_{k}", (x - t / 2, y0, z), (x + t / 2, y0 + h, a), mat, solid=solid))
            k += 1
        if top < h - 1e-6:
            out.append(box(f"{name}_{k}", (x - t / 2, y0 + top, a), (x + t / 2, y0 + h, b), mat, solid=solid))
            k += 1
        z = b
    if z1 > z + 1e-6:
        out.append(box(f"{name}_{k}", (x - t / 2, y0, z), (x + t / 2, y0 + h, z1), mat, solid=solid))
    return out


def slab(name, y, rect, holes, mat, tag="Floor", thickness=SLAB, shadows=False, solid=True):
    """A floor slab over rect (x0, x1, z0, z1) with rectangular holes, as few boxes as a grid cut
    along the hole edges gives (cells merged along x)."""
    x0, x1, z0, z1 = rect
    xs = sorted({x0, x1} | {h[0] for h in holes} | {h[1] for h in holes})
    zs = sorted({z0, z1} | {h[2] for h in holes} | {h[3] for h in holes})
    xs = [v for v in xs if x0 <= v <= x1]
    zs = [v for v in zs if z0 <= v <= z1]
    out = []
    k = 0
    for j in range(len(zs) - 1):
        za, zb = zs[j], zs[j + 1]
        run = None
        for i in range(len(xs) - 1):
            xa, xb = xs[i], xs[i + 1]
            cx, cz = (xa + xb) / 2, (za + zb) / 2
            inside = any(h[0] < cx < h[1] and h[2] < cz < h[3] for h in holes)
            if not inside:
                run = (run[0], xb) if run else (xa, xb)
            if (inside or i == len(xs) - 2) and run:
                out.append(box(f"{name}_{k}", (run[0], y - thickness, za), (run[1], y, zb), mat, solid=solid, tag=tag, shadows=shadows))
                k += 1
                run = None
    return out


def flight(name, x0, x1, z_start, direction, y_start, steps, mat, down=False, solid_to=None):
    """Straight stairs of `steps` steps (RISE x TREAD) from z_start along `direction` (+1 north,
    -1 south), rising from y_start (falling when `down`). The steps are only seen; what is walked
    on is an unseen ramp along their edges, so the player glides up and the navigation bake sees
    one even slope (steps cut it into pieces it cannot join)."""
    out = []
    for k in range(steps):
        za = z_start + direction * k * TREAD
        zb = za + direction * TREAD
        top = y_start - (k + 1) * RISE if down else y_start + (k + 1) * RISE
        bottom = solid_to if solid_to is not None else top - RISE
        if top - bottom < 1e-6:
            continue   # the last step of a flight down is the floor itself
        out.append(box(f"{name}_{k:02d}", (x0, bottom, min(za, zb)), (x1, top, max(za, zb)), mat, solid=False))
    run = steps * TREAD
    rise = steps * RISE * (-1 if down else 1)
    z_end = z_start + direction * run
    y_end = y_start + rise
    # Angle of the slope about +x: positive turns +z down, so a rise towards +z is negative.
    slope = math.atan2(rise, run)
    ang = -slope if direction > 0 else slope
    length = math.hypot(run, rise)
    t = 0.1
    mid = [(x0 + x1) / 2, (y_start + y_end) / 2, (z_start + z_end) / 2]
    normal = [0, math.cos(ang), math.sin(ang)]
    centre = [mid[0], mid[1] - normal[1] * t / 2, mid[2] - normal[2] * t / 2]
    out.append(obj(f"{name}Ramp", centre, [math.degrees(ang), 0, 0], [x1 - x0, t, length], tag="Floor", comps=[collider()]))
    return out


# ---------------------------------------------------------------- templates ---------------
def door_template():
    """A room door, 1.0 x 2.1. Its origin is on the hinge line at the floor, the panel runs along
    local +x, so a Left swing (-90) opens towards local +z and a Right swing towards -z. The
    collider blocks the player; the NavMeshSource marker keeps it out of the navigation bake."""
    return obj("Door", comps=[
        {"type": "DoorRotationLite", "PivotPosition": "CorrectlyPositioned"},
        {"type": "DoorAudioSourceScript", "DoorOpenSound": "Door/OpenSound", "DoorCloseSound": "Door/CloseSound"},
        collider(False, [0.5, 1.05, 0], [1.0, 2.1, 0.07]),
        {"type": "NavMeshSource", "ignore": True},
    ], children=[
        piece("Panel", [0.5, 1.05, 0], [0.98, 2.08, 0.06], "furniture_wood", solid=False),
        piece("PanelTop", [0.5, 1.55, 0], [0.7, 0.7, 0.075], "furniture_wood", solid=False, color=[0.75, 0.7, 0.65]),
        piece("PanelBottom", [0.5, 0.55, 0], [0.7, 0.75, 0.075], "furniture_wood", solid=False, color=[0.75, 0.7, 0.65]),
        piece("Knob", [0.88, 1.0, 0], [0.07, 0.07, 0.16], "old_metal", solid=False, mesh="sphere"),
        empty("OpenSound", [0.5, 1.2, 0], comps=[audio("door_creak_open")]),
        empty("CloseSound", [0.5, 1.2, 0], comps=[audio("door_close")]),
    ])


def window_template():
    """A window 1.2 wide, 1.3 tall, in a wall's plane; its origin at the sill's centre. Glass and
    frame block the way. Climbable windows add the two sides (see climb_window)."""
    fw = "furniture_wood"
    return obj("Window", comps=[collider(False, [0, 0.65, 0], [1.2, 1.3, 0.12])], children=[
        piece("Glass", [0, 0.65, 0], [1.1, 1.2, 0.02], "window_glass", solid=False, shadows=False),
        piece("FrameTop", [0, 1.27, 0], [1.24, 0.08, 0.16], fw, solid=False),
        piece("FrameBottom", [0, 0.03, 0], [1.3, 0.08, 0.24], fw, solid=False),
        piece("FrameLeft", [-0.6, 0.65, 0], [0.08, 1.3, 0.16], fw, solid=False),
        piece("FrameRight", [0.6, 0.65, 0], [0.08, 1.3, 0.16], fw, solid=False),
        piece("Mullion", [0, 0.65, 0], [0.05, 1.2, 0.08], fw, solid=False),
        piece("Transom", [0, 0.85, 0], [1.2, 0.05, 0.08], fw, solid=False),
        piece("BoardA", [0.05, 0.5, 0.09], [1.3, 0.14, 0.03], "floor_boards", solid=False, rot=[0, 0, 12]),
        piece("BoardB", [-0.05, 0.95, 0.09], [1.25, 0.13, 0.03], "floor_boards", solid=False, rot=[0, 0, -9]),
    ])


def bed_template():
    """A high old bed; the dark gap under it (0.55 m) is where the player hides: HideSpot."""
    fw = "furniture_wood"
    legs = [piece(f"Leg{i}", [sx * 0.9, 0.3, sz * 1.0], [0.1, 0.6, 0.1], fw) for i, (sx, sz) in
            enumerate([(-1, -1), (1, -1), (-1, 1), (1, 1)])]
    return obj("Bed", children=[
        piece("Frame", [0, 0.62, 0], [1.9, 0.1, 2.1], fw),
        piece("Mattress", [0, 0.77, 0], [1.8, 0.2, 2.0], "fabric_worn"),
        piece("Blanket", [0, 0.89, 0.25], [1.84, 0.06, 1.5], "fabric_worn", solid=False, color=[0.45, 0.32, 0.3]),
        piece("Pillow", [0, 0.93, -0.75], [1.2, 0.12, 0.35], "fabric_worn", solid=False, color=[0.8, 0.78, 0.7]),
        piece("Headboard", [0, 0.95, -1.03], [1.95, 1.3, 0.08], fw),
        piece("Footboard", [0, 0.75, 1.03], [1.95, 0.7, 0.08], fw),
        piece("Stain", [0.3, 0.925, 0.4], [0.5, 0.005, 0.4], "blood", solid=False, shadows=False),
        empty("HideSpot", [0, 0.05, 0]),
    ] + legs)


def drawer_chest_template():
    """A chest of three drawers. Each drawer is tagged "Draw" and has a collider the interaction
    ray hits; closed at local z 0, pulled out it stands at z 0.35."""
    fw = "furniture_wood"
    drawers = []
    for i in range(3):
        y = 0.22 + i * 0.3
        drawers.append(obj(f"Drawer{i + 1}", [0, y, 0], tag="Draw", comps=[collider(False, [0, 0, 0.02], [0.84, 0.26, 0.46])], children=[
            piece("Front", [0, 0, 0.23], [0.86, 0.26, 0.03], fw, solid=False, color=[0.8, 0.72, 0.65]),
            piece("Pull", [0, 0, 0.26], [0.16, 0.03, 0.03], "old_metal", solid=False),
            piece("Box", [0, -0.05, 0], [0.8, 0.16, 0.44], fw, solid=False, color=[0.5, 0.45, 0.4]),
        ]))
    return obj("DrawerChest", children=[
        piece("Body", [0, 0.5, -0.03], [0.95, 1.0, 0.44], fw),
        piece("Top", [0, 1.02, 0], [1.0, 0.04, 0.52], fw),
        empty("ItemPoint", [0, 1.06, 0]),
    ] + drawers)


def small_door(name, hinge, yaw, width, height, side):
    """A cupboard door hinged at `hinge` (local), swinging like the room door."""
    return obj(name, hinge, [0, yaw, 0], comps=[
        {"type": "DoorRotationLite", "PivotPosition": "CorrectlyPositioned", "RotationSide": side, "Speed": 2.5, "RotationAngle": 100},
        {"type": "DoorAudioSourceScript", "DoorOpenSound": f"{name}/OpenSound", "DoorCloseSound": f"{name}/CloseSound"},
        collider(False, [width / 2, height / 2, 0], [width, height, 0.04]),
        {"type": "NavMeshSource", "ignore": True},
    ], children=[
        piece("Panel", [width / 2, height / 2, 0], [width - 0.01, height - 0.01, 0.03], "furniture_wood", solid=False, color=[0.7, 0.62, 0.55]),
        piece("Knob", [width - 0.06, height * 0.5, 0.03], [0.04, 0.04, 0.04], "old_metal", solid=False, mesh="sphere"),
        empty("OpenSound", [width / 2, height / 2, 0], comps=[audio("door_creak_open", volume=0.6)]),
        empty("CloseSound", [width / 2, height / 2, 0], comps=[audio("door_close", volume=0.5)]),
    ])


def cupboard_template():
    """A tall cupboard with two hinged doors opening forwards (+z); a shelf and an item point."""
    fw = "furniture_wood"
    return obj("Cupboard", children=[
        piece("Back", [0, 1.0, -0.27], [1.1, 2.0, 0.04], fw),
        piece("SideL", [-0.53, 1.0, 0], [0.04, 2.0, 0.56], fw),
        piece("SideR", [0.53, 1.0, 0], [0.04, 2.0, 0.56], fw),
        piece("Top", [0, 2.02, 0], [1.14, 0.04, 0.58], fw),
        piece("Base", [0, 0.05, 0], [1.1, 0.1, 0.56], fw),
        piece("Shelf", [0, 1.1, 0], [1.02, 0.03, 0.5], fw, color=[0.6, 0.55, 0.5]),
        piece("Dark", [0, 1.0, -0.24], [1.0, 1.9, 0.01], None, solid=False, color=[0.02, 0.02, 0.02]),
        empty("ItemPoint", [0, 1.13, 0]),
        small_door("DoorL", [-0.51, 0.1, 0.28], 0, 0.5, 1.9, "Left"),
        small_door("DoorR", [0.51, 0.1, 0.28], 180, 0.5, 1.9, "Right"),
    ])


def lamp_template():
    """A hanging ceiling lamp. Its origin is the bulb, where the light shines from; cord and
    shade hang above it. Instances set the Light on the root (and a LampFlicker to flicker)."""
    return obj("Lamp", comps=[{"type": "Light", "lightType": "Point", "color": [1.0, 0.72, 0.42], "intensity": 1.1, "range": 6.5}], children=[
        piece("Cord", [0, 0.45, 0], [0.015, 0.6, 0.015], "old_metal", solid=False, shadows=False),
        piece("Shade", [0, 0.12, 0], [0.45, 0.16, 0.45], "rusty_metal", solid=False, mesh="cylinder"),
        piece("Bulb", [0, 0.0, 0], [0.1, 0.12, 0.1], "lamp_bulb", solid=False, mesh="sphere", shadows=False),
    ])


def elevator_car_template():
    """The car: an open-fronted cage (open side towards -z), floor top at the origin. It moves as
    a kinematic body; its sensor (a trigger volume out beside the east wall) meets the "WayPoint1"
    markers of the shaft."""
    m = "rusty_metal"
    return obj("ElevatorCar", comps=[
        {"type": "Rigidbody", "isKinematic": True, "useGravity": False},
        collider(True, [0.965, 1.2, 0], [0.03, 0.002, 0.3]),   # the sensor, out in the gap beside the east wall
        {"type": "ElevatorScript", "Elevator": "ElevatorCar", "animationTime": 4.5},
        audio("engine", volume=0.7, maxd=14),
    ], children=[
        piece("Floor", [0, -0.06, 0], [1.9, 0.12, 2.0], "old_metal", tag="Floor"),
        piece("WallW", [-0.93, 1.2, 0], [0.04, 2.4, 2.0], m),
        piece("WallE", [0.93, 1.2, 0], [0.04, 2.4, 2.0], m),
        piece("WallN", [0, 1.2, 0.98], [1.9, 2.4, 0.04], m),
        piece("Roof", [0, 2.42, 0], [1.9, 0.04, 2.0], m),
        piece("Rail", [0, 1.0, 0.9], [1.7, 0.05, 0.05], "old_metal", solid=False),
        piece("Panel", [0.8, 1.3, -0.8], [0.04, 0.4, 0.2], "old_metal", solid=False, color=[0.3, 0.3, 0.3]),
        empty("CarLight", [0, 2.25, 0], comps=[{"type": "Light", "lightType": "Point", "color": [0.9, 0.85, 0.6], "intensity": 0.6, "range": 3.5}]),
    ])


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
        ], children=[
            empty("PickObjectLocation", [0.28, -0.28, 0.55]),
            empty("FlashGlow", [0, 0.1, 0.1], comps=[{"type": "Light", "lightType": "Point", "color": [0.55, 0.6, 0.8], "intensity": 0.35, "range": 4.5}]),
        ]),
        empty("ObjectDropPosition", [0, 1.1, 0.6]),
        obj("PlayerTrigger", [0, 0.9, 0], tag="Player", layer=2, comps=[
            {"type": "CapsuleCollider", "radius": 0.4, "height": 1.8, "isTrigger": True}]),
        empty("PLAYER", [0, 0.9, 0], tag="PLAYER"),
        empty("PickUpSound", [0, 1.2, 0], comps=[audio("pick_up", spatial=0)]),
        empty("Footsteps", [0, 0.1, 0], comps=[audio("footsteps_walk", spatial=0, volume=0.5, loop=True)]),
    ])


def rect(anchor_min, anchor_max, pos=(0, 0), size=(0, 0), pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "anchorMin": r(anchor_min), "anchorMax": r(anchor_max), "pivot": r(pivot),
            "anchoredPosition": r(pos), "sizeDelta": r(size)}


def ui_button(name, label, anchor, pos, size=(230, 110), keys=None):
    comps = [
        rect(anchor, anchor, pos, size),
        {"type": "RawImage", "texture": "roundrect", "color": [0.12, 0.03, 0.03, 0.82]},
        {"type": "Button"},
    ]
    if keys:
        # A gamepad face button and a desktop key press the button while it is shown.
        comps.append({"type": "KeyBinding", "keys": keys})
    return obj(name, active=False, comps=comps, children=[obj("Label", comps=[rect([0, 0], [1, 1]), {"type": "Text", "text": label, "fontSize": 34, "color": [0.92, 0.86, 0.8, 1]}])])


def ui_text(name, anchor, pos, size, font, align="MiddleCenter", color=(0.9, 0.85, 0.8, 1), text=""):
    return obj(name, comps=[rect(anchor, anchor, pos, size),
                            {"type": "Text", "text": text, "fontSize": font, "alignment": align, "color": r(color)}])


def hud_template():
    """The touch HUD: look field, joystick, the context buttons (hidden until the interaction
    scan shows them), the item name, hint and prompt lines (empty) and the crosshair."""
    right = [1, 0]
    buttons = [
        ui_button("PickButton", "Pick", right, (-170, 420), keys=["gamepad_a", "f"]),
        ui_button("DropButton", "Drop", right, (-170, 420), keys=["gamepad_a", "f"]),
        ui_button("DoorOpenButton", "Door", right, (-170, 560), keys=["gamepad_x", "e"]),
        ui_button("DrawOpenButton", "Open", right, (-410, 560), keys=["gamepad_x", "e"]),
        ui_button("WindowEnterButton", "Climb", right, (-410, 420), keys=["gamepad_y", "c"]),
        ui_button("WindowOutButton", "Climb", right, (-410, 420), keys=["gamepad_y", "c"]),
        ui_button("LockButton", "Use", right, (-170, 700), keys=["gamepad_b", "q"]),
        ui_button("FireButton", "Fire", right, (-170, 280), keys=["gamepad_rt", "space"]),
        ui_button("DrinkButton", "Drink", right, (-410, 280), keys=["gamepad_lb", "r"]),
        ui_button("EnterButton", "Enter", right, (-410, 700), keys=["gamepad_y", "v"]),
        ui_button("FinalDoorOpenButton", "Leave", [0.5, 0], (0, 300), (320, 120), keys=["gamepad_start", "return"]),
    ]
    controls = obj("PlayerControls", comps=[rect([0, 0], [1, 1]), {"type": "CanvasGroup"}], children=[
        # First, so every control placed later lies over it.
        obj("LookField", comps=[rect([0.35, 0], [1, 1]), {"type": "RawImage", "texture": "white", "color": [0, 0, 0, 0]},
                                {"type": "FixedTouchField"}]),
        obj("Joystick", comps=[rect([0, 0], [0, 0], (250, 250), (300, 300)),
                               {"type": "RawImage", "texture": "ring", "color": [0.8, 0.75, 0.7, 0.35]},
                               {"type": "Joystick", "handle": "HUD/PlayerControls/Joystick/Knob", "handleRange": 0.6}],
            children=[obj("Knob", comps=[rect([0.5, 0.5], [0.5, 0.5], (0, 0), (120, 120)),
                                         {"type": "RawImage", "texture": "circle", "color": [0.85, 0.8, 0.75, 0.5], "raycastTarget": False}])]),
    ] + buttons)
    return obj("HUD", comps=[{"type": "Canvas", "referenceResolution": [1920, 1080], "sortingOrder": 1}, rect([0, 0], [1, 1])], children=[
        controls,
        ui_text("ObjectName", [0.5, 0], (0, 150), (700, 60), 34),
        ui_text("WhatINeed", [0.5, 0], (0, 210), (1100, 70), 40, color=(0.95, 0.3, 0.25, 1)),
        ui_text("TextArea", [0.5, 1], (0, -160), (1500, 160), 46, color=(0.85, 0.12, 0.08, 1)),
        obj("Reticle", comps=[rect([0.5, 0.5], [0.5, 0.5], (0, 0), (40, 40))], children=[
            obj("DefaultIcon", comps=[rect([0.5, 0.5], [0.5, 0.5], (0, 0), (10, 10)),
                                      {"type": "RawImage", "texture": "circle", "color": [0.9, 0.9, 0.9, 0.6], "raycastTarget": False}]),
            obj("InteractIcon", active=False, comps=[rect([0.5, 0.5], [0.5, 0.5], (0, 0), (34, 34)),
                                                     {"type": "RawImage", "texture": "ring", "color": [0.95, 0.8, 0.5, 0.9], "raycastTarget": False}]),
        ]),
    ])


# ---------------------------------------------------------------- the house ---------------
def scare_door(name, tag, pos, yaw):
    """A scare door: a closet door the interaction ray tags "Door S" / "DoorSS"; its animation
    and the skeleton that jumps out come with the scare-door work. Origin low, on the floor, so
    it is within the open distance of a player standing before it."""
    return obj(name, pos, [0, yaw, 0], tag=tag, comps=[collider(False, [0, 1.05, 0], [1.0, 2.1, 0.08])], children=[
        piece("Leaf", [0, 1.05, 0], [0.98, 2.08, 0.06], "furniture_wood", solid=False, color=[0.45, 0.38, 0.33]),
        piece("Scratches", [0, 1.2, 0.035], [0.5, 0.8, 0.005], "blood", solid=False, shadows=False),
        hidden(obj("Skeleton", [0, 0.9, -0.4], children=[
            piece("Skull", [0, 0.75, 0], [0.22, 0.26, 0.24], "skin_pale", solid=False, mesh="sphere", color=[0.85, 0.82, 0.7]),
            piece("Ribs", [0, 0.25, 0], [0.35, 0.5, 0.18], "skin_pale", solid=False, color=[0.85, 0.82, 0.7]),
        ])),
        empty("Scream", [0, 1.5, 0], comps=[audio("scream")]),
    ])


def door_at(name, hinge, yaw, side="Left", extra=None):
    """A room door instance: hinge point on the floor, yaw, opening side."""
    comps = [{"type": "DoorRotationLite", "RotationSide": side}]
    o = obj(name, hinge, [0, yaw, 0], prefab="Door", comps=comps)
    if extra:
        o["children"] = extra
    return o


def lamp_at(name, ceiling, intensity=1.1, color=None, flicker=None, rng=6.5):
    """A lamp hanging 0.75 below the ceiling point."""
    light = {"type": "Light", "intensity": intensity, "range": rng}
    if color:
        light["color"] = r(color)
    comps = [light]
    if flicker:
        comps.append(dict({"type": "LampFlicker"}, **flicker))
    return obj(name, [ceiling[0], ceiling[1] - 0.75, ceiling[2]], prefab="Lamp", comps=comps)


def waypoint(name, pos):
    return empty(name, pos, tag="WayPoint")


def room(name, children):
    return obj(name, children=children)


def ground_floor():
    y, h = G, 3.0
    wp, ww, wf = "wallpaper_faded", "wallpaper_red", "plaster_stained"
    kids = []
    # Slab with the basement stair hole.
    kids += slab("FloorSlab", y, (0, W, 0, D), [(L0[0], L0[1], 1.5, 5.5)], "floor_boards")
    kids += slab("Ceiling", F1 - SLAB, (0, W, 0, D), [(L1[0], L1[1], 1.5, 5.5), SHAFT], "plaster_stained", tag=None, thickness=0.02, solid=False)
    # Interior walls. Hall x 6..12 z 0..7, kitchen x 0..6 z 0..7, study x 12..16 z 0..7,
    # corridor z 7..9, dining x 0..8 z 9..12, pantry x 8..13.3 z 9..12, shaft x 13.5..15.5.
    kids += wall_z("WallKitchenHall", 0.1, 7.0, 6.0, y, h, wp, [(3.0, 4.1, 2.2)])
    kids += wall_z("WallHallStudy", 0.1, 7.0, 12.0, y, h, ww, [(5.7, 6.8, 2.2)])
    kids += wall_x("WallCorridorSouth", 0.1, 15.9, 7.0, y, h, wp, [(2.4, 3.5, 2.2), (7.0, 9.0, 2.6), (13.6, 14.7, 2.2)])
    kids += wall_x("WallCorridorNorth", 0.1, 15.9, 9.0, y, h, ww, [(3.4, 4.5, 2.2), (9.6, 10.7, 2.2), (13.95, 15.05, 2.3)])
    kids += wall_z("WallDiningPantry", 9.1, 11.9, 8.0, y, h, wp)
    # The stair well beside the hall: lane 1 between x 10.3..10.5 and the study wall.
    kids += wall_z("StairWall", 1.5, 5.5, 10.4, y, h, "wallpaper_faded")
    kids += wall_z("CellarStairWall", 1.5, 5.5, L0[0] - 0.1, y, h, "wallpaper_red")
    kids += flight("StairsUp", L1[0], L1[1], 1.5, +1, y, 16, "floor_boards", solid_to=y)
    kids += flight("StairsDown", L0[0], L0[1], 5.5, -1, y, 16, "concrete_floor", down=True, solid_to=B)
    # Doors: kitchen, study (into the rooms), corridor rooms.
    kids += [
        door_at("KitchenDoor", [6.0, y, 3.05], 90, "Right"),
        door_at("StudyDoor", [12.0, y, 6.75], -90, "Right"),
        door_at("DiningDoor", [3.45, y, 9.0], 0, "Left"),
        door_at("PantryDoor", [9.65, y, 9.0], 0, "Left"),
        door_at("StudyCorridorDoor", [13.65, y, 7.0], 0, "Right"),
        door_at("KitchenCorridorDoor", [2.45, y, 7.0], 0, "Right"),
    ]
    hall = room("Hall", [
        obj("MainDoor", [8.0, y, 0.0], tag="MainDoor", comps=[collider(False, [0, 1.1, 0], [1.3, 2.2, 0.12])], children=[
            piece("Leaf", [0, 1.1, 0], [1.28, 2.2, 0.1], "furniture_wood", solid=False, color=[0.55, 0.42, 0.36]),
            piece("Studs", [0, 1.1, 0.06], [1.1, 2.0, 0.02], "rusty_metal", solid=False),
            # The interaction ray offers a lock within 1.25 of the player's feet, so the locks sit low.
            obj("OldLock", [0.3, 1.05, 0.12], tag="OldLock", comps=[renderer("old_metal"), collider()], scale=[0.12, 0.16, 0.06]),
            obj("CardReader", [-0.45, 1.0, 0.1], tag="CardLock", comps=[renderer("old_metal", color=[0.2, 0.2, 0.22]), collider()], scale=[0.14, 0.22, 0.05]),
            hidden(piece("CardLock", [-0.45, 1.17, 0.13], [0.05, 0.05, 0.02], None, solid=False, color=[0.1, 0.9, 0.2], emission=[0.1, 0.9, 0.2])),
            obj("PasswordLock", [-0.05, 0.95, 0.1], tag="InputKeyLock", comps=[renderer("old_metal", color=[0.25, 0.22, 0.2]), collider()], scale=[0.22, 0.28, 0.05]),
            obj("HandleSocket", [0.55, 0.85, 0.1], tag="Handle", comps=[renderer("rusty_metal"), collider()], scale=[0.08, 0.2, 0.05]),
            hidden(piece("FixedHandle", [0.55, 0.85, 0.16], [0.05, 0.25, 0.05], "old_metal", solid=False)),
            hidden(piece("BucketObject", [0.9, 0.2, 0.5], [0.35, 0.4, 0.35], "rusty_metal", solid=False, mesh="cylinder")),
            empty("OldLockSpawnPoint", [0.3, 1.05, 0.15]),
        ]),
        piece("Rug", [7.5, y + 0.005, 3.5], [1.8, 0.01, 3.6], "fabric_worn", solid=False, color=[0.45, 0.12, 0.1], shadows=False),
        piece("CoatStand", [6.5, y + 0.9, 0.6], [0.08, 1.8, 0.08], "furniture_wood"),
        obj("HallChest", [6.5, y, 5.8], [0, 90, 0], prefab="DrawerChest"),
        piece("Mirror", [6.12, y + 1.6, 2.0], [0.04, 0.9, 0.6], "window_glass", solid=False, color=[0.3, 0.32, 0.35]),
        piece("BloodSmear", [7.6, y + 0.003, 5.6], [0.9, 0.005, 1.4], "blood", solid=False, shadows=False),
        lamp_at("HallLamp", [7.5, F1 - SLAB, 3.5], 1.2, flicker={"minIntensity": 0.15, "maxIntensity": 1.3, "rate": 7}),
        trigger("Bell", [7.0, y + 1.0, 6.5], [0.6, 2.0, 0.6], "Bell"),
        piece("BellProp", [7.0, y + 1.05, 6.5], [0.18, 0.22, 0.18], "old_metal", solid=False, mesh="cylinder"),
        waypoint("WayPointHall", [7.4, y, 3.0]),
    ])
    kitchen = room("Kitchen", [
        piece("Counter", [0.45, y + 0.45, 3.5], [0.7, 0.9, 4.6], "furniture_wood"),
        piece("CounterTop", [0.45, y + 0.92, 3.5], [0.74, 0.05, 4.64], "tiles_kitchen"),
        piece("Sink", [0.45, y + 0.94, 2.2], [0.5, 0.02, 0.6], "old_metal", solid=False, color=[0.3, 0.3, 0.3]),
        piece("Table", [3.2, y + 0.76, 4.0], [1.6, 0.06, 1.0], "furniture_wood"),
        piece("TableLegs", [3.2, y + 0.37, 4.0], [1.4, 0.74, 0.8], "furniture_wood", color=[0.35, 0.3, 0.25]),
        piece("Stove", [5.35, y + 0.45, 1.0], [0.7, 0.9, 0.7], "rusty_metal"),
        obj("KitchenCupboard", [2.0, y, 6.62], [0, 180, 0], prefab="Cupboard"),
        obj("KitchenChest", [4.6, y, 6.65], [0, 180, 0], prefab="DrawerChest"),
        piece("Knife", [3.5, y + 0.8, 3.9], [0.03, 0.01, 0.3], "old_metal", solid=False),
        piece("BloodPool", [1.8, y + 0.003, 2.2], [1.1, 0.005, 0.8], "blood", solid=False, shadows=False),
        lamp_at("KitchenLamp", [3.0, F1 - SLAB, 3.5], 0.9),
        waypoint("WayPointKitchen", [3.0, y, 2.2]),
    ])
    study = room("Study", [
        piece("Desk", [14.5, y + 0.75, 1.0], [1.6, 0.06, 0.8], "furniture_wood"),
        piece("DeskBody", [14.5, y + 0.37, 1.0], [1.5, 0.74, 0.7], "furniture_wood", color=[0.4, 0.34, 0.3]),
        piece("Bookcase", [15.7, y + 1.1, 4.0], [0.4, 2.2, 2.4], "furniture_wood"),
        piece("Books", [15.48, y + 1.2, 4.0], [0.05, 1.6, 2.2], "fabric_worn", solid=False, color=[0.35, 0.2, 0.15]),
        obj("StudyChest", [12.6, y, 2.0], [0, 90, 0], prefab="DrawerChest"),
        piece("Chair", [14.5, y + 0.45, 1.8], [0.5, 0.9, 0.5], "furniture_wood"),
        piece("Papers", [14.3, y + 0.79, 0.95], [0.4, 0.005, 0.3], None, solid=False, color=[0.75, 0.72, 0.6]),
        empty("PasswordNote", [14.3, y + 0.8, 0.95]),
        lamp_at("StudyLamp", [14.0, F1 - SLAB, 3.5], 0.7, color=[1.0, 0.6, 0.35]),
        waypoint("WayPointStudy", [14.0, y, 4.5]),
    ])
    corridor = room("Corridor", [
        piece("Runner", [8.0, y + 0.005, 8.0], [13.0, 0.01, 0.9], "fabric_worn", solid=False, color=[0.3, 0.1, 0.08], shadows=False),
        piece("Picture", [4.0, y + 1.7, 7.12], [0.7, 0.5, 0.03], "furniture_wood", solid=False, color=[0.3, 0.25, 0.2]),
        lamp_at("CorridorLampWest", [3.0, F1 - SLAB, 8.0], 0.7, flicker={"minIntensity": 0.0, "maxIntensity": 0.9, "rate": 4}),
        lamp_at("CorridorLampEast", [12.0, F1 - SLAB, 8.0], 0.6),
        waypoint("WayPointCorridorGround", [6.0, y, 8.0]),
    ])
    dining = room("Dining", [
        piece("Table", [4.0, y + 0.76, 10.5], [2.6, 0.06, 1.1], "furniture_wood"),
        piece("TableBase", [4.0, y + 0.37, 10.5], [2.3, 0.74, 0.9], "furniture_wood", color=[0.35, 0.3, 0.25]),
        piece("ChairA", [2.6, y + 0.5, 10.5], [0.5, 1.0, 0.5], "furniture_wood"),
        piece("ChairB", [5.4, y + 0.25, 10.8], [0.5, 0.5, 0.9], "furniture_wood", rot=[0, 30, 80]),
        obj("DiningCupboard", [0.5, y, 10.5], [0, 90, 0], prefab="Cupboard"),
        lamp_at("DiningLamp", [4.0, F1 - SLAB, 10.5], 0.8),
        waypoint("WayPointDining", [4.0, y, 9.6]),
    ])
    pantry = room("Pantry", [
        piece("Shelves", [10.5, y + 1.0, 11.7], [4.5, 2.0, 0.4], "furniture_wood"),
        piece("Jars", [10.5, y + 1.25, 11.5], [4.0, 0.25, 0.1], "window_glass", solid=False, color=[0.4, 0.5, 0.3]),
        obj("PantryChest", [12.8, y, 9.6], [0, 0, 0], prefab="DrawerChest"),
        lamp_at("PantryLamp", [10.5, F1 - SLAB, 10.5], 0.45, color=[0.9, 0.5, 0.3]),
        waypoint("WayPointPantry", [10.0, y, 10.2]),
    ])
    return obj("Ground", children=kids + [hall, kitchen, study, corridor, dining, pantry])


def basement():
    y, h = B, 3.0
    kids = []
    kids += slab("FloorSlab", y, (0, W, 0, D), [], "concrete_floor")
    kids += wall_x("WallMonster", 0.1, 15.9, 6.0, y, h, "brick_wall", [(3.5, 4.6, 2.2)])
    kids += wall_z("StairWall", 1.5, 5.9, L0[1] + 0.1, y, h, "brick_wall")
    kids += wall_z("StairWallWest", 1.5, 5.9, L0[0] - 0.1, y, h, "brick_wall")
    kids += [door_at("MonsterDoor", [3.55, y, 6.0], 0, "Left")]
    cellar = room("Cellar", [
        piece("Boiler", [1.2, y + 1.0, 1.2], [1.4, 2.0, 1.4], "rusty_metal", mesh="cylinder"),
        piece("Pipe", [1.2, y + 2.4, 3.5], [0.15, 0.15, 4.0], "rusty_metal", solid=False),
        piece("Crates", [14.5, y + 0.5, 1.0], [1.6, 1.0, 1.2], "furniture_wood"),
        piece("Crate2", [14.8, y + 1.3, 1.1], [0.8, 0.6, 0.8], "furniture_wood", rot=[0, 20, 0]),
        obj("Well", [7.0, y, 3.0], children=[
            piece("RimN", [0, 0.3, 0.55], [1.3, 0.6, 0.2], "brick_wall"),
            piece("RimS", [0, 0.3, -0.55], [1.3, 0.6, 0.2], "brick_wall"),
            piece("RimE", [0.55, 0.3, 0], [0.2, 0.6, 0.9], "brick_wall"),
            piece("RimW", [-0.55, 0.3, 0], [0.2, 0.6, 0.9], "brick_wall"),
            piece("Water", [0, 0.05, 0], [0.9, 0.02, 0.9], None, solid=False, color=[0.02, 0.03, 0.03], shadows=False),
            trigger("Die", [0, 0.5, 0], [0.9, 1.0, 0.9], "Die"),
        ]),
        piece("Chains", [9.0, y + 2.0, 2.0], [0.05, 1.6, 0.05], "rusty_metal", solid=False),
        scare_door("ScareDoor", "Door S", [15.85, y, 4.0], -90),
        lamp_at("CellarLamp", [5.0, G - SLAB, 3.0], 0.6, color=[1.0, 0.55, 0.3], flicker={"minIntensity": 0.0, "maxIntensity": 0.8, "rate": 10}),
        waypoint("WayPointCellar", [4.0, y, 3.0]),
    ])
    monster = room("MonsterRoom", [
        piece("Altar", [8.0, y + 0.5, 10.5], [2.0, 1.0, 1.0], "brick_wall"),
        obj("Stone", [8.0, y + 1.15, 10.5], tag="STONE", comps=[renderer("concrete_floor", mesh="sphere", color=[0.5, 0.5, 0.55]), {"type": "SphereCollider", "radius": 0.5}], scale=[0.3, 0.3, 0.3]),
        piece("Bones", [5.0, y + 0.05, 9.0], [0.6, 0.1, 0.2], "skin_pale", solid=False, rot=[0, 40, 0]),
        piece("BloodFloor", [7.0, y + 0.003, 9.5], [2.0, 0.005, 1.5], "blood", solid=False, shadows=False),
        empty("MonsterSpawn", [12.0, y, 10.0]),
        lamp_at("MonsterLamp", [8.0, G - SLAB, 9.0], 0.5, color=[0.9, 0.2, 0.12]),
        waypoint("WayPointMonsterRoom", [4.0, y, 9.0]),
    ])
    return obj("Basement", children=kids + [cellar, monster])


def first_floor():
    y, h = F1, 3.2
    wp, ww = "wallpaper_faded", "wallpaper_red"
    kids = []
    kids += slab("FloorSlab", y, (0, W, 0, D), [(L1[0], L1[1], 1.5, 5.5), SHAFT], "floor_boards")
    kids += slab("Ceiling", A - SLAB, (0, W, 0, D), [(L2[0], L2[1], 1.25, 5.5), SHAFT], "plaster_stained", tag=None, thickness=0.02, solid=False)
    # Bedroom x 0..8.5, nursery x 12..16 on the south side; the stair block x 8.5..12 between.
    kids += wall_z("WallBedroomStairs", 0.1, 7.0, 8.6, y, h, wp)
    kids += wall_z("StairWall", 1.3, 5.5, 10.4, y, h, wp)
    kids += wall_z("WallNurseryStairs", 0.1, 7.0, 12.0, y, h, ww)
    kids += wall_x("StairEnd", 10.5, 11.9, 1.4, y, h, wp)
    kids += wall_x("WallCorridorSouth", 0.1, 15.9, 7.0, y, h, wp, [(3.4, 4.5, 2.2), (8.7, 11.9, 2.8), (13.6, 14.7, 2.2)])
    kids += wall_x("WallCorridorNorth", 0.1, 15.9, 9.0, y, h, ww, [(2.4, 3.5, 2.2), (8.4, 9.5, 2.2), (13.95, 15.05, 2.3)])
    kids += wall_z("WallBathGuest", 9.1, 11.9, 6.0, y, h, wp)
    kids += flight("StairsAttic", L2[0], L2[1], 5.5, -1, y, 17, "floor_boards", solid_to=y)
    kids += [
        door_at("BedroomDoor", [3.45, y, 7.0], 0, "Right"),
        door_at("NurseryDoor", [13.65, y, 7.0], 0, "Right"),
        door_at("BathroomDoor", [2.45, y, 9.0], 0, "Left"),
        door_at("GuestDoor", [8.45, y, 9.0], 0, "Left"),
    ]
    bedroom = room("Bedroom", [
        obj("Bed", [3.0, y, 2.2], [0, 90, 0], prefab="Bed"),
        obj("BedroomChest", [7.9, y, 1.0], [0, -90, 0], prefab="DrawerChest"),
        obj("Wardrobe", [0.55, y, 5.5], [0, 90, 0], prefab="Cupboard"),
        piece("Rocker", [6.0, y + 0.5, 5.0], [0.6, 1.0, 0.7], "furniture_wood", rot=[0, 35, 0]),
        piece("Doll", [6.0, y + 1.05, 5.0], [0.15, 0.3, 0.1], "skin_pale", solid=False),
        lamp_at("BedroomLamp", [4.0, A - SLAB, 3.5], 0.8, color=[1.0, 0.6, 0.4]),
        waypoint("WayPointBedroom", [5.5, y, 3.5]),
    ])
    nursery = room("Nursery", [
        obj("Crib", [14.5, y, 1.0], prefab="Bed", scale=[0.6, 0.8, 0.6]),
        obj("ToyHorse", [13.2, y, 3.5], tag="Untagged", children=[
            piece("Body", [0, 0.6, 0], [0.25, 0.3, 0.7], "furniture_wood", color=[0.8, 0.3, 0.2]),
            piece("Head", [0, 0.9, 0.35], [0.18, 0.35, 0.2], "furniture_wood", color=[0.8, 0.3, 0.2]),
            piece("Rocker", [0, 0.1, 0], [0.3, 0.08, 1.1], "furniture_wood"),
            empty("ToyHorseSound", [0, 0.6, 0], comps=[audio("toy_horse", loop=True, maxd=14)]),
        ]),
        trigger("ToyHorseTrigger", [13.2, y + 1.0, 4.5], [1.6, 2.0, 1.2], "ToyHorse"),
        trigger("ToyHorseStop", [14.15, y + 1.0, 6.55], [1.1, 2.0, 0.5], "ToyHorseStop"),
        obj("NurseryChest", [15.6, y, 4.5], [0, -90, 0], prefab="DrawerChest"),
        lamp_at("NurseryLamp", [14.0, A - SLAB, 3.5], 0.6, color=[0.9, 0.45, 0.5], flicker={"minIntensity": 0.05, "maxIntensity": 0.7, "rate": 3}),
        waypoint("WayPointNursery", [14.0, y, 5.0]),
    ])
    corridor = room("Corridor", [
        piece("Runner", [8.0, y + 0.005, 8.0], [13.0, 0.01, 0.9], "fabric_worn", solid=False, color=[0.25, 0.1, 0.08], shadows=False),
        lamp_at("CorridorLamp", [6.0, A - SLAB, 8.0], 0.6),
        lamp_at("LandingLamp", [11.2, A - SLAB, 6.3], 0.7, flicker={"minIntensity": 0.1, "maxIntensity": 0.8, "rate": 6}),
        waypoint("WayPointCorridorFirst", [6.0, y, 8.0]),
    ])
    bathroom = room("Bathroom", [
        piece("Tub", [1.0, y + 0.3, 10.8], [1.6, 0.6, 1.6], "tiles_bathroom"),
        piece("TubWater", [1.0, y + 0.58, 10.8], [1.4, 0.02, 1.4], "blood", solid=False, shadows=False),
        piece("Basin1", [3.5, y + 0.85, 11.7], [0.6, 0.15, 0.4], "tiles_bathroom"),
        piece("Basin2", [5.0, y + 0.85, 11.7], [0.6, 0.15, 0.4], "tiles_bathroom"),
        empty("Tap1", [3.5, y + 1.05, 11.85], children=[piece("Spout", [0, 0, 0], [0.04, 0.12, 0.1], "old_metal", solid=False)]),
        empty("Tap2", [5.0, y + 1.05, 11.85], children=[piece("Spout", [0, 0, 0], [0.04, 0.12, 0.1], "old_metal", solid=False)]),
        trigger("Tap1Trigger", [3.5, y + 1.0, 11.2], [0.8, 2.0, 0.6], "Tap1"),
        trigger("Tap2Trigger", [5.0, y + 1.0, 11.2], [0.8, 2.0, 0.6], "Tap2"),
        trigger("TapStop", [2.95, y + 1.0, 9.45], [1.1, 2.0, 0.5], "TapStop"),
        empty("TapSound", [4.2, y + 1.0, 11.7], comps=[audio("water", loop=True, maxd=12)]),
        piece("Mirror", [4.2, y + 1.6, 11.88], [1.8, 0.7, 0.02], "window_glass", solid=False, color=[0.25, 0.27, 0.3]),
        lamp_at("BathroomLamp", [3.0, A - SLAB, 10.5], 0.5, color=[0.7, 0.85, 0.9], flicker={"minIntensity": 0.0, "maxIntensity": 0.6, "rate": 12}),
        waypoint("WayPointBathroom", [3.5, y, 10.3]),
    ])
    guest = room("GuestRoom", [
        obj("GuestBed", [11.2, y, 10.8], [0, 90, 0], prefab="Bed"),
        obj("GuestChest", [6.5, y, 11.6], [0, 180, 0], prefab="DrawerChest"),
        piece("Fan", [10.0, A - SLAB - 0.2, 10.5], [0.1, 0.2, 0.1], "old_metal", solid=False),
        obj("CeilingFan", [10.0, A - SLAB - 0.35, 10.5], children=[
            obj("FanWings", [0, 0, 0], comps=[renderer("furniture_wood"), collider()], scale=[1.6, 0.03, 0.2]),
        ]),
        # The fan's power runs down the wall to a junction box within the player's reach.
        piece("FanCable", [6.13, y + 2.0, 10.5], [0.02, 2.0, 0.02], "old_metal", solid=False, color=[0.1, 0.1, 0.1]),
        obj("CompleteWire", [6.16, y + 0.95, 10.5], tag="CutWire", comps=[renderer("old_metal", color=[0.12, 0.12, 0.12]), collider()], scale=[0.06, 0.3, 0.12]),
        hidden(piece("CutWire", [6.16, y + 0.95, 10.5], [0.06, 0.3, 0.12], "old_metal", solid=False, color=[0.6, 0.3, 0.1])),
        lamp_at("GuestLamp", [8.0, A - SLAB, 10.2], 0.5),
        waypoint("WayPointGuestRoom", [8.0, y, 10.6]),
    ])
    return obj("First", children=kids + [bedroom, nursery, corridor, bathroom, guest])


def attic():
    y = A
    kids = []
    kids += slab("FloorSlab", y, (0, W, 0, D), [(L2[0], L2[1], 1.25, 5.5), SHAFT], "floor_boards")
    kids += slab("Ceiling", ROOF, (0, W, 0, D), [], "floor_boards", tag=None, thickness=0.2)
    # Railings round the stair hole.
    kids += wall_z("RailW", 1.25, 5.6, L2[0] - 0.1, y, 1.0, "furniture_wood")
    kids += wall_z("RailE", 1.25, 5.6, L2[1] + 0.1, y, 1.0, "furniture_wood")
    kids += wall_x("RailN", L2[0] - 0.2, L2[1] + 0.2, 5.6, y, 1.0, "furniture_wood")
    kids += wall_x("WallStore", 0.1, 4.0, 6.0, y, 2.6, "floor_boards", [(1.5, 2.6, 2.2)])
    kids += wall_z("WallStoreE", 6.0, 11.9, 4.0, y, 2.6, "floor_boards")
    kids += wall_x("WallLift", 13.3, 15.7, 9.0, y, 2.6, "floor_boards", [(13.95, 15.05, 2.3)])
    kids += [door_at("StoreDoor", [1.55, y, 6.0], 0, "Left")]
    beams = [piece(f"Beam{i}", [8.0, ROOF - 0.35, 0.8 + i * 1.6], [15.8, 0.25, 0.2], "furniture_wood") for i in range(7)]
    loft = room("Loft", beams + [
        piece("TrunkA", [2.0, y + 0.35, 1.2], [1.2, 0.7, 0.7], "furniture_wood"),
        piece("TrunkBand", [2.0, y + 0.5, 1.2], [1.22, 0.06, 0.72], "rusty_metal", solid=False),
        piece("OldChair", [6.5, y + 0.45, 3.0], [0.5, 0.9, 0.5], "furniture_wood", rot=[0, 60, 0]),
        piece("Sheet", [12.0, y + 0.7, 3.0], [1.2, 1.4, 0.8], "fabric_worn", color=[0.75, 0.73, 0.68]),
        piece("Mannequin", [12.0, y + 0.9, 5.5], [0.4, 1.8, 0.3], "skin_pale", mesh="capsule"),
        obj("AtticChest", [15.6, y, 2.0], [0, -90, 0], prefab="DrawerChest"),
        lamp_at("AtticLamp", [8.0, ROOF - 0.5, 4.0], 0.55, color=[1.0, 0.6, 0.3], flicker={"minIntensity": 0.0, "maxIntensity": 0.7, "rate": 5}),
        empty("Moonlight", [7.0, y + 2.2, 0.6], comps=[{"type": "Light", "lightType": "Point", "color": [0.45, 0.55, 0.85], "intensity": 0.35, "range": 5}]),
        waypoint("WayPointAttic", [7.0, y, 4.0]),
        empty("AtticArrival", [9.5, y, 0.7]),
    ])
    store = room("Storeroom", [
        obj("StoreCupboard", [2.0, y, 11.6], [0, 180, 0], prefab="Cupboard"),
        piece("Boxes", [1.0, y + 0.4, 8.0], [1.0, 0.8, 1.6], "furniture_wood"),
        lamp_at("StoreLamp", [2.0, ROOF - 0.5, 9.0], 0.35),
        scare_door("ScareDoor2", "DoorSS", [3.85, y, 9.0], -90),
        waypoint("WayPointStoreroom", [2.0, y, 9.0]),
    ])
    return obj("Attic", children=kids + [loft, store])


def shell():
    """Outer walls of every level, windows in them, the roof."""
    kids = []
    for lvl, y, h, mat in (("B", B, 3.0, "brick_wall"), ("G", G, 3.0, "wallpaper_faded"), ("F", F1, 3.2, "wallpaper_faded"), ("A", A, 2.8, "floor_boards")):
        south = []
        north = []
        west = []
        east = []
        if lvl == "G":
            south = [(7.35, 8.65, 2.3), (2.4, 3.6, 2.3), (13.4, 14.6, 2.3)]
            west = [(2.9, 4.1, 2.3)]
            east = [(3.4, 4.6, 2.3)]
            north = [(3.4, 4.6, 2.3)]
        elif lvl == "F":
            south = [(2.4, 3.6, 2.3), (13.4, 14.6, 2.3)]
            north = [(10.4, 11.6, 2.3)]
            east = [(2.9, 4.1, 2.3)]
        elif lvl == "A":
            south = [(6.4, 7.6, 2.3)]
        kids += wall_x(f"Shell{lvl}South", -0.1, W + 0.1, 0.0, y, h, "brick_wall" if lvl == "B" else mat, south)
        kids += wall_x(f"Shell{lvl}North", -0.1, W + 0.1, D, y, h, "brick_wall" if lvl == "B" else mat, north)
        kids += wall_z(f"Shell{lvl}West", 0.1, D - 0.1, 0.0, y, h, "brick_wall" if lvl == "B" else mat, west)
        kids += wall_z(f"Shell{lvl}East", 0.1, D - 0.1, W, y, h, "brick_wall" if lvl == "B" else mat, east)
        # Sills below window openings (door-like gaps above are the windows).
        for (a, b, top) in south:
            if b - a < 1.25:
                kids.append(box(f"Sill{lvl}S{a}", (a, y, -0.1), (b, y + 1.0, 0.1), mat))
        for (a, b, top) in north:
            kids.append(box(f"Sill{lvl}N{a}", (a, y, D - 0.1), (b, y + 1.0, D + 0.1), mat))
        for (a, b, top) in west:
            kids.append(box(f"Sill{lvl}W{a}", (-0.1, y, a), (0.1, y + 1.0, b), mat))
        for (a, b, top) in east:
            kids.append(box(f"Sill{lvl}E{a}", (W - 0.1, y, a), (W + 0.1, y + 1.0, b), mat))
        # Old brick on the outside (the inner faces carry the rooms' wallpaper); only seen.
        if lvl != "B":
            o, ft = 0.12, 0.04
            kids += wall_x(f"Facade{lvl}South", -o, W + o, -o, y - SLAB, h + SLAB, "brick_wall", [(a, b, top + SLAB) for (a, b, top) in south], t=ft, solid=False)
            kids += wall_x(f"Facade{lvl}North", -o, W + o, D + o, y - SLAB, h + SLAB, "brick_wall", [(a, b, top + SLAB) for (a, b, top) in north], t=ft, solid=False)
            kids += wall_z(f"Facade{lvl}West", -o, D + o, -o, y - SLAB, h + SLAB, "brick_wall", [(a, b, top + SLAB) for (a, b, top) in west], t=ft, solid=False)
            kids += wall_z(f"Facade{lvl}East", -o, D + o, W + o, y - SLAB, h + SLAB, "brick_wall", [(a, b, top + SLAB) for (a, b, top) in east], t=ft, solid=False)
            # ...and under each window.
            for side, ops in (("S", south), ("N", north), ("W", west), ("E", east)):
                for (a, b, top) in ops:
                    if b - a >= 1.25:
                        continue   # the main door
                    nm = f"Facade{lvl}{side}Sill{a}"
                    if side in "SN":
                        zc = -o if side == "S" else D + o
                        kids.append(box(nm, (a, y - SLAB, zc - ft / 2), (b, y + 1.0, zc + ft / 2), "brick_wall", solid=False))
                    else:
                        xc = -o if side == "W" else W + o
                        kids.append(box(nm, (xc - ft / 2, y - SLAB, a), (xc + ft / 2, y + 1.0, b), "brick_wall", solid=False))
    # Windows: (name, centre x or z, level y, wall)
    wins = []
    def win(name, c, y, wall, climb=False):
        if wall == "S":
            pos, yaw = [c, y + 1.0, 0.0], 0
        elif wall == "N":
            pos, yaw = [c, y + 1.0, D], 180
        elif wall == "W":
            pos, yaw = [0.0, y + 1.0, c], 90
        else:
            pos, yaw = [W, y + 1.0, c], -90
        o = obj(name, pos, [0, yaw, 0], prefab="Window")
        if climb:
            # Local +z is the inside for every wall: "Window" is looked at from inside and leads
            # out to WindowOutPoint; "Window1" from outside leads in to WindowEnterPoint.
            o["children"] = [
                # Origins low (the button needs them within 1.25 of the player's feet), colliders
                # up in the opening where the ray meets them.
                obj("Window", [0, -0.5, 0.25], tag="Window", comps=[collider(False, [0, 1.0, 0], [1.1, 0.9, 0.1])]),
                obj("Window1", [0, -0.5, -0.25], tag="Window1", comps=[collider(False, [0, 1.0, 0], [1.1, 0.9, 0.1])]),
                empty("WindowEnterPoint", [0, -1.0, 0.9]),
                empty("WindowOutPoint", [0, -1.0, -1.0], rot=[0, 180, 0]),
            ]
        return o
    wins += [win("ClimbWindow", 3.0, G, "S", climb=True), win("StudyWindow", 14.0, G, "S"),
             win("KitchenWestWindow", 3.5, G, "W"), win("StudyEastWindow", 4.0, G, "E"),
             win("DiningWindow", 4.0, G, "N"), win("BedroomWindow", 3.0, F1, "S"),
             win("NurseryWindow", 14.0, F1, "S"), win("GuestWindow", 11.0, F1, "N"),
             win("NurseryEastWindow", 3.5, F1, "E"), win("AtticWindow", 7.0, A, "S")]
    roof = [
        piece("RoofSouth", [8.0, ROOF + 1.2, 3.0], [16.8, 0.15, 7.2], "rusty_metal", rot=[-33, 0, 0]),
        piece("RoofNorth", [8.0, ROOF + 1.2, 9.0], [16.8, 0.15, 7.2], "rusty_metal", rot=[33, 0, 0]),
        piece("Chimney", [12.5, ROOF + 1.8, 8.0], [0.8, 3.0, 0.8], "brick_wall"),
    ]
    return obj("Shell", children=kids + wins + roof)


def stair_block():
    """Walls enclosing the stair lanes on the ground and first floors."""
    kids = []
    kids += wall_x("Lane2End", L2[0] - 0.2, L2[1], 1.2, F1, 3.2, "wallpaper_faded")
    return obj("Stairwell", children=kids + [
        empty("StairsFoot", [11.2, G, 1.0]),
        empty("StairsTopFirst", [11.2, F1, 6.2]),
        empty("AtticStairsFoot", [9.5, F1, 6.2]),
        empty("CellarStairsTop", [9.55, G, 6.2]),
        empty("CellarStairsFoot", [9.55, B, 0.8]),
    ])


def elevator():
    x, y, z = CAR_AT
    sx0, sx1, sz0, sz1 = SHAFT
    kids = []
    kids += wall_z("ShaftWest", sz0, sz1 + 0.2, sx0 - 0.1, G, ROOF - G, "old_metal")
    kids += wall_z("ShaftEast", sz0, sz1 + 0.2, sx1 + 0.1, G, ROOF - G, "old_metal")
    kids += wall_x("ShaftNorth", sx0 - 0.2, sx1 + 0.2, sz1 + 0.1, G, ROOF - G, "old_metal")
    doors = []
    markers = []
    for i, lvl in enumerate((G, F1, A)):
        # Floor doors swing out into the corridor (Right, -z) so they never meet the car.
        doors.append(door_at(f"FloorDoor{i + 1}", [sx0 + 0.45, lvl, sz0], 0, "Right"))
        # In the gap beside the car, where no part of the car but its sensor reaches, and paper
        # thin: the sensor meets a marker when the car rests on that floor, and only by a rare
        # chance while it rushes past the middle floor (every meeting starts another trip timer).
        markers.append(obj(f"Marker{i + 1}", [x + 0.975, lvl + 1.2, z], tag="WayPoint1", layer=2, comps=[collider(True, None, [0.03, 0.002, 0.3])]))
    car = obj("ElevatorCar", [0, 0, 0], prefab="ElevatorCar", comps=[
        {"type": "ElevatorScript", "Elevator": "House/Elevator/ElevatorCar",
         "FirstPoint": [0, 0, 0], "SecondPoint": [0, F1 - G, 0], "ThirdPoint": [0, A - G, 0],
         "Door1": "House/Elevator/FloorDoor1", "Door2": "House/Elevator/FloorDoor2", "Door3": "House/Elevator/FloorDoor3",
         "animationTime": 4.5}])
    # The car's children are placed relative to its origin; the shaft object sits on the car's
    # ground point so the floor points are the levels' heights.
    shaft = obj("Elevator", [x, y, z], children=[car] + [dict(k, position=r([k["position"][0] - x, k["position"][1], k["position"][2] - z])) for k in doors]
                + [dict(k, position=r([k["position"][0] - x, k["position"][1], 0])) for k in markers])
    # Walls are in house space: keep them beside the moving part.
    return shaft, obj("ElevatorShaft", children=kids)


def yard():
    kids = [
    ]
    # The grounds round the house; under the house is the cellar.
    kids += slab("Ground", 0.0, (-12, 30, -16, 24), [(-0.1, W + 0.1, -0.1, D + 0.1)], "grass_ground", thickness=0.3)
    kids += [
        box("Path", (7.2, 0.0, -12), (8.8, 0.02, 0), "dirt_ground", solid=False, shadows=False),
        box("Porch", (6.6, 0.0, -1.5), (9.4, 0.15, 0.0), "floor_boards", tag="Floor"),
    ]
    # Fence round the grounds, a gap for the gate at x 20..24 on the south side.
    kids += wall_x("FenceSouth", -12, 30, -16, 0, 2.4, "rusty_metal", [(20, 24, 2.4)], t=0.1)
    kids += wall_x("FenceNorth", -12, 30, 24, 0, 2.4, "rusty_metal", t=0.1)
    kids += wall_z("FenceWest", -16, 24, -12, 0, 2.4, "rusty_metal", t=0.1)
    kids += wall_z("FenceEast", -16, 24, 30, 0, 2.4, "rusty_metal", t=0.1)
    garage = room("Garage", [
        box("GarageFloor", (18, 0.0, 0), (25, 0.05, 7), "concrete_floor", tag="Floor", shadows=False),
        box("GarageWallN", (18, 0.05, 6.9), (25, 3.0, 7.1), "brick_wall"),
        box("GarageWallE", (24.9, 0.05, 0), (25.1, 3.0, 7), "brick_wall"),
        box("GarageWallW", (17.9, 0.05, 0), (18.1, 3.0, 7), "brick_wall"),
        box("GarageRoof", (17.8, 3.0, -0.2), (25.2, 3.15, 7.2), "rusty_metal"),
        obj("Car", [21.5, 0.05, 3.2], children=[
            piece("Body", [0, 0.65, 0], [1.8, 0.7, 4.2], "rusty_metal", color=[0.35, 0.12, 0.1]),
            piece("Cabin", [0, 1.25, 0.3], [1.6, 0.6, 2.0], "window_glass", color=[0.2, 0.22, 0.25]),
            obj("CarFront", [0, 1.02, -1.5], tag="CarFront", comps=[renderer("rusty_metal", color=[0.35, 0.12, 0.1]), collider()], scale=[1.7, 0.06, 1.1]),
            obj("CarEngine", [0, 0.8, -1.5], tag="CarEngine", comps=[renderer("old_metal", color=[0.15, 0.15, 0.15]), collider(True)], scale=[1.0, 0.3, 0.7]),
            obj("Fuel", [0.92, 0.85, 1.4], tag="Fuel", comps=[renderer("old_metal"), collider()], scale=[0.05, 0.12, 0.12]),
            obj("EnterCar", [-0.92, 0.9, 0.2], tag="EnterCar", comps=[renderer("rusty_metal", color=[0.3, 0.1, 0.08]), collider()], scale=[0.05, 0.6, 1.0]),
            piece("WheelFL", [-0.9, 0.32, -1.3], [0.25, 0.64, 0.64], "old_metal", color=[0.1, 0.1, 0.1], mesh="cylinder", rot=[0, 0, 90]),
            piece("WheelFR", [0.9, 0.32, -1.3], [0.25, 0.64, 0.64], "old_metal", color=[0.1, 0.1, 0.1], mesh="cylinder", rot=[0, 0, 90]),
            piece("WheelBL", [-0.9, 0.32, 1.3], [0.25, 0.64, 0.64], "old_metal", color=[0.1, 0.1, 0.1], mesh="cylinder", rot=[0, 0, 90]),
            piece("WheelBR", [0.9, 0.32, 1.3], [0.25, 0.64, 0.64], "old_metal", color=[0.1, 0.1, 0.1], mesh="cylinder", rot=[0, 0, 90]),
            empty("BatteryFixed", [0.4, 0.95, -1.6], active=False, children=[piece("Battery", [0, 0, 0], [0.3, 0.22, 0.2], "old_metal", solid=False, color=[0.1, 0.1, 0.12])]),
            empty("InnerCameraPoint", [-0.35, 1.3, 0.4]),
        ]),
        trigger("FindCar", [21.5, 1.0, 3.5], [6.0, 2.0, 6.0], "FindCar"),
        lamp_at("GarageLamp", [21.5, 3.0, 3.5], 0.6, color=[0.9, 0.75, 0.5], flicker={"minIntensity": 0.1, "maxIntensity": 0.7, "rate": 8}),
        empty("GaragePoint", [20.0, 0.05, -1.0]),
    ])
    gate = obj("Gate", [22.0, 0, -16], children=[
        piece("GateLeft", [-1.0, 1.2, 0], [2.0, 2.4, 0.08], "rusty_metal"),
        piece("GateRight", [1.0, 1.2, 0], [2.0, 2.4, 0.08], "rusty_metal"),
        trigger("End", [0, 1.0, -1.5], [4.0, 2.0, 1.0], "End"),
    ])
    barbs = obj("Barbs", [-6.0, 0, 6.0], children=[
        piece("Wire", [0, 0.3, 0], [3.0, 0.6, 3.0], "rusty_metal", solid=False, color=[0.25, 0.2, 0.18]),
        trigger("Die", [0, 0.5, 0], [3.0, 1.0, 3.0], "Die"),
    ])
    outside = [
        empty("Moon", [-20, 30, -30], rot=[40, 35, 0], comps=[{"type": "Light", "lightType": "Directional", "color": [0.35, 0.42, 0.65], "intensity": 0.25, "shadows": True}]),
        piece("DeadTree", [-4.0, 2.5, -6.0], [0.5, 5.0, 0.5], "furniture_wood", color=[0.25, 0.2, 0.18], mesh="cylinder"),
        piece("DeadBranch", [-3.2, 4.2, -6.0], [0.2, 2.4, 0.2], "furniture_wood", color=[0.25, 0.2, 0.18], mesh="cylinder", rot=[0, 0, 50]),
        empty("PorchLight", [8.0, 2.6, -0.6], comps=[{"type": "Light", "lightType": "Point", "color": [1.0, 0.6, 0.3], "intensity": 0.6, "range": 6}]),
        # Outside points are not patrol points: the enemies keep to the house.
        empty("YardPoint", [3.0, 0.0, -4.0]),
        empty("BackYardPoint", [8.0, 0.0, 17.0]),
    ]
    return obj("Yard", children=kids + [garage, gate, barbs] + outside)


def spawns():
    """Where the level places the player, the enemies and the items (stable names)."""
    pts = [
        ("PlayerSpawn", [7.4, G + 0.05, 1.6], [0, 0, 0]),
        ("BelzoraSpawn", [4.0, F1 + 0.05, 8.0], [0, 90, 0]),
        ("HulvekSpawn", [3.0, B + 0.05, 3.0], [0, 0, 0]),
        ("OldKeySpawn", [14.3, G + 0.82, 1.2], None),
        ("CardSpawn", [2.0, F1 + 0.95, 2.0], None),
        ("HandleSpawn", [12.0, A + 0.05, 2.5], None),
        ("CutterSpawn", [14.8, B + 1.65, 1.1], None),
        ("BatterySpawn", [1.5, A + 0.75, 1.2], None),
        ("FuelCanSpawn", [20.0, 0.1, 5.5], None),
        ("CarKeySpawn", [4.0, G + 0.82, 10.5], None),
        ("PistolSpawn", [10.5, G + 1.15, 11.5], None),
        ("CrossSpawn", [6.0, F1 + 1.05, 5.0], None),
        ("AcidSpawn", [4.2, F1 + 0.95, 11.6], None),
        ("DrinkSpawn1", [3.2, G + 0.82, 4.0], None),
        ("DrinkSpawn2", [14.5, F1 + 0.05, 6.0], None),
        ("DrinkSpawn3", [1.0, A + 0.05, 9.0], None),
        ("PickableSpawn1", [7.0, G + 0.05, 5.0], None),
        ("PickableSpawn2", [10.0, G + 0.05, 8.0], None),
        ("PickableSpawn3", [5.5, F1 + 0.05, 8.0], None),
        ("PickableSpawn4", [9.0, A + 0.05, 7.0], None),
    ]
    kids = [empty(n, p, rot=rot) for n, p, rot in pts]
    rnd = [empty(f"RandomPoint{i + 1}", p, tag="RandomPoints") for i, p in enumerate([
        [3.0, G + 0.82, 4.3], [14.6, G + 0.82, 0.8], [6.5, G + 1.07, 5.8], [2.0, G + 1.13, 6.5], [0.5, G + 1.13, 10.5],
        [7.9, F1 + 1.07, 1.0], [15.6, F1 + 1.07, 4.5], [0.55, F1 + 1.13, 5.5], [2.0, A + 0.75, 1.2], [2.0, A + 1.13, 11.5],
        [14.5, B + 1.05, 1.0], [10.0, B + 0.05, 10.0]])]
    return obj("Spawns", children=kids + [obj("RandomSpawnPoints", children=rnd)])


def house_template():
    lift, shaftwalls = elevator()
    return obj("House", comps=[{"type": "NavMeshSource"}], children=[
        basement(), ground_floor(), first_floor(), attic(), stair_block(), shell(),
        lift, shaftwalls, yard(), spawns(),
    ])


# ---------------------------------------------------------------- scenes -------------------
NAV = {"cellSize": 0.15, "cellHeight": 0.1, "agentHeight": 1.75, "agentRadius": 0.3, "agentMaxClimb": 0.45,
       "agentMaxSlope": 45, "regionMinSize": 8, "regionMergeSize": 20}
RENDER = {"ambient": [0.05, 0.045, 0.055], "fog": True, "fogColor": [0.012, 0.012, 0.018], "fogDensity": 0.09,
          "exposure": 1.1, "vignette": 0.5, "grain": 0.045, "shadowDistance": 20}


def house_scene():
    player = obj("Player", [7.4, G + 0.05, 1.6], prefab="PlayerRig",
                 comps=[{"type": "MyScripts", "TouchField": "HUD/PlayerControls/LookField"}])
    return {"name": "House", "settings": {"navmesh": NAV, "render": RENDER}, "objects": [
        obj("House", prefab="House"),
        player,
        obj("HUD", prefab="HUD"),
    ]}


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    text = json.dumps(data, indent=1, separators=(",", ": ")) + "\n"
    with open(path, "w") as f:
        f.write(text)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "assets")
    prefabs = {
        "Door": door_template(), "Window": window_template(), "Bed": bed_template(),
        "DrawerChest": drawer_chest_template(), "Cupboard": cupboard_template(), "Lamp": lamp_template(),
        "ElevatorCar": elevator_car_template(), "PlayerRig": player_rig_template(), "HUD": hud_template(),
        "DoorCrosshair": door_crosshair_template(), "DoorPrompt": door_prompt_template(),
        "House": house_template(),
    }
    for name, data in prefabs.items():
        write(os.path.join(out, "prefabs", name + ".json"), data)
    write(os.path.join(out, "scenes", "House.json"), house_scene())


if __name__ == "__main__":
    main()
