#!/usr/bin/env python3
"""Writes the enemies' rigs, animation clips and animator controllers.

Outputs (under assets/, or under the folder given as the first argument):
  animations/enemy.controller.json   Belzora's and Hulvek's animator
Run it after editing: python3 tools/enemy_gen.py
"""
import json
import os
import sys

OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "assets")


def write(rel, data):
    path = os.path.join(OUT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


# ---------------------------------------------------------------- controllers -------------
def enemy_controller():
    """The six booleans of the enemy. A pose sets five of them; "AngryStanding" (the cross)
    overrides every pose. The strike is never cut short by the pose that follows it: the
    swing's stop call comes at 0.1 s and turns the pose to StandIdle, but the blow lands at
    the moment of impact, so Attack is left only after a full pass (or for the cross)."""
    poses = ["Idle", "Walk", "Run", "Attack", "StandIdle"]
    states = [{"name": p, "clip": CLIPS[p]} for p in poses] + [{"name": "AngryStanding", "clip": CLIPS["AngryStanding"]}]
    tr = [{"from": "*", "to": "AngryStanding", "when": ["AngryStanding"], "duration": 0.12}]
    for to in poses:
        for frm in poses + ["AngryStanding"]:
            if frm == to:
                continue
            t = {"from": frm, "to": to, "when": [to, "!AngryStanding"], "duration": 0.15}
            if frm == "Attack":
                t["exitTime"] = 1.0
            tr.append(t)
    return {
        "parameters": {"Walk": False, "Idle": True, "Attack": False, "Run": False, "StandIdle": False, "AngryStanding": False},
        "defaultState": "Idle",
        "states": states,
        "transitions": tr,
    }


CLIPS = {
    "Idle": "humanoid_idle", "Walk": "humanoid_walk", "Run": "humanoid_run", "Attack": "humanoid_attack",
    "StandIdle": "humanoid_stand_idle", "AngryStanding": "humanoid_angry",
}


def main():
    write("animations/enemy.controller.json", enemy_controller())


if __name__ == "__main__":
    main()
