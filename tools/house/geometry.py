"""Levels, stair lanes and the shaft of the house, and the helpers that build walls, floor slabs
and flights of stairs out of boxes.

Units are metres. The footprint is x 0..16, z 0..12 (south wall at z = 0, the main door in it).
Levels: basement -3.2, ground 0, first 3.2, attic 6.6, roof slab 9.4. Floor slabs are 0.2 thick
below their level; walls 0.2 thick.
"""
import math

from .objects import box, collider, obj, piece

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


# Long walls and floors are drawn as tiles no longer than this: the renderer lights a piece (or
# the batch of pieces it merges in one cell) by the few lights picked for it as a whole, so a
# floor running through five rooms would be lit by the lamps of one. What blocks the way stays
# one box.
TILE = 4.0


def part(name, lo, hi, mat, solid=True, tag=None, shadows=True, color=None):
    """A box from corner lo to hi; one longer than TILE across x or z is an unseen collider (when
    solid) holding seen tiles. `color` tints the material."""
    size = [abs(hi[i] - lo[i]) for i in range(3)]
    if max(size[0], size[2]) <= TILE + 1e-6:
        return box(name, lo, hi, mat, solid=solid, tag=tag, shadows=shadows, color=color)
    c = [(lo[i] + hi[i]) / 2 for i in range(3)]
    nx, nz = math.ceil(size[0] / TILE - 1e-6), math.ceil(size[2] / TILE - 1e-6)
    tx, tz = size[0] / nx, size[2] / nz
    tiles = []
    for i in range(nx):
        for j in range(nz):
            at = [-size[0] / 2 + (i + 0.5) * tx, 0, -size[2] / 2 + (j + 0.5) * tz]
            tiles.append(piece(f"Tile{len(tiles)}", at, [tx, size[1], tz], mat, solid=False, shadows=shadows, color=color))
    return obj(name, c, tag=tag, comps=[collider(False, None, size)] if solid else None, children=tiles)


def wall_x(name, x0, x1, z, y0, h, mat, openings=(), t=WALL, solid=True, color=None):
    """A wall along x at z (centre line) from x0 to x1. openings: (x_start, x_end, top)."""
    out = []
    cuts = sorted(openings)
    x = x0
    k = 0
    for (a, b, top) in cuts:
        if a > x + 1e-6:
            out.append(part(f"{name}_{k}", (x, y0, z - t / 2), (a, y0 + h, z + t / 2), mat, solid=solid, color=color))
            k += 1
        if top < h - 1e-6:
            out.append(box(f"{name}_{k}", (a, y0 + top, z - t / 2), (b, y0 + h, z + t / 2), mat, solid=solid, color=color))
            k += 1
        x = b
    if x1 > x + 1e-6:
        out.append(part(f"{name}_{k}", (x, y0, z - t / 2), (x1, y0 + h, z + t / 2), mat, solid=solid, color=color))
    return out


def wall_z(name, z0, z1, x, y0, h, mat, openings=(), t=WALL, solid=True, color=None):
    out = []
    z = z0
    k = 0
    for (a, b, top) in sorted(openings):
        if a > z + 1e-6:
            out.append(part(f"{name}_{k}", (x - t / 2, y0, z), (x + t / 2, y0 + h, a), mat, solid=solid, color=color))
            k += 1
        if top < h - 1e-6:
            out.append(box(f"{name}_{k}", (x - t / 2, y0 + top, a), (x + t / 2, y0 + h, b), mat, solid=solid, color=color))
            k += 1
        z = b
    if z1 > z + 1e-6:
        out.append(part(f"{name}_{k}", (x - t / 2, y0, z), (x + t / 2, y0 + h, z1), mat, solid=solid, color=color))
    return out


def slab(name, y, rect, holes, mat, tag="Floor", thickness=SLAB, shadows=True, solid=True):
    """A floor slab over rect (x0, x1, z0, z1) with rectangular holes, as few boxes as a grid cut
    along the hole edges gives (cells merged along x). Slabs cast shadows: moonlight through a
    window must not fall through the floor into the room below."""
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
                out.append(part(f"{name}_{k}", (run[0], y - thickness, za), (run[1], y, zb), mat, solid=solid, tag=tag, shadows=shadows))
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
