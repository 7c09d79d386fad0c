#!/usr/bin/env python3
"""Writes the house: the templates in assets/prefabs/ (House, Door, Window, Bed, DrawerChest,
Cupboard, Lamp, ElevatorCar, PlayerRig, HUD, DoorCrosshair, DoorPrompt, InteractionUI, Bullet,
OpenedPadlock) and the walk-test scene
assets/scenes/House.json, from the code in tools/house/ and the room table assets/house/rooms.json.

    python3 tools/house_gen.py [OUT_DIR] [--rooms FILE] [--plan FILE.png]

OUT_DIR defaults to the repository's assets/. --plan also draws a top-down plan of every storey
with the tagged objects marked, for review. The written files are generated: edit the table or
the code, not them; tools/check_house.sh regenerates into a temporary folder and fails when the
committed files differ.
"""
import argparse
import os
import sys

sys.dont_write_bytecode = True   # no cache folders in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from house import furniture, house, panels, rig, table  # noqa: E402
from house.objects import write  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def templates(rooms):
    return {
        "Door": furniture.door_template(), "Window": furniture.window_template(), "Bed": furniture.bed_template(),
        "DrawerChest": furniture.drawer_chest_template(), "Cupboard": furniture.cupboard_template(),
        "Lamp": furniture.lamp_template(), "ElevatorCar": furniture.elevator_car_template(),
        "PlayerRig": rig.player_rig_template(), "HUD": rig.hud_template(),
        "DoorCrosshair": rig.door_crosshair_template(), "DoorPrompt": rig.door_prompt_template(),
        "House": house.house_template(rooms),
        "InteractionUI": panels.interaction_ui_template(), "Bullet": panels.bullet_template(),
        "OpenedPadlock": panels.opened_padlock_template(),
    }


def main(argv=None):
    ap = argparse.ArgumentParser(description="Writes the house templates and the walk-test scene.")
    ap.add_argument("out", nargs="?", default=os.path.join(ROOT, "assets"), help="assets folder to write into")
    ap.add_argument("--rooms", default=os.path.join(ROOT, "assets", "house", "rooms.json"), help="the room table")
    ap.add_argument("--plan", metavar="FILE.png", help="also draw a top-down plan of every storey")
    args = ap.parse_args(argv)
    try:
        rooms = table.load(args.rooms)
        prefabs = templates(rooms)
    except (table.TableError, KeyError, TypeError) as e:
        print(f"house_gen: {args.rooms}: {e}", file=sys.stderr)
        return 1
    for name, data in prefabs.items():
        write(os.path.join(args.out, "prefabs", name + ".json"), data)
    write(os.path.join(args.out, "scenes", "House.json"), house.house_scene())
    if args.plan:
        from house import plan
        plan.draw(args.plan, prefabs)
    return 0


if __name__ == "__main__":
    sys.exit(main())
