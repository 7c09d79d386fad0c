"""The house itself: the floors' slabs, stairs and outer shell, the elevator and the grounds, built
in code; what stands in the rooms comes from the room table (assets/house/rooms.json).
"""
from .furniture import door_at, door_frame, door_opener
from .geometry import A, B, CAR_AT, D, F1, G, L0, L1, L2, ROOF, SHAFT, SLAB, W, flight, slab, wall_x, wall_z
from .objects import box, collider, empty, obj, piece, r, resolve_local_refs
from . import table

# Storeys: (floor level, wall height) in house space. Heights in the table are above the level.
STOREYS = {"Basement": (B, 3.0), "Ground": (G, 3.0), "First": (F1, 3.2), "Attic": (A, 2.6), "Yard": (G, 2.4)}


def storey_structure(name):
    """What the table does not place: slabs, ceilings and flights of stairs."""
    if name == "Basement":
        return slab("FloorSlab", B, (0, W, 0, D), [], "concrete_floor"), []
    if name == "Ground":
        y = G
        kids = slab("FloorSlab", y, (0, W, 0, D), [(L0[0], L0[1], 1.5, 5.5)], "floor_boards")
        kids += slab("Ceiling", F1 - SLAB, (0, W, 0, D), [(L1[0], L1[1], 1.5, 5.5), SHAFT], "plaster_stained", tag=None, thickness=0.02, solid=False)
        stairs = flight("StairsUp", L1[0], L1[1], 1.5, +1, y, 16, "floor_boards", solid_to=y)
        stairs += flight("StairsDown", L0[0], L0[1], 5.5, -1, y, 16, "concrete_floor", down=True, solid_to=B)
        return kids, stairs
    if name == "First":
        y = F1
        kids = slab("FloorSlab", y, (0, W, 0, D), [(L1[0], L1[1], 1.5, 5.5), SHAFT], "floor_boards")
        kids += slab("Ceiling", A - SLAB, (0, W, 0, D), [(L2[0], L2[1], 1.25, 5.5), SHAFT], "plaster_stained", tag=None, thickness=0.02, solid=False)
        return kids, flight("StairsAttic", L2[0], L2[1], 5.5, -1, y, 17, "floor_boards", solid_to=y)
    if name == "Attic":
        kids = slab("FloorSlab", A, (0, W, 0, D), [(L2[0], L2[1], 1.25, 5.5), SHAFT], "floor_boards")
        kids += slab("Ceiling", ROOF, (0, W, 0, D), [], "floor_boards", tag=None, thickness=0.2)
        return kids, []
    if name == "Yard":
        # The grounds round the house; under the house is the cellar.
        kids = slab("Ground", 0.0, (-12, 30, -16, 24), [(-0.1, W + 0.1, -0.1, D + 0.1)], "grass_ground", thickness=0.3)
        kids += [
            box("Path", (7.2, 0.0, -12), (8.8, 0.02, 0), "dirt_ground", solid=False, shadows=False),
            box("Porch", (6.6, 0.0, -1.5), (9.4, 0.15, 0.0), "floor_boards", tag="Floor"),
        ]
        return kids, []
    raise table.TableError(f"no storey {name}")


def storey(name, entries):
    """A storey: slabs, then the table's walls, the stairs, the rest of the table (doors, rooms)."""
    y, h = STOREYS[name]
    kids, stairs = storey_structure(name)
    walls = [e for e in entries if "wall" in e]
    rest = [e for e in entries if "wall" not in e]
    # Every room door gets the enemies' opener volume unless its record says "opener": false.
    openers = [door_opener(e["door"] + "Opener", f"House/{name}/{e['door']}", [e["hinge"][0], e["hinge"][1] + y, e["hinge"][2]],
                           e.get("yaw", 0)) for e in rest if "door" in e and e.get("opener", True)]
    return obj(name, children=kids + table.build_all(walls, y, h) + stairs + table.build_all(rest, y, h) + openers)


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
        kids.append(door_frame(f"FloorDoor{i + 1}", [sx0 + 0.45, lvl, sz0], 0, 0, 0.1, 2.3))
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


def spawns(rows, random_points):
    """Where the levels place the player, the enemies and the items (stable names), and the
    candidate points of the random spawners."""
    def at(e):
        if e.get("floor") not in STOREYS:
            raise table.TableError(f"spawn {e.get('spawn', e.get('point'))}: \"floor\" is one of {', '.join(STOREYS)}")
        return STOREYS[e["floor"]][0]
    kids = [table.build(e, at(e))[0] for e in rows]
    rnd = [empty(f"RandomPoint{i + 1}", table._at(e, at(e), f"RandomPoint{i + 1}"), tag="RandomPoints") for i, e in enumerate(random_points)]
    return obj("Spawns", children=kids + [obj("RandomSpawnPoints", children=rnd)])


def house_template(rooms):
    lift, shaftwalls = elevator()
    floors = rooms["floors"]
    return resolve_local_refs(obj("House", comps=[{"type": "NavMeshSource"}], children=[
        storey("Basement", floors["Basement"]), storey("Ground", floors["Ground"]), storey("First", floors["First"]),
        storey("Attic", floors["Attic"]), stair_block(), shell(),
        lift, shaftwalls, storey("Yard", floors["Yard"]), spawns(rooms["spawns"], rooms["randomPoints"]),
    ]))


def house_scene():
    """The walk-test scene: the house, the player on the hall spawn point and the HUD. Its bake
    and look settings are the house's shared settings file."""
    player = obj("Player", [7.4, G + 0.05, 1.6], prefab="PlayerRig",
                 comps=[{"type": "MyScripts", "TouchField": "HUD/PlayerControls/LookField"}])
    return {"name": "House", "settings": {"include": "house/settings.json"}, "objects": [
        obj("House", prefab="House"),
        player,
        obj("HUD", prefab="HUD"),
    ]}
