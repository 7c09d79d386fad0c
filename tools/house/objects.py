"""Scene-object builders (the scene-file form the game loads) and how the files are written."""
import json
import os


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


def renderer(mat=None, mesh="box", color=None, emission=None, shadows=True, texture=None):
    """A mesh renderer. With a material the material's own colour and glow are drawn; without
    one the inline colour, texture and emission are."""
    c = {"type": "MeshRenderer", "mesh": mesh}
    if mat:
        c["material"] = mat
    if texture:
        c["texture"] = texture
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


def piece(name, center, size, mat, solid=True, tag=None, rot=None, mesh="box", color=None, emission=None, shadows=True,
          texture=None):
    """A seen part: a mesh of `size` centred on `center`; `solid` parts block the way."""
    comps = [renderer(mat, mesh, color, emission, shadows, texture)]
    if solid:
        comps.append(collider())
    return obj(name, center, rot, size, tag=tag, comps=comps)


def box(name, lo, hi, mat, solid=True, tag=None, shadows=True, color=None, mesh="box", rot=None, emission=None):
    """An axis-aligned piece from corner lo to corner hi."""
    c = [(lo[i] + hi[i]) / 2 for i in range(3)]
    s = [abs(hi[i] - lo[i]) for i in range(3)]
    return piece(name, c, s, mat, solid=solid, tag=tag, rot=rot, mesh=mesh, color=color, emission=emission, shadows=shadows)


def resolve_local_refs(root):
    """References written "./Child/Part" (or "." for the object itself) in a component become the
    object's own path from the template root, so a builder can point into what it builds without
    knowing where the table puts it."""
    def walk(o, path):
        for c in o.get("components", []):
            for k, v in c.items():
                if isinstance(v, str) and (v == "." or v.startswith("./")):
                    c[k] = path + v[1:]
        for ch in o.get("children", []):
            walk(ch, path + "/" + ch["name"])
    walk(root, root["name"])
    return root


def hidden(o):
    """States that the game shows later start hidden."""
    o["active"] = False
    return o


def empty(name, pos, tag=None, rot=None, comps=None, children=None, active=None):
    return obj(name, pos, rot, tag=tag, comps=comps, children=children, active=active)


def trigger(name, center, size, tag):
    """A trigger volume on the Ignore Raycast layer, so the interaction ray passes through it."""
    return obj(name, center, None, None, tag=tag, layer=2, comps=[collider(True, None, size)])


def audio(clip, spatial=1.0, volume=1.0, loop=False, play=False, maxd=18, caption=None):
    c = {"type": "AudioSource", "clip": clip, "spatialBlend": spatial, "volume": volume, "maxDistance": maxd}
    if caption:
        c["caption"] = caption   # what captions call it, when not what the clip is
    if loop:
        c["loop"] = True
    if play:
        c["playOnAwake"] = True
    return c


# ---------------------------------------------------------------- file format --------------
# Objects and lists of objects one item a line and indented; a list of numbers (a vector, a
# colour) and a small flat record (a component with plain fields) stay on one line, so a
# moved lamp is a one-line diff.
LINE = 120


def _flat(v):
    if isinstance(v, dict):
        return all(not isinstance(x, (dict, list)) or (isinstance(x, list) and _scalars(x)) for x in v.values())
    return not isinstance(v, list) or _scalars(v)


def _scalars(v):
    return all(not isinstance(x, (dict, list)) for x in v)


def _one_line(v):
    return json.dumps(v, separators=(", ", ": "))


def dumps(v, indent=0):
    pad = " " * indent
    inner = " " * (indent + 1)
    if isinstance(v, list):
        if _scalars(v):
            return _one_line(v)
        return "[\n" + ",\n".join(inner + dumps(x, indent + 1) for x in v) + "\n" + pad + "]"
    if isinstance(v, dict):
        if not v:
            return "{}"
        line = _one_line(v)
        if _flat(v) and len(line) + indent <= LINE:
            return line
        items = [inner + json.dumps(k) + ": " + dumps(x, indent + 1) for k, x in v.items()]
        return "{\n" + ",\n".join(items) + "\n" + pad + "}"
    return json.dumps(v)


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(dumps(data) + "\n")
