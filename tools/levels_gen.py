#!/usr/bin/env python3
"""Writes the six levels of the game-play scene from the table below: the level roots under
"Levels" and the level list of the GameController.

    python3 tools/levels_gen.py          # rewrite assets/scenes/GamePlay.json
    python3 tools/levels_gen.py --check  # exit 1 if it is out of date

Every level plays in the one house at the scene root. Level 1 is the tutorial night and keeps
the items placed for it: everything under its root other than the spawn, goal and tutorial
built here (the items, their spawners) and its item list are taken from the file as they are.
Nights 2 to 6 carry their own copies of that content, the items spread over the house's item
points, plus a clock, reward bands and a goal somewhere in the house.
"""

import copy
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ui_kit import (ASH, BONE, BUTTON, BUTTON_H, FONT, PANEL, SERIF, bind, button, image, label, node, rect, replace_value,
                    spans, stretch, write)

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
GAMEPLAY = os.path.join(ROOT, "assets", "scenes", "GamePlay.json")

# Points of the house where an item can lie (reachable from the floor, checked by the house's tests).
ITEM_POINTS = [f"House/Spawns/RandomSpawnPoints/RandomPoint{i}" for i in range(1, 13)]

BASE_REWARDS = [50, 100, 150, 200, 300, 400]
BANDS = [(0, 15), (16, 31), (32, 47), (48, 63), (64, 79), (80, 100)]

LEVELS = [
    # minutes, seconds, primary player, secondary players, goal in the house, instruction, briefing
    dict(time=None, player=0, secondary=[], goal=None,
         instruction="Learn how to survive in the house",
         briefing=["Belzora lives in this house. She hears every object you drop.",
                   "Drag on the screen to look around and walk with the joystick.",
                   "Open the three locks of the main door, or find a way out by car."]),
    dict(time=(3, 0), player=0, secondary=[], goal="House/Attic/Loft/WayPointAttic",
         instruction="Climb to the attic before the clock runs out",
         briefing=["Night 2. Three minutes. Something is waiting for you in the attic."]),
    dict(time=(2, 30), player=1, secondary=[], goal="House/Basement/Cellar/WayPointCellar",
         instruction="Find the cellar before the clock runs out",
         briefing=["Night 3. Two and a half minutes. Go down to the cellar, quietly."]),
    dict(time=(2, 0), player=1, secondary=[(2, (3, 0, 1))], goal="House/First/Nursery/WayPointNursery",
         instruction="Reach the nursery before the clock runs out",
         briefing=["Night 4. Two minutes. Someone else is hiding in the house: get to the nursery."]),
    dict(time=(1, 45), player=2, secondary=[], goal="House/Yard/Garage/FindCar",
         instruction="Get to the garage before the clock runs out",
         briefing=["Night 5. One minute and forty-five seconds. The car is in the garage."]),
    dict(time=(1, 30), player=2, secondary=[(0, (3, 0, 1))], goal="House/First/GuestRoom/WayPointGuestRoom",
         instruction="Hide in the guest room before the clock runs out",
         briefing=["The last night: ninety seconds. Hide in the guest room."]),
]

BRIEFING_OBJECTIVE = "Listen to the house"


def tutorial(n, messages):
    root = f"Levels/Level{n}/Tutorial"
    msgs = []
    for k, text in enumerate(messages, start=1):
        msgs.append(node(f"Msg{k}", [rect(size=(1200, 560))], [
            label("Text", text, rect(pos=(0, 80), size=(1120, 340)), FONT, BONE),
            # A gamepad or keyboard player acknowledges with A or Enter.
            button("OkButton", "OK", rect(pos=(0, -190), size=(320, BUTTON_H)),
                   [bind(root, "GameTutorial.ShowInstruction", k)], keys=["gamepad_a", "return"]),
        ], active=False))
    return node("Tutorial", [
        {"type": "Canvas", "sortingOrder": 5, "referenceResolution": [1920, 1080], "scaleMode": "Expand", "matchWidthOrHeight": 1.0},
        stretch(),
        {"type": "GameTutorial", "Instruction": [f"{root}/MsgPanel/Msg{k}" for k in range(1, len(messages) + 1)],
         "MsgPanel": f"{root}/MsgPanel"},
    ], [image("MsgPanel", rect(size=(1300, 640)), PANEL, "roundrect", children=msgs, active=False)])


def finish(goal):
    if goal is None:
        return node("Finish", active=False, position=[0, 0, 10])
    return node("Finish", [
        {"type": "ObjectiveTrigger", "place": goal},
        {"type": "BoxCollider", "size": [1.8, 2.4, 1.8], "center": [0, 1.2, 0], "isTrigger": True},
        # A low candle glow so the goal can be found in the dark.
        {"type": "Light", "intensity": 0.9, "range": 3.5, "color": [1, 0.6, 0.3]},
    ], active=False, position=[0, 0, 10])


def retarget(value, old, new):
    return json.loads(json.dumps(value).replace(old, new))


def build(doc):
    levels_root = next(o for o in doc["objects"] if o["name"] == "Levels")
    controller = next(o for o in doc["objects"] if o["name"] == "GameController")
    gc = next(c for c in controller["components"] if c["type"] == "GameController")
    old1 = next(ch for ch in levels_root["children"] if ch["name"] == "Level1")
    generated = ("PlayerSpawn", "SecondarySpawns", "Finish", "Tutorial")
    content1 = [ch for ch in old1.get("children", []) if ch["name"] not in generated]
    items1 = gc["Levels"][0]["Items"]

    roots, data = [], []
    for i, lv in enumerate(LEVELS):
        n = i + 1
        p = f"Levels/Level{n}"
        children = [node("PlayerSpawn", position=[0, 0, 0], rotation=[0, 0, 0])]
        if lv["secondary"]:
            children.append(node("SecondarySpawns", children=[node(f"Spawn{k + 1}", position=list(pos))
                                                              for k, (_, pos) in enumerate(lv["secondary"])]))
        if n == 1:
            children += content1
            items = items1
        else:
            # The tutorial's items again, this night in other places of the house.
            children += [retarget(ch, "Levels/Level1/", p + "/") for ch in content1]
            items = []
            for k, it in enumerate(items1):
                spot = ITEM_POINTS[(k * 5 + 2 * n) % len(ITEM_POINTS)] if k < len(ITEM_POINTS) else it["SpawnPoint"]
                if k >= len(ITEM_POINTS):
                    spot = retarget(spot, "Levels/Level1/", p + "/")
                items.append({"Item": retarget(it["Item"], "Levels/Level1/", p + "/"), "SpawnPoint": spot})
        children.append(finish(lv["goal"]))
        children.append(tutorial(n, lv["briefing"]))
        # Hidden until the controller shows the level it plays: nothing of the other nights wakes.
        roots.append(node(f"Level{n}", children=children, active=False, position=[0, 0, 0]))

        if lv["goal"] is None:
            objectives = [{"FinishPoint": f"{p}/Finish", "Instruction": lv["instruction"]}]
        else:
            objectives = [{"FinishPoint": None, "Instruction": BRIEFING_OBJECTIVE},
                          {"FinishPoint": f"{p}/Finish", "Instruction": lv["instruction"]}]
        factor = 1 + 0.25 * (n - 2)
        timed = lv["time"] is not None
        data.append({
            "LevelObject": p,
            "PrimaryPlayer": {"PlayerIndex": lv["player"], "SpawnPoint": f"{p}/PlayerSpawn"},
            "EnableSecondarySpawns": bool(lv["secondary"]),
            "SecondaryPlayers": [{"PlayerIndex": who, "SpawnPoint": f"{p}/SecondarySpawns/Spawn{k + 1}"}
                                 for k, (who, _) in enumerate(lv["secondary"])],
            "Items": items,
            "Objectives": objectives,
            "isTimeBased": timed,
            "Minutes": lv["time"][0] if timed else 0,
            "Seconds": lv["time"][1] if timed else 0,
            "GiveReward": timed,
            "RewardLevels": [{"MinTime": lo, "MaxTime": hi,
                              "RewardInfo": [{"RewardType": "Coins", "RewardAmount": int(BASE_REWARDS[b] * factor)},
                                             {"RewardType": "Other", "RewardAmount": 1 + b // 2}]}
                             for b, (lo, hi) in enumerate(BANDS)] if timed else [],
        })
    levels = dict(levels_root)
    levels["children"] = roots
    return levels, data


def main():
    check = "--check" in sys.argv[1:]
    text = open(GAMEPLAY).read()
    doc = json.loads(text)
    levels, data = build(doc)
    names = [o["name"] for o in doc["objects"]]
    text = replace_value(text, ["objects", names.index("Levels")], levels)
    gi = names.index("GameController")
    ci = next(k for k, c in enumerate(doc["objects"][gi]["components"]) if c["type"] == "GameController")
    text = replace_value(text, ["objects", gi, "components", ci, "Levels"], data)
    stale = []
    write(GAMEPLAY, text, check, stale)
    if stale:
        print("levels_gen: assets/scenes/GamePlay.json is out of date; run python3 tools/levels_gen.py")
        sys.exit(1)


if __name__ == "__main__":
    main()
