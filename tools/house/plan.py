"""A top-down plan of every storey of the house, for review: walls, furniture, doors, lights,
patrol points, trigger volumes, spawn points and tagged objects, drawn from the same templates
the game loads. Pure Python: the picture is written as a PNG with zlib.

North (+z) is up, east (+x) to the right; one panel a storey and one for the grounds.
"""
import math
import struct
import zlib

from .geometry import A, B, D, F1, G, W

# ---------------------------------------------------------------- transforms ---------------
# Rotations compose as in the engine: R = Ry * Rx * Rz (degrees).


def _mat_euler(e):
    x, y, z = (math.radians(v) for v in e)
    cx, sx, cy, sy, cz, sz = math.cos(x), math.sin(x), math.cos(y), math.sin(y), math.cos(z), math.sin(z)
    ry = [[cy, 0, sy], [0, 1, 0], [-sy, 0, cy]]
    rx = [[1, 0, 0], [0, cx, -sx], [0, sx, cx]]
    rz = [[cz, -sz, 0], [sz, cz, 0], [0, 0, 1]]
    return _mul3(_mul3(ry, rx), rz)


def _mul3(a, b):
    return [[sum(a[i][k] * b[k][j] for k in range(3)) for j in range(3)] for i in range(3)]


class Xf:
    """An affine transform: p -> M p + t."""

    def __init__(self, m=None, t=None):
        self.m = m or [[1, 0, 0], [0, 1, 0], [0, 0, 1]]
        self.t = t or [0, 0, 0]

    def local(self, node):
        """This transform followed by a node's own position, rotation and scale."""
        p = node.get("position", [0, 0, 0])
        s = node.get("scale", [1, 1, 1])
        r = _mat_euler(node.get("rotation", [0, 0, 0]))
        rs = [[r[i][j] * s[j] for j in range(3)] for i in range(3)]
        return Xf(_mul3(self.m, rs), self.apply(p))

    def apply(self, p):
        return [sum(self.m[i][k] * p[k] for k in range(3)) + self.t[i] for i in range(3)]

    def direction(self, v):
        return [sum(self.m[i][k] * v[k] for k in range(3)) for i in range(3)]


def expand(node, prefabs):
    """A node with its template's children and components folded in (instance values win)."""
    name = node.get("prefab")
    if not name or name not in prefabs:
        return node
    base = expand(prefabs[name], prefabs)
    out = dict(base)
    out.update({k: v for k, v in node.items() if k not in ("prefab", "components", "children")})
    comps = [dict(c) for c in base.get("components", [])]
    for c in node.get("components", []):
        same = next((b for b in comps if b["type"] == c["type"]), None)
        if same:
            same.update(c)
        else:
            comps.append(dict(c))
    out["components"] = comps
    out["children"] = list(base.get("children", [])) + list(node.get("children", []))
    return out


def walk(node, prefabs, xf=None, path="", active=True):
    """Every object of a tree in world space: (path, node, transform, shown)."""
    node = expand(node, prefabs)
    xf = (xf or Xf()).local(node)
    path = f"{path}/{node['name']}" if path else node["name"]
    active = active and node.get("active", True)
    yield path, node, xf, active
    for c in node.get("children", []):
        yield from walk(c, prefabs, xf, path, active)


def comp(node, type_name):
    return next((c for c in node.get("components", []) if c["type"] == type_name), None)


# ---------------------------------------------------------------- shapes -------------------
def _shape_points(mesh):
    if mesh == "box":
        return [[x, y, z] for x in (-0.5, 0.5) for y in (-0.5, 0.5) for z in (-0.5, 0.5)]
    ring = [(0.5 * math.cos(a * math.pi / 6), 0.5 * math.sin(a * math.pi / 6)) for a in range(12)]
    # Cylinders and capsules are two units tall, a radius of 0.5.
    if mesh == "cylinder":
        return [[u, y, v] for (u, v) in ring for y in (-1, 1)]
    if mesh == "capsule":
        return [[u, y, v] for (u, v) in ring for y in (-0.5, 0.5)] + [[0, -1, 0], [0, 1, 0]]
    return [[u, 0, v] for (u, v) in ring] + [[u, v, 0] for (u, v) in ring] + [[0, u, v] for (u, v) in ring]


def hull(pts):
    pts = sorted(set((round(p[0], 4), round(p[1], 4)) for p in pts))
    if len(pts) < 3:
        return pts

    def cross(o, a, b):
        return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0])
    lower, upper = [], []
    for p in pts:
        while len(lower) >= 2 and cross(lower[-2], lower[-1], p) <= 0:
            lower.pop()
        lower.append(p)
    for p in reversed(pts):
        while len(upper) >= 2 and cross(upper[-2], upper[-1], p) <= 0:
            upper.pop()
        upper.append(p)
    return lower[:-1] + upper[:-1]


# ---------------------------------------------------------------- picture ------------------
FONT = {
    "A": "0E11111F111111", "B": "1E11111E11111E", "C": "0E11101010110E", "D": "1E11111111111E",
    "E": "1F10101E10101F", "F": "1F10101E101010", "G": "0E11101711110F", "H": "1111111F111111",
    "I": "0E04040404040E", "J": "0702020202120C", "K": "11121418141211", "L": "1010101010101F",
    "M": "111B1515111111", "N": "11111915131111", "O": "0E11111111110E", "P": "1E11111E101010",
    "Q": "0E11111115120D", "R": "1E11111E141211", "S": "0F10100E01011E", "T": "1F040404040404",
    "U": "1111111111110E", "V": "11111111110A04", "W": "1111111515150A", "X": "11110A040A1111",
    "Y": "1111110A040404", "Z": "1F01020408101F", "0": "0E11131519110E", "1": "040C040404040E",
    "2": "0E11010204081F", "3": "1F02040201110E", "4": "02060A121F0202", "5": "1F101E0101110E",
    "6": "0608101E11110E", "7": "1F010204080808", "8": "0E11110E11110E", "9": "0E11110F01020C",
    "-": "0000001F000000", ".": "00000000000C0C", "_": "0000000000001F", "/": "01010204081010",
    ":": "000C0C000C0C00", " ": "00000000000000", "(": "02040808080402", ")": "08040202020408",
}


class Picture:
    def __init__(self, w, h, bg):
        self.w, self.h = w, h
        self.px = bytearray(bytes(bg) * (w * h))
        self.clip = (0, 0, w, h)

    def inside(self, x, y):
        return self.clip[0] <= x < self.clip[2] and self.clip[1] <= y < self.clip[3]

    def dot(self, x, y, c):
        if self.inside(x, y):
            i = (y * self.w + x) * 3
            self.px[i:i + 3] = bytes(c)

    def blend(self, x, y, c, a):
        if self.inside(x, y):
            i = (y * self.w + x) * 3
            for k in range(3):
                self.px[i + k] = int(self.px[i + k] * (1 - a) + c[k] * a)

    def rect(self, x0, y0, x1, y1, c):
        cx0, cy0, cx1, cy1 = self.clip
        for y in range(max(cy0, int(y0)), min(cy1, int(y1))):
            i = (y * self.w + max(cx0, int(x0))) * 3
            n = min(cx1, int(x1)) - max(cx0, int(x0))
            if n > 0:
                self.px[i:i + 3 * n] = bytes(c) * n

    def polygon(self, pts, c, alpha=1.0):
        """A filled convex polygon (screen coordinates)."""
        if len(pts) < 3:
            for (x, y) in pts:
                self.dot(int(x), int(y), c)
            return
        ys = [p[1] for p in pts]
        for y in range(max(0, int(math.floor(min(ys)))), min(self.h, int(math.ceil(max(ys))) + 1)):
            yc = y + 0.5
            xs = []
            n = len(pts)
            for i in range(n):
                (xa, ya), (xb, yb) = pts[i], pts[(i + 1) % n]
                if (ya <= yc < yb) or (yb <= yc < ya):
                    xs.append(xa + (yc - ya) * (xb - xa) / (yb - ya))
            if len(xs) < 2:
                continue
            a, b = int(round(min(xs))), int(round(max(xs)))
            if b <= a:
                b = a + 1
            if alpha >= 1.0:
                self.rect(a, y, b, y + 1, c)
            else:
                for x in range(max(0, a), min(self.w, b)):
                    self.blend(x, y, c, alpha)

    def line(self, x0, y0, x1, y1, c, width=1):
        n = int(max(abs(x1 - x0), abs(y1 - y0))) + 1
        for i in range(n + 1):
            t = i / n
            x, y = x0 + (x1 - x0) * t, y0 + (y1 - y0) * t
            for dx in range(width):
                for dy in range(width):
                    self.dot(int(x) + dx - width // 2, int(y) + dy - width // 2, c)

    def circle(self, cx, cy, rad, c, fill=False):
        if fill:
            for y in range(int(cy - rad), int(cy + rad) + 1):
                h = rad * rad - (y - cy) ** 2
                if h >= 0:
                    s = math.sqrt(h)
                    self.rect(int(cx - s), y, int(cx + s) + 1, y + 1, c)
            return
        n = max(12, int(rad * 4))
        for i in range(n):
            a = 2 * math.pi * i / n
            self.dot(int(cx + rad * math.cos(a)), int(cy + rad * math.sin(a)), c)

    def text(self, x, y, s, c, size=1):
        for ch in s.upper():
            g = FONT.get(ch, FONT[" "])
            for row in range(7):
                bits = int(g[row * 2:row * 2 + 2], 16)
                for col in range(5):
                    if bits & (0x10 >> col):
                        self.rect(x + col * size, y + row * size, x + (col + 1) * size, y + (row + 1) * size, c)
            x += 6 * size

    def save(self, path):
        raw = b"".join(b"\x00" + bytes(self.px[y * self.w * 3:(y + 1) * self.w * 3]) for y in range(self.h))

        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
        png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 2, 0, 0, 0))
        png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
        with open(path, "wb") as f:
            f.write(png)


def text_width(s, size=1):
    return len(s) * 6 * size


# ---------------------------------------------------------------- the plan -----------------
BG = (24, 24, 28)
SLAB_C = (58, 54, 50)
LOW_C = (112, 100, 86)      # furniture and anything below the cut
WALL_C = (205, 200, 190)    # walls, cut at 1.2 m above the floor
DOOR_C = (240, 140, 40)
LIGHT_C = (255, 220, 90)
WAYPOINT_C = (90, 220, 110)
TRIGGER_C = (80, 200, 230)
DIE_C = (240, 60, 60)
SPAWN_C = (120, 150, 255)
TAG_C = (245, 90, 220)
TEXT_C = (235, 235, 235)

# Tags shown by their own symbol rather than a label.
PLAIN_TAGS = {"", "Untagged", "Floor", "WayPoint", "WayPoint1", "RandomPoints", "Door", "Draw", "Player", "MainCamera", "PLAYER"}

STOREYS = [
    ("BASEMENT", B, 3.0, (-1, W + 1, -1, D + 1), 40),
    ("GROUND", G, 3.0, (-1, W + 1, -1, D + 1), 40),
    ("FIRST", F1, 3.2, (-1, W + 1, -1, D + 1), 40),
    ("ATTIC", A, 2.8, (-1, W + 1, -1, D + 1), 40),
    ("GROUNDS", G, 3.0, (-13, 31, -17, 25), 15),
]
CUT = 1.2   # metres above the floor where walls are cut


def _objects(prefabs):
    out = []
    for path, node, xf, shown in walk(prefabs["House"], prefabs):
        out.append((path, node, xf, shown))
    return out


def _panel(pic, ox, oy, title, level, height, crop, scale, objs):
    x0, x1, z0, z1 = crop
    pw, ph = int((x1 - x0) * scale), int((z1 - z0) * scale)

    def sp(p):
        return (ox + (p[0] - x0) * scale, oy + (z1 - p[2]) * scale)
    pic.clip = (0, 0, pic.w, pic.h)
    pic.text(ox + 4, oy - 20, title, TEXT_C, 2)
    pic.clip = (ox, oy, ox + pw, oy + ph)
    pic.rect(ox, oy, ox + pw, oy + ph, BG)
    # Metre grid every 2 m, faint.
    for gx in range(int(math.ceil(x0)), int(x1) + 1, 2):
        pic.line(*sp([gx, 0, z0]), *sp([gx, 0, z1]), (34, 34, 40))
    for gz in range(int(math.ceil(z0)), int(z1) + 1, 2):
        pic.line(*sp([x0, 0, gz]), *sp([x1, 0, gz]), (34, 34, 40))
    # Drawn: what stands on the floor up to the door heads (not the ceiling, beams or shades);
    # marked: what lies anywhere in the storey.
    lo, hi, top = level - 0.35, level + 2.2, level + height - 0.1
    layers = {0: [], 1: [], 2: []}
    marks = []
    for path, node, xf, shown in objs:
        r = comp(node, "MeshRenderer")
        if r and shown:
            pts = [xf.apply(p) for p in _shape_points(r.get("mesh", "box"))]
            ys = [p[1] for p in pts]
            if max(ys) < level - 0.05 or min(ys) > hi:
                continue
            shape = hull([sp(p) for p in pts])
            if max(ys) - min(ys) < 0.35 and min(ys) < level + 0.05:
                layers[0].append(shape)         # floors, rugs, stains
            elif max(ys) <= level + 0.05:
                continue                        # the top of a wall of the storey below
            elif min(ys) <= level + CUT <= max(ys) and max(ys) - min(ys) > 1.5:
                layers[2].append(shape)         # walls and tall solid things, cut
            else:
                layers[1].append(shape)
        y = xf.t[1]
        if lo <= y <= top:
            marks.append((path, node, xf, shown))
    for shape in layers[0]:
        pic.polygon(shape, SLAB_C)
    for shape in layers[1]:
        pic.polygon(shape, LOW_C)
    for shape in layers[2]:
        pic.polygon(shape, WALL_C)
    labels = []
    for path, node, xf, shown in marks:
        cx, cy = sp(xf.t)
        tag = node.get("tag", "")
        col = comp(node, "BoxCollider")
        if col and col.get("isTrigger") and node.get("layer") == 2:
            c = DIE_C if tag == "Die" else TRIGGER_C
            size = col.get("size", [1, 1, 1])
            ctr = col.get("center", [0, 0, 0])
            corners = [xf.apply([ctr[0] + sx * size[0] / 2, ctr[1], ctr[2] + sz * size[2] / 2]) for sx, sz in ((-1, -1), (1, -1), (1, 1), (-1, 1))]
            pts = [sp(p) for p in corners]
            pic.polygon(hull(pts), c, 0.25)
            for i in range(4):
                pic.line(*pts[i], *pts[(i + 1) % 4], c)
        if comp(node, "DoorRotationLite"):
            width = 1.0 if node["name"] not in ("DoorL", "DoorR") else 0.5
            # The leaf runs along local +x from the hinge.
            end = [xf.t[k] + xf.direction([width, 0, 0])[k] for k in range(3)]
            pic.line(cx, cy, *sp(end), DOOR_C, 3)
            pic.circle(cx, cy, 3, DOOR_C, fill=True)
        light = comp(node, "Light")
        if light and light.get("lightType", "Point") != "Directional":
            rng = light.get("range", 10) * scale
            pic.circle(cx, cy, rng, (110, 96, 40))
            pic.circle(cx, cy, 5, LIGHT_C, fill=True)
        if tag == "WayPoint":
            pic.polygon([(cx, cy - 6), (cx + 6, cy), (cx, cy + 6), (cx - 6, cy)], WAYPOINT_C)
            room = path.split("/")[-2]
            labels.append((cx + 8, cy - 3, room, WAYPOINT_C))
        if "/Spawns/" in "/" + path + "/" and not node.get("children"):
            if tag == "RandomPoints":
                pic.circle(cx, cy, 3, SPAWN_C, fill=True)
            else:
                pic.line(cx - 5, cy - 5, cx + 5, cy + 5, SPAWN_C, 2)
                pic.line(cx - 5, cy + 5, cx + 5, cy - 5, SPAWN_C, 2)
                labels.append((cx + 7, cy + 2, node["name"].replace("Spawn", ""), SPAWN_C))
        if tag not in PLAIN_TAGS and shown:
            pic.rect(cx - 4, cy - 4, cx + 5, cy + 5, TAG_C)
            labels.append((cx + 7, cy - 10, tag, TAG_C))
    for (x, y, s, c) in labels:
        pic.rect(x - 1, y - 1, x + text_width(s) + 1, y + 8, BG)
        pic.text(int(x), int(y), s, c)
    pic.clip = (0, 0, pic.w, pic.h)
    return pw, ph


def _legend(pic, x, y):
    rows = [
        (WALL_C, "walls cut at 1.2 m"), (LOW_C, "furniture, lower parts"), (SLAB_C, "floors, rugs, stains"),
        (DOOR_C, "door leaf from its hinge"), (LIGHT_C, "light and its range"), (WAYPOINT_C, "patrol point of a room"),
        (TRIGGER_C, "trigger volume"), (DIE_C, "deadly trigger volume"), (SPAWN_C, "spawn point, random point"),
        (TAG_C, "tagged object"),
    ]
    pic.text(x, y, "LEGEND", TEXT_C, 2)
    for i, (c, s) in enumerate(rows):
        yy = y + 30 + i * 22
        pic.rect(x, yy, x + 14, yy + 14, c)
        pic.text(x + 22, yy + 4, s, TEXT_C)
    pic.text(x, y + 30 + len(rows) * 22 + 10, "NORTH UP. GRID 2 M.", TEXT_C)


def draw(path, prefabs):
    objs = _objects(prefabs)
    cols, margin, head = 3, 24, 34
    cells = []
    for (title, level, height, crop, scale) in STOREYS:
        cells.append((int((crop[1] - crop[0]) * scale), int((crop[3] - crop[2]) * scale)))
    cw = max(c[0] for c in cells)
    ch = max(c[1] for c in cells)
    rows = (len(STOREYS) + 1 + cols - 1) // cols
    pic = Picture(cols * (cw + margin) + margin, rows * (ch + margin + head) + margin, (12, 12, 14))
    for i, (title, level, height, crop, scale) in enumerate(STOREYS):
        ox = margin + (i % cols) * (cw + margin)
        oy = margin + head + (i // cols) * (ch + margin + head)
        _panel(pic, ox, oy, title, level, height, crop, scale, objs)
    i = len(STOREYS)
    _legend(pic, margin + (i % cols) * (cw + margin) + 20, margin + head + (i // cols) * (ch + margin + head))
    pic.save(path)
