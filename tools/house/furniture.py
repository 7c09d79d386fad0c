"""Templates of the things placed in rooms (assets/prefabs/NAME.json) and the builders that place
them: room doors, windows, beds, chests of drawers, cupboards, lamps, the elevator car, scare doors.
"""
import math

from .objects import audio, collider, empty, hidden, obj, piece, r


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
        # Moonlit glass (an inline surface: a material's own colour would hide the glow): every
        # window reads as a way out, seen from inside or out.
        piece("Glass", [0, 0.65, 0], [1.1, 1.2, 0.02], None, solid=False, shadows=False, color=[0.55, 0.65, 0.75, 0.25],
              emission=[0.2, 0.28, 0.5]),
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
    ray hits; closed at local z 0, pulled out it stands at z 0.35 (its InteractiveObject slides
    it between the two with its own scrape)."""
    fw = "furniture_wood"
    drawers = []
    for i in range(3):
        y = 0.22 + i * 0.3
        slide = {"type": "InteractiveObject", "openPosition": [0, r(y), 0.35], "closedPosition": [0, r(y), 0],
                 "animationTime": 0.35, "movementType": "Slide"}
        drawers.append(obj(f"Drawer{i + 1}", [0, y, 0], tag="Draw", comps=[
            collider(False, [0, 0, 0.02], [0.84, 0.26, 0.46]), slide, audio("drop_thud", volume=0.25, maxd=10, caption="Drawer")], children=[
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
    """A hanging ceiling lamp. Its origin is the bulb; it shines down (the root is turned so its
    forward points at the floor) as a wide spot, so the light pools on the floor and the lower
    walls and the ceiling stays dark. Cord and shade hang above the bulb, placed in the turned
    frame (local -z is up). Instances set the Light's intensity, colour and range (and add a
    LampFlicker to flicker)."""
    return obj("Lamp", rot=[90, 0, 0], comps=[{"type": "Light", "lightType": "Spot", "spotAngle": 170, "color": [1.0, 0.72, 0.42],
                                               "intensity": 1.1, "range": 6.5}], children=[
        piece("Cord", [0, 0, -0.45], [0.015, 0.015, 0.6], "old_metal", solid=False, shadows=False),
        # A cloth shade the bulb shines through, so a lit lamp reads from across the room.
        piece("Shade", [0, 0, -0.12], [0.45, 0.08, 0.45], None, solid=False, mesh="cylinder", rot=[-90, 0, 0],
              color=[0.9, 0.75, 0.55], emission=[0.5, 0.3, 0.12], texture="fabric"),
        piece("Bulb", [0, 0, 0], [0.1, 0.1, 0.12], "lamp_bulb", solid=False, mesh="sphere", shadows=False),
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


def skeleton():
    """The skeleton in a scare door's closet: a humanoid rig (Torso with Head and arms, legs) that
    the skeleton animator leans and reaches with."""
    bone = "skin_pale"
    c = [0.85, 0.82, 0.7]
    # Shrunk into the wall until the burst pushes it out.
    return obj("Skeleton", [0, 0, -0.1], scale=[0.001, 0.001, 0.001], comps=[{"type": "Animator", "controller": "skeleton"}], children=[
        obj("Torso", [0, 0.95, 0], children=[
            piece("Ribs", [0, 0.25, 0], [0.34, 0.45, 0.16], bone, solid=False, color=c),
            piece("Spine", [0, 0.1, -0.05], [0.06, 0.3, 0.06], bone, solid=False, color=c),
            obj("Head", [0, 0.55, 0], children=[
                piece("Skull", [0, 0.12, 0], [0.22, 0.26, 0.24], bone, solid=False, mesh="sphere", color=c),
                piece("EyeL", [-0.05, 0.14, 0.11], [0.05, 0.05, 0.02], None, solid=False, color=[0.02, 0.02, 0.02]),
                piece("EyeR", [0.05, 0.14, 0.11], [0.05, 0.05, 0.02], None, solid=False, color=[0.02, 0.02, 0.02]),
            ]),
            obj("ArmL", [-0.22, 0.45, 0], children=[piece("Bone", [0, -0.32, 0], [0.05, 0.64, 0.05], bone, solid=False, color=c)]),
            obj("ArmR", [0.22, 0.45, 0], children=[piece("Bone", [0, -0.32, 0], [0.05, 0.64, 0.05], bone, solid=False, color=c)]),
        ]),
        obj("LegL", [-0.1, 0.95, 0], children=[piece("Bone", [0, -0.47, 0], [0.06, 0.94, 0.06], bone, solid=False, color=c)]),
        obj("LegR", [0.1, 0.95, 0], children=[piece("Bone", [0, -0.47, 0], [0.06, 0.94, 0.06], bone, solid=False, color=c)]),
    ])


def scare_door(name, tag, pos, yaw):
    """A scare door: a closet door the interaction ray tags "Door S" / "DoorSS". Looked at from
    close by, its animator bursts the leaf open on its hinge (the left edge) and pushes the
    skeleton out of the wall at the player; the burst's events call the helloscript operations
    (scream, skeleton, a tenth of health) and the door shuts for good. Origin low, on the floor,
    so it is within the open distance of a player standing before it."""
    first = tag == "Door S"
    return obj(name, pos, [0, yaw, 0], tag=tag, comps=[
        collider(False, [0, 1.05, 0], [1.0, 2.1, 0.08]),
        {"type": "Animator", "controller": "scare_door" if first else "scare_door2"},
        {"type": "helloscript", "audioSource": "./Scream", "SkeletonAnim": "./Skeleton", "DoorSAnimation": "."},
    ], children=[
        obj("Hinge", [-0.5, 0, 0], children=[
            piece("Leaf", [0.5, 1.05, 0], [0.98, 2.08, 0.06], "furniture_wood", solid=False, color=[0.45, 0.38, 0.33]),
            piece("Scratches", [0.5, 1.2, 0.035], [0.5, 0.8, 0.005], "blood", solid=False, shadows=False),
        ]),
        skeleton(),
        empty("Scream", [0, 1.5, 0], comps=[audio("scream")]),
    ])


def door_at(name, hinge, yaw, side="Left", extra=None):
    """A room door instance: hinge point on the floor, yaw, opening side."""
    comps = [{"type": "DoorRotationLite", "RotationSide": side}]
    o = obj(name, hinge, [0, yaw, 0], prefab="Door", comps=comps)
    if extra:
        o["children"] = extra
    return o


def door_opener(name, door_path, hinge, yaw):
    """The enemies' way through a room door: a trigger volume across its doorway, 1.4 m deep on
    each side of the wall, so the leaf stands open before an enemy running at 2.8 reaches it.
    Beside the door, not under it: the door object itself turns."""
    a = math.radians(yaw)
    centre = [hinge[0] + 0.5 * math.cos(a), hinge[1] + 1.1, hinge[2] - 0.5 * math.sin(a)]
    return obj(name, centre, [0, yaw, 0], layer=2, comps=[collider(True, None, [1.0, 2.2, 2.8]),
                                                           {"type": "DoorOpenWhenEnemyHitScript", "Door": door_path}])


def door_frame(name, hinge, yaw, left=0.05, right=0.05, top=2.2, depth=0.24):
    """The frame of a door's opening, placed like the door (hinge origin, leaf along +x): jambs
    filling the gaps beside the 1.0 x 2.1 leaf and a head over it, a little proud of the wall,
    so no light shows round a closed door. `left` and `right` are the gaps before the hinge and
    past the leaf, `top` the opening's height. Only seen: the walls block the way."""
    fw = "furniture_wood"
    kids = [piece("Head", [(1.0 + right - left) / 2, (2.1 + top + 0.06) / 2, 0], [1.0 + left + right, top + 0.06 - 2.1, depth], fw, solid=False)]
    if left > 1e-3:
        kids.append(piece("JambHinge", [-left / 2, top / 2, 0], [left, top, depth], fw, solid=False))
    if right > 1e-3:
        kids.append(piece("JambLatch", [1.0 + right / 2, top / 2, 0], [right, top, depth], fw, solid=False))
    return obj(name + "Frame", hinge, [0, yaw, 0], children=kids)


def lamp_at(name, bulb, intensity=1.1, color=None, flicker=None, rng=6.5, spot=None):
    """A hanging lamp whose bulb is at `bulb` (cord and shade above it); `spot` widens or narrows
    its pool (the cone's full angle)."""
    light = {"type": "Light", "intensity": intensity, "range": rng}
    if color:
        light["color"] = r(color)
    if spot:
        light["spotAngle"] = spot
    comps = [light]
    if flicker:
        comps.append(dict({"type": "LampFlicker"}, **flicker))
    return obj(name, bulb, prefab="Lamp", comps=comps)
