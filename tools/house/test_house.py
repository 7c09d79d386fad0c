"""Checks of the room table, the file format and the plan (run by tools/check_house.sh)."""
import json
import os
import struct
import sys
import tempfile
import unittest
import zlib

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

from house import objects, plan, table  # noqa: E402
import house_gen  # noqa: E402


class TableTest(unittest.TestCase):
    def test_entries_become_objects_with_heights_above_the_storey(self):
        cases = [
            ({"lamp": "L", "at": [4, 2.25, 5], "intensity": 0.8}, -3.2,
             {"name": "L", "prefab": "Lamp", "position": [4, -0.95, 5], "components": [{"type": "Light", "intensity": 0.8, "range": 6.5}]}),
            ({"prop": "P", "at": [1, 0.5, 1], "size": [1, 1, 1], "material": "brick_wall", "solid": False, "hidden": True}, 0,
             {"name": "P", "active": False, "position": [1, 0.5, 1], "scale": [1, 1, 1],
              "components": [{"type": "MeshRenderer", "mesh": "box", "material": "brick_wall"}]}),
            ({"trigger": "T", "at": [0, 1, 0], "size": [2, 2, 2], "tag": "Die"}, 6.6,
             {"name": "T", "tag": "Die", "layer": 2, "position": [0, 7.6, 0],
              "components": [{"type": "BoxCollider", "size": [2, 2, 2], "isTrigger": True}]}),
            ({"point": "G", "at": [5, 0, 5], "children": [{"waypoint": "W", "at": [1, 0.5, 0]}]}, 3.2,
             {"name": "G", "position": [5, 3.2, 5], "children": [{"name": "W", "tag": "WayPoint", "position": [1, 0.5, 0]}]}),
        ]
        for entry, level, want in cases:
            with self.subTest(entry=entry):
                self.assertEqual(table.build(entry, level), [want])

    def test_a_door_comes_with_the_frame_of_its_opening(self):
        door, frame = table.build({"door": "D", "hinge": [1, 0, 2], "yaw": 90, "side": "Right", "frame": [0.05, 0.1, 2.3]}, 3.2)
        self.assertEqual(door, {"name": "D", "prefab": "Door", "position": [1, 3.2, 2], "rotation": [0, 90, 0],
                                "components": [{"type": "DoorRotationLite", "RotationSide": "Right"}]})
        self.assertEqual((frame["name"], frame["position"], frame["rotation"]), ("DFrame", [1, 3.2, 2], [0, 90, 0]))
        parts = {p["name"]: p for p in frame["children"]}
        # The head closes the gap over the 2.1 m leaf up to the opening's top, the jambs the gaps beside it.
        self.assertEqual(parts["Head"]["scale"][:2], [1.15, 0.26])
        self.assertEqual(parts["Head"]["position"][1], 2.23)
        self.assertEqual([parts["JambHinge"]["scale"][0], parts["JambLatch"]["scale"][0]], [0.05, 0.1])
        self.assertEqual(parts["JambLatch"]["position"][0], 1.05)

    def test_long_pieces_are_drawn_in_tiles_but_block_as_one(self):
        short, long = table.build({"wall": "Wl", "along": "x", "from": 0, "to": 13, "at": 1, "material": "m", "openings": [[3, 4, 3.0]]}, 0, 3.0)
        self.assertEqual(short["scale"], [3, 3, 0.2])
        self.assertEqual(long["components"], [{"type": "BoxCollider", "size": [9, 3, 0.2]}])
        self.assertEqual([t["scale"] for t in long["children"]], [[3, 3, 0.2]] * 3)
        self.assertEqual([t["position"][0] for t in long["children"]], [-3, 0, 3])
        self.assertTrue(all("BoxCollider" not in json.dumps(t) for t in long["children"]))

    def test_a_wall_is_cut_round_its_openings(self):
        parts = table.build({"wall": "Wl", "along": "x", "from": 0, "to": 4, "at": 1, "material": "m", "openings": [[1, 2, 2.2]]}, 0, 3.0)
        self.assertEqual([p["name"] for p in parts], ["Wl_0", "Wl_1", "Wl_2"])
        self.assertEqual([p["scale"] for p in parts], [[1, 3, 0.2], [1, 0.8, 0.2], [2, 3, 0.2]])

    def test_a_wall_colour_tints_every_piece_it_is_drawn_in(self):
        parts = table.build({"wall": "F", "along": "x", "from": 0, "to": 13, "at": 1, "material": "m", "color": [0.3, 0.3, 0.3],
                             "openings": [[3, 4, 2.0]]}, 0, 3.0)
        renderers = [c for p in parts for o in [p] + p.get("children", []) for c in o.get("components", []) if c["type"] == "MeshRenderer"]
        self.assertEqual(len(renderers), 5)   # before the opening, over it, and the long rest in three tiles
        self.assertTrue(all(c["color"] == [0.3, 0.3, 0.3] and c["material"] == "m" for c in renderers), renderers)

    def test_faults_name_the_entry(self):
        cases = [
            ({"prop": "Rug", "at": [0, 0, 0]}, "prop Rug: needs 'size'"),
            ({"lamp": "L", "prop": "P"}, "needs exactly one of"),
            ({"waypoint": "W", "at": [1, 2]}, "W: \"at\" is [x, y, z]"),
            ({"wall": "Wl", "along": "y", "from": 0, "to": 1, "at": 0, "material": "m"}, "\"along\" is"),
            ([1, 2], "expected a record"),
        ]
        for entry, message in cases:
            with self.subTest(entry=entry):
                with self.assertRaises(table.TableError) as e:
                    table.build(entry, 0)
                self.assertIn(message, str(e.exception))


class FormatTest(unittest.TestCase):
    def test_vectors_and_flat_records_stay_on_one_line_and_read_back(self):
        data = {"name": "A", "position": [1, 2.5, 3], "components": [{"type": "Light", "color": [1, 0.5, 0.2], "range": 4}],
                "children": [{"name": "B", "scale": [1, 1, 1]}]}
        text = objects.dumps(data)
        self.assertEqual(json.loads(text), data)
        self.assertIn('"position": [1, 2.5, 3]', text)
        self.assertIn('{"type": "Light", "color": [1, 0.5, 0.2], "range": 4}', text)
        self.assertIn('{"name": "B", "scale": [1, 1, 1]}', text)


class PlanTest(unittest.TestCase):
    def test_the_plan_shows_a_wall_where_the_wall_is(self):
        rooms = {"floors": {"Basement": [], "Ground": [{"wall": "Wl", "along": "x", "from": 2, "to": 8, "at": 5, "material": "m"}],
                            "First": [], "Attic": [], "Yard": []}, "spawns": [], "randomPoints": []}
        from house import house
        prefabs = {"House": {"name": "House", "children": [house.storey("Ground", rooms["floors"]["Ground"])]}}
        with tempfile.TemporaryDirectory() as d:
            path = os.path.join(d, "plan.png")
            plan.draw(path, prefabs)
            w, h, px = read_png(path)
        # The ground panel is the second; its crop starts at x -1, z 13 (north up), 40 px a metre.
        ox, oy = 24 + (w - 24) // 3, 24 + 34
        def at(x, z):
            sx, sy = int(ox + (x + 1) * 40), int(oy + (13 - z) * 40)
            i = (sy * w + sx) * 3
            return tuple(px[i:i + 3])
        self.assertEqual(at(5, 5), plan.WALL_C)
        self.assertNotEqual(at(5, 6), plan.WALL_C)
        self.assertNotEqual(at(9, 5), plan.WALL_C)


# ---------------------------------------------------------------- doorways -----------------
# A doorway's clear passage: the leaf's width and height, from just above the floor, reaching the
# leaf's width out of the wall on both sides: room for the leaf to swing open and for the player
# and the enemies to step straight through. Leaves are told from cupboard doors by their width.
DOORWAY_MIN_WIDTH = 0.8
FLOOR_CLEARANCE = 0.05


def _boxes(prefabs, root):
    """Every solid box collider in world space (centre, three half-axis vectors, path) and every
    doorway's passage as a box of the same form, from the objects `root` holds. What swings
    (a door leaf and what it carries) is not an obstacle."""
    objs = list(plan.walk(root, prefabs))
    swinging = [p for p, n, _, _ in objs if plan.comp(n, "DoorRotationLite")]
    solids, passages = [], []
    for path, node, xf, _ in objs:
        for c in node.get("components", []):
            if c["type"] != "BoxCollider" or c.get("isTrigger"):
                continue
            ctr, size = c.get("center", [0, 0, 0]), c.get("size", [1, 1, 1])
            if plan.comp(node, "DoorRotationLite"):
                w, h = size[0], size[1]
                if w < DOORWAY_MIN_WIDTH:
                    continue
                y0 = FLOOR_CLEARANCE
                passages.append((xf.apply([w / 2, (y0 + h) / 2, 0]),
                                 [xf.direction([w / 2, 0, 0]), xf.direction([0, (h - y0) / 2, 0]), xf.direction([0, 0, w])], path))
            elif not any(path == s or path.startswith(s + "/") for s in swinging):
                solids.append((xf.apply(ctr), [xf.direction([size[i] / 2 if i == k else 0 for i in range(3)]) for k in range(3)], path))
    return solids, passages


def _overlap(a, b, eps=1e-3):
    """Whether two oriented boxes overlap by more than eps (boxes that only touch do not):
    separating axes of both boxes' faces and of their edges' cross products."""
    (ca, ha, _), (cb, hb, _) = a, b
    d = [cb[i] - ca[i] for i in range(3)]
    dot = lambda u, v: sum(u[i] * v[i] for i in range(3))  # noqa: E731
    cross = lambda u, v: [u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]]  # noqa: E731
    axes = ha + hb + [cross(u, v) for u in ha for v in hb]
    for ax in axes:
        n = dot(ax, ax) ** 0.5
        if n < 1e-9:
            continue
        ax = [x / n for x in ax]
        reach = sum(abs(dot(ax, h)) for h in ha) + sum(abs(dot(ax, h)) for h in hb)
        if abs(dot(ax, d)) >= reach - eps:
            return False
    return True


def doorway_intrusions(prefabs, root):
    """(doorway, what stands in it) for every solid box that intrudes into a doorway's passage."""
    solids, passages = _boxes(prefabs, root)
    return [(p[2], s[2]) for p in passages for s in solids if _overlap(p, s)]


class DoorwayTest(unittest.TestCase):
    def test_nothing_solid_stands_in_any_doorway_of_the_house(self):
        prefabs = house_gen.templates(table.load(table.default_path()))
        _, passages = _boxes(prefabs, prefabs["House"])
        self.assertGreaterEqual(len(passages), 15, "every room door and the elevator's floor doors")
        found = doorway_intrusions(prefabs, prefabs["House"])
        self.assertEqual(found, [], "\n".join(f"{d}: {s}" for d, s in found))

    def test_the_check_finds_furniture_in_the_passage_on_either_side_and_not_beside_it(self):
        prefabs = house_gen.templates({"floors": {k: [] for k in ("Basement", "Ground", "First", "Attic", "Yard")},
                                       "spawns": [], "randomPoints": []})
        # A door in a wall along x at z 7, its leaf from x 2.45 to 3.45 (as the kitchen's to the corridor).
        door = {"door": "D", "hinge": [2.45, 0, 7], "yaw": 0, "side": "Right"}
        cases = [
            ("cupboard overlapping the doorway's edge", {"place": "C", "prefab": "Cupboard", "at": [2, 0, 6.62], "yaw": 180}, True),
            ("cupboard beside the doorway", {"place": "C", "prefab": "Cupboard", "at": [1.5, 0, 6.62], "yaw": 180}, False),
            ("box on the far side, 0.9 m out", {"prop": "P", "at": [3, 0.5, 7.9], "size": [0.4, 1, 0.4]}, True),
            ("box 1.1 m out", {"prop": "P", "at": [3, 0.5, 8.3], "size": [0.4, 1, 0.4]}, False),
            ("a turned crate reaching in at a corner", {"prop": "P", "at": [3.95, 0.3, 6.4], "yaw": 45, "size": [0.8, 0.6, 0.8]}, True),
            ("a turned crate off the passage's corner (its bounding box is not)", {"prop": "P", "at": [3.85, 0.3, 5.6], "yaw": 45, "size": [0.8, 0.6, 0.8]}, False),
            ("a rug on the floor", {"prop": "P", "at": [3, 0.02, 6.5], "size": [1, 0.04, 1]}, False),
            ("a shelf above the leaf", {"prop": "P", "at": [3, 2.3, 6.8], "size": [1, 0.1, 0.3]}, False),
            ("something seen but not solid", {"prop": "P", "at": [3, 0.5, 6.5], "size": [0.4, 1, 0.4], "solid": False}, False),
        ]
        for what, entry, intrudes in cases:
            with self.subTest(what):
                root = objects.obj("Fixture", children=table.build(door) + table.build(entry))
                found = doorway_intrusions(prefabs, root)
                self.assertEqual(bool(found), intrudes, found)
                if intrudes:
                    self.assertTrue(all(d == "Fixture/D" for d, _ in found), found)


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    pos, idat, w, h = 8, b"", 0, 0
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            w, h = struct.unpack(">II", body[:8])
        elif kind == b"IDAT":
            idat += body
        pos += 12 + n
    raw = zlib.decompress(idat)
    px = bytearray()
    for y in range(h):
        row = raw[y * (w * 3 + 1):(y + 1) * (w * 3 + 1)]
        assert row[0] == 0
        px += row[1:]
    return w, h, px


if __name__ == "__main__":
    unittest.main()
