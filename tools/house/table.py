"""The room table (assets/house/rooms.json): what stands where in each room, read into objects.

Every entry is a record whose first key names its kind and the object ("prop": "Rug"). In a
room, "at" is in house space with heights above the floor of the room's storey; inside a
"point" or "place" its children's "at" are in the parent's own space. See assets/house/README.md.
"""
import json
import os

from .furniture import door_at, door_frame, lamp_at, scare_door
from .geometry import WALL, wall_x, wall_z
from .objects import audio, empty, obj, piece, r, trigger

KINDS = ("wall", "door", "room", "prop", "place", "point", "waypoint", "trigger", "lamp", "light", "sound", "scareDoor", "spawn")


class TableError(ValueError):
    pass


def load(path):
    with open(path) as f:
        try:
            return json.load(f)
        except json.JSONDecodeError as e:
            raise TableError(f"{path}: not valid JSON: {e}") from None


def kind_of(e):
    kinds = [k for k in KINDS if k in e]
    if len(kinds) != 1:
        raise TableError(f"entry {json.dumps(e)[:80]}: needs exactly one of {', '.join(KINDS)}")
    return kinds[0], e[kinds[0]]


def _rot(e):
    if "rot" in e:
        return e["rot"]
    if "yaw" in e:
        return [0, e["yaw"], 0]
    return None


def _at(e, y, name):
    if "at" not in e:
        raise TableError(f"{name}: needs \"at\"")
    p = e["at"]
    if not isinstance(p, list) or len(p) != 3:
        raise TableError(f"{name}: \"at\" is [x, y, z]")
    return [p[0], p[1] + y, p[2]]


def _hide(o, e):
    if e.get("hidden"):
        o["active"] = False
    return o


def build(e, y=0.0, floor_height=3.0):
    """Objects of one entry (a wall gives several boxes, everything else one object). `y` is the
    height added to "at": the storey's floor for room entries, 0 inside a parent."""
    if not isinstance(e, dict):
        raise TableError(f"entry {json.dumps(e)[:80]}: expected a record")
    kind, name = kind_of(e)
    try:
        return _build(kind, name, e, y, floor_height)
    except KeyError as k:
        raise TableError(f"{kind} {name}: needs {k}") from None
    except (TypeError, IndexError, ValueError) as x:
        if isinstance(x, TableError):
            raise
        raise TableError(f"{kind} {name}: {x}") from None


def _build(kind, name, e, y, floor_height):
    if kind == "wall":
        along = e.get("along")
        if along not in ("x", "z"):
            raise TableError(f"wall {name}: \"along\" is \"x\" or \"z\"")
        fn = wall_x if along == "x" else wall_z
        openings = [tuple(o) for o in e.get("openings", [])]
        return fn(name, e["from"], e["to"], e["at"], y, e.get("height", floor_height), e["material"], openings,
                  t=e.get("thickness", WALL), solid=e.get("solid", True), color=e.get("color"))
    if kind == "door":
        h = e["hinge"]
        at = [h[0], h[1] + y, h[2]]
        left, right, top = e.get("frame", [0.05, 0.05, 2.2])
        return [door_at(name, at, e.get("yaw", 0), e.get("side", "Left")), door_frame(name, at, e.get("yaw", 0), left, right, top)]
    if kind == "room":
        kids = []
        for c in e.get("objects", []):
            kids += build(c, y, floor_height)
        return [obj(name, children=kids)]
    if kind == "prop":
        o = piece(name, _at(e, y, name), e["size"], e.get("material"), solid=e.get("solid", True), tag=e.get("tag"),
                  rot=_rot(e), mesh=e.get("mesh", "box"), color=e.get("color"), emission=e.get("emission"),
                  shadows=e.get("shadows", True), texture=e.get("texture"))
        o["components"] += e.get("components", [])
        return [_hide(o, e)]
    if kind == "place":
        return [_hide(obj(name, _at(e, y, name), _rot(e), e.get("scale"), tag=e.get("tag"), prefab=e["prefab"],
                          comps=e.get("components"), children=_children(e)), e)]
    if kind in ("point", "spawn"):
        return [_hide(obj(name, _at(e, y, name), _rot(e), e.get("scale"), tag=e.get("tag"), layer=e.get("layer"),
                          comps=e.get("components"), children=_children(e)), e)]
    if kind == "waypoint":
        return [empty(name, _at(e, y, name), tag="WayPoint")]
    if kind == "trigger":
        return [trigger(name, _at(e, y, name), e["size"], e["tag"])]
    if kind == "lamp":
        return [lamp_at(name, _at(e, y, name), e.get("intensity", 1.1), color=e.get("color"), flicker=e.get("flicker"),
                        rng=e.get("range", 6.5), spot=e.get("spotAngle"))]
    if kind == "light":
        light = {"type": "Light"}
        for k in ("lightType", "color", "intensity", "range", "spotAngle", "shadows"):
            if k in e:
                light[k] = r(e[k]) if isinstance(e[k], (int, float, list)) and not isinstance(e[k], bool) else e[k]
        return [empty(name, _at(e, y, name), rot=_rot(e), comps=[light])]
    if kind == "sound":
        return [empty(name, _at(e, y, name), comps=[audio(e["clip"], spatial=e.get("spatialBlend", 1.0), volume=e.get("volume", 1.0),
                                                          loop=e.get("loop", False), maxd=e.get("maxDistance", 18))])]
    if kind == "scareDoor":
        return [scare_door(name, e["tag"], _at(e, y, name), e.get("yaw", 0))]
    raise TableError(f"{name}: unknown kind {kind}")


def _children(e):
    kids = []
    for c in e.get("children", []):
        kids += build(c, 0.0)
    return kids or None


def build_all(entries, y=0.0, floor_height=3.0):
    out = []
    for e in entries:
        out += build(e, y, floor_height)
    return out


def default_path():
    return os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))), "assets", "house", "rooms.json")
