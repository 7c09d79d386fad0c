#!/usr/bin/env python3
"""Writes the enemies: their rigs (object templates), animation clips, animator controllers and
materials.

  prefabs/Belzora.json, Hulvek.json        the two hunters: agent, animator, sight, sounds, rig
  prefabs/StoneMonster.json                the stone keeper of the cellar
  prefabs/BelzoraBody.json                 the body that takes Belzora's place under the cutter
  prefabs/BlindBelzora.json                the blinded figure that takes her place after the acid
  animations/enemy_*.anim.json, monster_*.anim.json and the controllers enemy, died_body,
  eye_rubbing, monster
  materials/enemy_*.json, monster_*.json
  scenes/GamePlay.json: its top-level Enemies, ToolHands (the first-person hands and the tools)
  and ToolsUI (tool buttons, gauges, blood overlay, tools hint, the map) are written here; the
  rest of that file is left as it is

Rigs follow the humanoid layout of assets/animations/README.md (Torso at the hips, Torso/Head,
Torso/ArmL, Torso/ArmR at the shoulders, LegL, LegR at the hips); clips turn those parts only.

Run it after editing: python3 tools/enemy_gen.py [OUT]   (OUT defaults to assets/)
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from house.objects import obj, r  # noqa: E402

OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")

# Layers: the player's sight target sits on its own layer so that her sight finds nothing else.
SIGHT_LAYER = 8
IGNORE_RAYCAST = 2


def write(rel, data):
    path = os.path.join(OUT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


def part(name, pos, size, material, mesh="box", rot=None, shadows=True):
    """A seen piece of a rig: a primitive of `size` (for cylinders and capsules the height is
    2 x size[1], as the meshes are two units tall) with a shared material."""
    c = {"type": "MeshRenderer", "mesh": mesh, "material": material}
    if not shadows:
        c["castShadows"] = False
    return obj(name, pos, rot, size, comps=[c])


def pivot(name, pos, children, rot=None):
    return obj(name, pos, rot, children=children)


# ---------------------------------------------------------------- materials ---------------
MATERIALS = {
    # Belzora: a long black mourning dress gone green with age, a grey shawl, grey-white skin.
    "enemy_dress": {"texture": "fabric", "color": [0.09, 0.085, 0.08], "tiling": [2, 3], "smoothness": 0.05, "bump": 1.2},
    "enemy_shawl": {"texture": "fabric", "color": [0.32, 0.29, 0.26], "tiling": [3, 3], "smoothness": 0.0, "bump": 1.5},
    "enemy_apron": {"texture": "fabric", "color": [0.42, 0.36, 0.3], "tiling": [2, 2], "smoothness": 0.0, "bump": 1.0},
    "enemy_skin": {"texture": "noise", "color": [0.7, 0.7, 0.62], "tiling": [1, 1], "smoothness": 0.25, "bump": 0.6},
    "enemy_hair": {"texture": "noise", "color": [0.66, 0.66, 0.64], "tiling": [3, 6], "smoothness": 0.35, "bump": 2.5},
    "enemy_dark": {"color": [0.02, 0.01, 0.01], "smoothness": 0.6},
    "enemy_mouth": {"color": [0.18, 0.02, 0.02], "smoothness": 0.7},
    # Eyes that catch the light: a wet, faint glow that reads in the dark of the house.
    "enemy_eyes": {"color": [0.9, 0.85, 0.6], "emission": [0.75, 0.72, 0.42], "smoothness": 1.0, "unlit": True},
    # Hulvek: a long brown coat, dark trousers, boots.
    "enemy_coat": {"texture": "fabric", "color": [0.2, 0.15, 0.11], "tiling": [2, 3], "smoothness": 0.05, "bump": 1.5},
    "enemy_trousers": {"texture": "fabric", "color": [0.1, 0.1, 0.11], "tiling": [1, 3], "smoothness": 0.0},
    "enemy_boots": {"texture": "metal", "color": [0.08, 0.06, 0.05], "smoothness": 0.5, "bump": 0.2},
    # The stone keeper: weathered grey stone, eyes like embers (pulsed by its SkeletonEyeScript).
    "monster_stone": {"texture": "concrete", "color": [0.48, 0.47, 0.45], "tiling": [1, 1], "smoothness": 0.05, "bump": 2.5},
    "monster_moss": {"texture": "dirt", "color": [0.28, 0.32, 0.22], "tiling": [1, 1], "smoothness": 0.0, "bump": 2.0},
    "monster_eyes": {"color": [0.1, 0.0, 0.0], "emission": [1.0, 0.18, 0.04], "unlit": True},
    "acid_liquid": {"color": [0.35, 0.9, 0.25], "emission": [0.2, 0.6, 0.1], "smoothness": 0.9},
}


# ---------------------------------------------------------------- rigs ---------------------
def belzora_rig():
    """An old woman, bent: long black dress to the floor, grey shawl, grey hair in a bun and
    loose down her back, a grey-white face with dark sockets and two faint eyes, long bony hands.
    Origin at the feet, facing +z; the hips at 0.92."""
    head = pivot("Head", [0, 0.5, 0.05], [
        part("Neck", [0, 0.03, -0.01], [0.08, 0.06, 0.08], "enemy_skin", "cylinder"),
        part("Skull", [0, 0.165, 0.005], [0.175, 0.25, 0.2], "enemy_skin", "sphere"),
        part("Hair", [0, 0.2, -0.03], [0.2, 0.22, 0.2], "enemy_hair", "sphere"),
        part("Bun", [0, 0.29, -0.1], [0.1, 0.09, 0.09], "enemy_hair", "sphere"),
        part("HairLoose", [0, -0.06, -0.1], [0.19, 0.4, 0.05], "enemy_hair", rot=[8, 0, 0]),
        # Lank grey hair hanging beside the face.
        part("HairL", [-0.088, 0.06, 0.02], [0.03, 0.3, 0.09], "enemy_hair", rot=[0, 0, -4]),
        part("HairR", [0.088, 0.06, 0.02], [0.03, 0.3, 0.09], "enemy_hair", rot=[0, 0, 4]),
        # Deep dark sockets, a faint wet glint in each.
        part("SocketL", [-0.037, 0.175, 0.083], [0.052, 0.042, 0.03], "enemy_dark", "sphere", shadows=False),
        part("SocketR", [0.037, 0.175, 0.083], [0.052, 0.042, 0.03], "enemy_dark", "sphere", shadows=False),
        part("EyeL", [-0.037, 0.175, 0.097], [0.016, 0.014, 0.01], "enemy_eyes", "sphere", shadows=False),
        part("EyeR", [0.037, 0.175, 0.097], [0.016, 0.014, 0.01], "enemy_eyes", "sphere", shadows=False),
        part("Nose", [0, 0.13, 0.1], [0.022, 0.055, 0.03], "enemy_skin", "capsule", rot=[-14, 0, 0]),
        # The mouth hangs open.
        part("Mouth", [0, 0.072, 0.092], [0.05, 0.032, 0.02], "enemy_dark", "sphere", shadows=False),
        part("Chin", [0, 0.04, 0.07], [0.06, 0.045, 0.05], "enemy_skin", "sphere"),
    ])

    def arm(side):
        s = -1 if side == "L" else 1
        return pivot("Arm" + side, [0.19 * s, 0.43, 0], [
            part("Sleeve", [0, -0.24, 0], [0.085, 0.25, 0.085], "enemy_dress", "capsule"),
            part("Hand", [0, -0.55, 0.01], [0.045, 0.07, 0.03], "enemy_skin", "capsule"),
            # Long bony fingers, curled a little, dark at the tips.
            part("Fingers", [0, -0.67, 0.025], [0.05, 0.08, 0.012], "enemy_skin", "capsule", rot=[-18, 0, 0]),
            part("Nails", [0, -0.745, 0.05], [0.045, 0.025, 0.01], "enemy_dark", shadows=False, rot=[-30, 0, 0]),
        ])

    def leg(side):
        s = -1 if side == "L" else 1
        return pivot("Leg" + side, [0.085 * s, 0.92, 0], [
            part("Stocking", [0, -0.46, 0], [0.075, 0.42, 0.075], "enemy_dress", "cylinder"),
            part("Shoe", [0, -0.89, 0.035], [0.085, 0.06, 0.19], "enemy_boots"),
        ])

    torso = pivot("Torso", [0, 0.92, 0], [
        part("Bodice", [0, 0.23, 0], [0.31, 0.44, 0.2], "enemy_dress"),
        part("Bosom", [0, 0.2, 0.06], [0.27, 0.2, 0.14], "enemy_dress", "sphere"),
        part("Shawl", [0, 0.39, -0.01], [0.43, 0.16, 0.26], "enemy_shawl", "sphere"),
        part("ShawlTail", [0, 0.22, -0.1], [0.32, 0.32, 0.04], "enemy_shawl", rot=[6, 0, 0]),
        head, arm("L"), arm("R"),
    ])
    # The skirt hangs from the hips on its own: it does not bend with her back.
    skirt = pivot("Skirt", [0, 0.92, 0], [
        part("Cloth", [0, -0.43, 0], [0.44, 0.43, 0.36], "enemy_dress", "cylinder"),
        part("Hem", [0, -0.8, 0], [0.56, 0.08, 0.46], "enemy_dress", "cylinder"),
        part("Apron", [0, -0.32, 0.175], [0.26, 0.56, 0.02], "enemy_apron", rot=[-4, 0, 0]),
    ])
    return [torso, skirt, leg("L"), leg("R")]


def hulvek_rig():
    """A tall, gaunt old man: a long brown coat to the knees, dark trousers and boots, a bald
    grey head with a heavy brow, a ragged beard, sunken eyes; long arms, big hands. Hips at 1.05."""
    head = pivot("Head", [0, 0.66, 0.05], [
        part("Neck", [0, 0.04, -0.01], [0.1, 0.07, 0.1], "enemy_skin", "cylinder"),
        part("Skull", [0, 0.2, 0], [0.2, 0.28, 0.22], "enemy_skin", "sphere"),
        part("Fringe", [0, 0.165, -0.035], [0.215, 0.13, 0.2], "enemy_hair", "sphere"),
        part("Brow", [0, 0.228, 0.083], [0.17, 0.045, 0.06], "enemy_skin", "sphere"),
        part("SocketL", [-0.04, 0.2, 0.088], [0.055, 0.042, 0.03], "enemy_dark", "sphere", shadows=False),
        part("SocketR", [0.04, 0.2, 0.088], [0.055, 0.042, 0.03], "enemy_dark", "sphere", shadows=False),
        part("EyeL", [-0.04, 0.2, 0.101], [0.015, 0.013, 0.01], "enemy_eyes", "sphere", shadows=False),
        part("EyeR", [0.04, 0.2, 0.101], [0.015, 0.013, 0.01], "enemy_eyes", "sphere", shadows=False),
        part("Nose", [0, 0.15, 0.108], [0.03, 0.05, 0.035], "enemy_skin", "capsule", rot=[-20, 0, 0]),
        part("Beard", [0, 0.05, 0.066], [0.16, 0.19, 0.1], "enemy_hair", "sphere"),
        part("BeardTip", [0, -0.05, 0.075], [0.07, 0.07, 0.05], "enemy_hair", "capsule", rot=[-10, 0, 0]),
        part("Mouth", [0, 0.09, 0.108], [0.055, 0.014, 0.02], "enemy_dark", "sphere", shadows=False),
        part("EarL", [-0.1, 0.19, 0], [0.03, 0.065, 0.045], "enemy_skin", "sphere"),
        part("EarR", [0.1, 0.19, 0], [0.03, 0.065, 0.045], "enemy_skin", "sphere"),
    ])

    def arm(side):
        s = -1 if side == "L" else 1
        return pivot("Arm" + side, [0.235 * s, 0.6, 0], [
            part("Sleeve", [0, -0.31, 0], [0.11, 0.32, 0.11], "enemy_coat", "capsule"),
            part("Hand", [0, -0.7, 0.01], [0.06, 0.08, 0.04], "enemy_skin", "capsule"),
            part("Fingers", [0, -0.83, 0.025], [0.065, 0.08, 0.016], "enemy_skin", "capsule", rot=[-14, 0, 0]),
        ])

    def leg(side):
        s = -1 if side == "L" else 1
        return pivot("Leg" + side, [0.11 * s, 1.05, 0], [
            part("Trouser", [0, -0.5, 0], [0.11, 0.48, 0.11], "enemy_trousers", "cylinder"),
            part("Boot", [0, -1.0, 0.04], [0.11, 0.1, 0.25], "enemy_boots"),
        ])

    torso = pivot("Torso", [0, 1.05, 0], [
        part("Chest", [0, 0.34, 0], [0.42, 0.6, 0.24], "enemy_coat"),
        part("Collar", [0, 0.62, -0.02], [0.36, 0.12, 0.26], "enemy_coat"),
        part("Shirt", [0, 0.45, 0.118], [0.12, 0.28, 0.01], "enemy_apron", shadows=False),
        head, arm("L"), arm("R"),
    ])
    # The coat's tails hang from the hips (the clips move them as they move her skirt).
    tails = pivot("Skirt", [0, 1.05, 0], [part("CoatTails", [0, -0.22, -0.01], [0.44, 0.56, 0.27], "enemy_coat")])
    return [torso, tails, leg("L"), leg("R")]


def monster_rig():
    """A hunched stone creature: a great cracked back with moss on it, a small head thrust low
    and forward with two ember eyes, arms to the ground ending in heavy fists, short thick legs.
    Hips at 0.75."""
    head = pivot("Head", [0, 0.5, 0.36], [
        part("Skull", [0, 0.04, 0.05], [0.3, 0.26, 0.32], "monster_stone", "sphere"),
        part("Jaw", [0, -0.08, 0.1], [0.26, 0.12, 0.24], "monster_stone", "sphere"),
        part("Brow", [0, 0.09, 0.17], [0.28, 0.07, 0.1], "monster_stone", "sphere"),
        part("EyeL", [-0.065, 0.05, 0.2], [0.045, 0.032, 0.03], "monster_eyes", "sphere", shadows=False),
        part("EyeR", [0.065, 0.05, 0.2], [0.045, 0.032, 0.03], "monster_eyes", "sphere", shadows=False),
        part("Maw", [0, -0.06, 0.21], [0.15, 0.035, 0.03], "enemy_dark", "sphere", shadows=False),
    ])

    def arm(side):
        s = -1 if side == "L" else 1
        return pivot("Arm" + side, [0.4 * s, 0.48, 0.12], [
            part("Upper", [0, -0.24, 0], [0.21, 0.27, 0.21], "monster_stone", "capsule"),
            part("Fore", [0, -0.6, 0.03], [0.17, 0.24, 0.17], "monster_stone", "capsule"),
            part("Fist", [0, -0.86, 0.05], [0.25, 0.2, 0.25], "monster_stone", "sphere"),
        ])

    def leg(side):
        s = -1 if side == "L" else 1
        return pivot("Leg" + side, [0.2 * s, 0.75, 0], [
            part("Thigh", [0, -0.34, 0], [0.22, 0.34, 0.22], "monster_stone", "capsule"),
            part("Foot", [0, -0.71, 0.07], [0.24, 0.1, 0.32], "monster_stone", "sphere"),
        ])

    torso = pivot("Torso", [0, 0.75, 0], [
        part("Belly", [0, 0.1, 0.06], [0.55, 0.45, 0.45], "monster_stone", "sphere"),
        part("Back", [0, 0.38, -0.04], [0.86, 0.62, 0.62], "monster_stone", "sphere"),
        part("Hump", [0, 0.62, -0.12], [0.52, 0.38, 0.46], "monster_moss", "sphere"),
        # Cracked slabs of stone standing out of its back.
        part("Crag1", [-0.16, 0.72, -0.2], [0.16, 0.22, 0.08], "monster_stone", rot=[-30, 10, 20]),
        part("Crag2", [0.18, 0.68, -0.24], [0.14, 0.2, 0.08], "monster_stone", rot=[-40, -15, -25]),
        head, arm("L"), arm("R"),
    ])
    return [torso, leg("L"), leg("R")]


# ---------------------------------------------------------------- templates ----------------
def hunter(name, tag, rig, eye_height, walk, run, hard_walk, hard_run, laugh):
    """Belzora or Hulvek: agent, animator, heartbeat source, trigger volume (bullets, noise
    makers, door openers), the hunt, the sight at the eyes, 3D footsteps, her laugh and the
    sound of her blow."""
    comps = [
        {"type": "NavMeshAgent", "speed": walk, "angularSpeed": 300, "acceleration": 10, "stoppingDistance": 0.2,
         "radius": 0.3, "height": 1.7},
        {"type": "Animator", "controller": "enemy"},
        # The heartbeat the player hears when she comes within 4.6: close, in the player's chest.
        {"type": "AudioSource", "clip": "heartbeat", "spatialBlend": 0, "volume": 0.9},
        {"type": "CapsuleCollider", "isTrigger": True, "radius": 0.35, "height": 1.8, "center": [0, 0.9, 0]},
        {"type": "EnemyScript", "TrapObject": "Trap", "anim": name, "Agent": name, "NormalWalk": walk, "NormalRun": run,
         "HardWalk": hard_walk, "HardRun": hard_run, "HitSound_": name + "/HitSound", "BelzoraLaughSound": name + "/Laugh"},
        {"type": "FootStepAnimationSCRIPT", "audioSource": name + "/Footsteps"},
    ]
    kids = rig + [
        obj("Eyes", [0, eye_height, 0.12], comps=[
            {"type": "FieldOfView", "enemyScript": name, "viewRadius": 9.5, "viewAngle": 110,
             "targetMask": 1 << SIGHT_LAYER, "obstacleMask": 1}]),
        # Her steps, heard from where she walks: through a wall they tell the player where she is.
        obj("Footsteps", [0, 0.1, 0], comps=[
            {"type": "AudioSource", "clip": "footstep", "spatialBlend": 1, "minDistance": 1.5, "maxDistance": 16, "volume": 1.0}]),
        obj("Laugh", [0, eye_height, 0.1], active=False, comps=[
            {"type": "AudioSource", "clip": laugh, "spatialBlend": 1, "minDistance": 2, "maxDistance": 25, "playOnAwake": True}]),
        obj("HitSound", [0, 1.2, 0.3], active=False, comps=[
            {"type": "AudioSource", "clip": "hit", "spatialBlend": 0, "playOnAwake": True}]),
    ]
    return obj(name, tag=tag, comps=comps, children=kids)


def belzora_template():
    return hunter("Belzora", "Enemy", belzora_rig(), 1.56, 1.0, 2.2, 1.25, 2.6, "laugh_old_woman")


def hulvek_template():
    return hunter("Hulvek", "Enemy1", hulvek_rig(), 1.78, 1.1, 2.4, 1.35, 2.8, "laugh_old_man")


def body_template():
    """The body that stands in for Belzora while the cutter works on her, then falls: her rig with
    the cut-down animator, a body that falls once the cut takes her down, and her eyes on the
    player until then."""
    return obj("BelzoraBody", active=False, comps=[
        {"type": "Animator", "controller": "died_body"},
        # Kinematic: the clips lay her down; her feet keep the body a body while the box that
        # she falls into is off.
        {"type": "Rigidbody", "mass": 50, "useGravity": False, "isKinematic": True},
        {"type": "SphereCollider", "radius": 0.12, "center": [0, 0.12, 0]},
        {"type": "BoxCollider", "enabled": False, "size": [0.5, 0.25, 1.6], "center": [0, 0.12, -0.7]},
        {"type": "lookingtoplayer"},
    ], children=belzora_rig())


def blind_template():
    """Belzora blinded by the acid: she shuffles off rubbing her eyes."""
    return obj("BlindBelzora", active=False, comps=[
        {"type": "NavMeshAgent", "speed": 0.3, "angularSpeed": 120, "acceleration": 4, "radius": 0.3, "height": 1.7},
        {"type": "Animator", "controller": "eye_rubbing"},
        {"type": "Eyerubbing", "Agent": "BlindBelzora", "anim": "BlindBelzora"},
        {"type": "AudioSource", "clip": "splash", "spatialBlend": 1, "playOnAwake": True, "maxDistance": 20},
    ], children=belzora_rig())


def monster_template():
    """The stone keeper. Its sphere is the trigger volume that senses the player (and the stick,
    and the stone); the capsule is its body."""
    return obj("StoneMonster", comps=[
        {"type": "NavMeshAgent", "speed": 2.6, "angularSpeed": 240, "acceleration": 8, "radius": 0.4, "height": 1.5},
        {"type": "Animator", "controller": "monster"},
        {"type": "AudioSource", "spatialBlend": 1, "minDistance": 2, "maxDistance": 20},
        {"type": "SphereCollider", "isTrigger": True, "radius": 1.4, "center": [0, 0.8, 0]},
        {"type": "CapsuleCollider", "radius": 0.4, "height": 1.5, "center": [0, 0.75, 0]},
        {"type": "Monster", "ThisObject": "StoneMonster", "spherecollider": "StoneMonster#SphereCollider",
         "capsulecollider": "StoneMonster#CapsuleCollider", "audioclip": ["hit", "scream"]},
        {"type": "FootStepAnimationSCRIPT", "audioSource": "StoneMonster/Steps"},
    ], children=monster_rig() + [
        obj("Steps", [0, 0.1, 0], comps=[
            {"type": "AudioSource", "clip": "drop_thud", "caption": "Heavy footsteps", "spatialBlend": 1, "minDistance": 1.5,
             "maxDistance": 14, "volume": 0.6}]),
        obj("EyeGlow", [0, 1.3, 0.6], comps=[
            {"type": "SkeletonEyeScript", "color": [1.0, 0.2, 0.05, 1], "mat": "monster_eyes"},
            {"type": "Light", "lightType": "Point", "color": [1.0, 0.25, 0.08], "intensity": 0.35, "range": 2.2}]),
    ])


# ---------------------------------------------------------------- hand tools ---------------
def hands_template():
    """The first-person hands and the three tools, kept with the camera of the character being
    played. The tools' components sit on their trigger volumes, which stay in place whatever set
    is shown: hiding an object ends its timed calls, and the cutter's and the acid's end of
    effect must come whatever the player does meanwhile."""
    def arm(side, tools):
        s = -1 if side == "L" else 1
        return pivot("Arm" + side, [0.23 * s, -0.3, 0.3], [
            part("Sleeve", [0, 0, -0.12], [0.09, 0.09, 0.3], "enemy_trousers", shadows=False),
            part("Hand", [0, 0.01, 0.07], [0.07, 0.05, 0.11], "skin_pale", "sphere", shadows=False),
        ] + tools)
    cutter = obj("Cutter", [0, 0.03, 0.14], active=False, comps=[
        {"type": "CutersOff", "Hands": "ToolHands/Hands", "ToolsHintWeapon": "ToolsHint"}], children=[
        part("GripA", [-0.012, 0, -0.01], [0.018, 0.02, 0.16], "enemy_mouth", shadows=False, rot=[0, 5, 0]),
        part("GripB", [0.012, 0, -0.01], [0.018, 0.02, 0.16], "enemy_mouth", shadows=False, rot=[0, -5, 0]),
        part("Jaws", [0, 0.005, 0.1], [0.03, 0.022, 0.07], "old_metal", shadows=False),
    ])
    cross = obj("Cross", [0, 0.08, 0.1], active=False, comps=[
        {"type": "CutersOff", "Hands": "ToolHands/Hands", "ToolsHintWeapon": "ToolsHint"}], children=[
        part("Upright", [0, 0.06, 0], [0.025, 0.24, 0.02], "furniture_wood", shadows=False),
        part("Beam", [0, 0.11, 0], [0.14, 0.025, 0.02], "furniture_wood", shadows=False),
        obj("CrossLight", [0, 0.1, 0.08], active=False, comps=[
            {"type": "Light", "lightType": "Point", "color": [1.0, 0.85, 0.55], "intensity": 1.4, "range": 3.5}]),
    ])
    acid = obj("Acid", [0, 0.05, 0.1], active=False, comps=[
        {"type": "CutersOff", "Hands": "ToolHands/Hands", "ToolsHintWeapon": "ToolsHint"}], children=[
        part("Bottle", [0, 0.02, 0], [0.05, 0.06, 0.05], "window_glass", "cylinder", shadows=False),
        part("Liquid", [0, 0.0, 0], [0.042, 0.04, 0.042], "acid_liquid", "cylinder", shadows=False),
        part("Cork", [0, 0.09, 0], [0.02, 0.015, 0.02], "furniture_wood", "cylinder", shadows=False),
    ])
    hands = obj("Hands", active=False, comps=[{"type": "Animator", "controller": "hands"}],
                children=[arm("L", [cross]), arm("R", [cutter, acid])])

    def volume(name, centre, size, comps):
        return obj(name, centre, layer=IGNORE_RAYCAST, comps=[
            {"type": "BoxCollider", "isTrigger": True, "size": size}] + comps)
    return obj("ToolHands", comps=[
        {"type": "HandsFollowCamera"},
        {"type": "cross_", "RefillImage": "ToolsUI/CrossGauge/Fill", "RefillImageParent": "ToolsUI/CrossGauge",
         "crossLight": "ToolHands/Hands/ArmL/Cross/CrossLight", "HandsAnim": "ToolHands/Hands", "Cross_Button": "ToolsUI/CrossButton"},
    ], children=[
        hands,
        # The cutter reaches her within arm's length; the acid is thrown a little further.
        volume("CutterVolume", [0.1, -0.45, 0.95], [0.7, 1.4, 1.3], [
            {"type": "ToolReach", "tool": "ToolHands/Hands/ArmR/Cutter"},
            {"type": "AudioSource", "clip": "cutting", "loop": True, "spatialBlend": 0, "volume": 0.8},
            {"type": "Weapon_System", "RealBelzora": "Enemies/Belzora", "AnimatedBelzora": "Enemies/BelzoraBody",
             "anim": "Enemies/BelzoraBody", "cutterimage": "ToolsUI/CutGauge/Fill", "Fillimage": "ToolsUI/CutGauge",
             "BloodParticles": "Enemies/BelzoraBody/Blood", "HandsAnim": "ToolHands/Hands", "CutterButton": "ToolsUI/CutterButton"}]),
        volume("AcidVolume", [0.1, -0.4, 1.4], [1.0, 1.6, 2.4], [
            {"type": "ToolReach", "tool": "ToolHands/Hands/ArmR/Acid"},
            {"type": "AcidicWater", "RealBelzora": "Enemies/Belzora", "BlindBelzora": "Enemies/BlindBelzora",
             "WaterParticle": "Enemies/BlindBelzora/Splash", "HandsAnim": "ToolHands/Hands", "AcidButton": "ToolsUI/AcidButton"}]),
        obj("CrossVolume", [0, 0, 0.5], active=False),
    ])


def tool_pickups():
    """Where the cross and the acid are found: on the house's CrossSpawn and AcidSpawn (house
    space, first floor). Walking into one takes a charge of it."""
    hx, hz = HOUSE[0], HOUSE[2]

    def pickup(name, at, key, model):
        return obj(name, [at[0] + hx, at[1], at[2] + hz], layer=IGNORE_RAYCAST, comps=[
            {"type": "BoxCollider", "isTrigger": True, "size": [0.9, 1.6, 0.9], "center": [0, 0.2, 0]},
            {"type": "ToolPickup", "key": key, "tools": "ToolsUI"}], children=model)
    cross = [part("Upright", [0, 0.02, 0], [0.03, 0.03, 0.26], "furniture_wood"),
             part("Beam", [0, 0.02, 0.05], [0.15, 0.03, 0.03], "furniture_wood"),
             obj("Glint", [0, 0.25, 0], comps=[{"type": "Light", "lightType": "Point", "color": [1.0, 0.85, 0.55], "intensity": 0.4, "range": 1.5}])]
    acid = [part("Bottle", [0, 0.08, 0], [0.07, 0.08, 0.07], "window_glass", "cylinder"),
            part("Liquid", [0, 0.06, 0], [0.06, 0.055, 0.06], "acid_liquid", "cylinder", shadows=False),
            part("Cork", [0, 0.18, 0], [0.03, 0.02, 0.03], "furniture_wood", "cylinder")]
    return obj("ToolPickups", children=[
        pickup("CrossPickup", [6, 3.2 + 1.05, 5], "PurchaseCross", cross),
        pickup("AcidPickup", [4.2, 3.2 + 0.95, 11.6], "PurchaseAcid", acid),
    ])


def rect(anchor_min, anchor_max, pos=(0, 0), size=(0, 0), pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "anchorMin": r(anchor_min), "anchorMax": r(anchor_max), "pivot": r(pivot),
            "anchoredPosition": r(pos), "sizeDelta": r(size)}


def ui_label(text, size=34, color=(0.92, 0.86, 0.8, 1)):
    return obj("Label", comps=[rect([0, 0], [1, 1]), {"type": "Text", "text": text, "fontSize": size, "color": r(color)}])


def ui_button(name, label, anchor, pos, size=(230, 110), keys=None, active=False, font=34, action=None, **events):
    comps = [rect(anchor, anchor, pos, size), {"type": "RawImage", "texture": "roundrect", "color": [0.12, 0.03, 0.03, 0.82]}]
    button = {"type": "Button"}
    for ev, (target, call) in events.items():
        button[ev] = [{"target": target, "call": call}]
    comps.append(button)
    if keys:
        binding = {"type": "KeyBinding", "keys": keys}
        if action:
            # The desktop key is the player's choice for this action, the listed one by default.
            binding["action"] = action
        comps.append(binding)
    return obj(name, active=active, comps=comps, children=[ui_label(label, font)])


def gauge(name, pos, label, color):
    """A filled bar with its label, hidden until something shows it."""
    return obj(name, active=False, comps=[rect([0.5, 0], [0.5, 0], pos, (420, 46)),
                                          {"type": "RawImage", "texture": "roundrect", "color": [0, 0, 0, 0.6]}], children=[
        obj("Fill", comps=[rect([0, 0], [1, 1], (0, 0), (-12, -12)),
                           {"type": "Image", "color": r(color), "imageType": "Filled", "fillMethod": "Horizontal", "fillAmount": 0}]),
        obj("Text", comps=[rect([0, 0], [1, 1]), {"type": "Text", "text": label, "fontSize": 26, "color": [0.95, 0.9, 0.85, 1]}]),
    ])


def house_plan(scale):
    """The walls of each storey of the room table, as UI bars, for the map: what stands in
    assets/house/rooms.json and the outer shell of 16 x 12 m."""
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "house", "rooms.json")   # always the source tree's
    with open(path) as f:
        floors = json.load(f)["floors"]
    W, D, T = 16.0, 12.0, 0.2
    panels = []
    for i, storey in enumerate(["Basement", "Ground", "First", "Attic"]):
        bars = [((0, 0), (W, T)), ((0, D - T), (W, T)), ((0, 0), (T, D)), ((W - T, 0), (T, D))]
        for e in floors.get(storey, []):
            if "wall" not in e:
                continue
            a, b, at = e["from"], e["to"], e["at"]
            cuts = sorted((o[0], o[1]) for o in e.get("openings", []))
            segs, cur = [], a
            for o0, o1 in cuts:
                if o0 > cur:
                    segs.append((cur, o0))
                cur = max(cur, o1)
            if cur < b:
                segs.append((cur, b))
            for s0, s1 in segs:
                if e["along"] == "x":
                    bars.append(((s0, at - T / 2), (s1 - s0, T)))
                else:
                    bars.append(((at - T / 2, s0), (T, s1 - s0)))
        kids = [obj("Floor", comps=[rect([0, 0], [1, 1]), {"type": "RawImage", "texture": "white", "color": [0.16, 0.13, 0.11, 0.92]}])]
        for k, ((x, z), (w, d)) in enumerate(bars):
            kids.append(obj(f"Wall{k}", comps=[rect([0, 0], [0, 0], ((x + w / 2) * scale, (z + d / 2) * scale),
                                                    (max(w * scale, 3), max(d * scale, 3))),
                                               {"type": "RawImage", "texture": "white", "color": [0.85, 0.8, 0.72, 1], "raycastTarget": False}]))
        kids.append(obj("Name", comps=[rect([0.5, 1], [0.5, 1], (0, 28), (W * scale, 44)),
                                       {"type": "Text", "text": storey, "fontSize": 30, "color": [0.95, 0.85, 0.7, 1]}]))
        x0 = -1.5 * (W * scale + 40) + i * (W * scale + 40)
        panels.append(obj(storey, comps=[rect([0.5, 0.5], [0.5, 0.5], (x0, -20), (W * scale, D * scale))], children=kids))
    return panels


def marker(name, color, size=26):
    return obj(name, comps=[rect([0.5, 0.5], [0.5, 0.5], (0, 0), (size, size)),
                            {"type": "RawImage", "texture": "circle", "color": r(color), "raycastTarget": False}])


def tools_hint():
    """The tools hint, shown the first time a tool comes into the hands; it pauses the game until
    its button. A canvas of its own, over the level's tutorial messages (which stay up while the
    game is paused), under the level's own panels."""
    # A dialogue: the game stands still behind it, so nothing beneath may be pressed meanwhile.
    return obj("ToolsHint", active=False, comps=[{"type": "Canvas", "referenceResolution": [1920, 1080], "scaleMode": "Expand", "sortingOrder": 8},
                                               rect([0.5, 0.5], [0.5, 0.5], (0, 0), (1500, 640)),
                                               {"type": "RawImage", "texture": "roundrect", "color": [0.05, 0.02, 0.02, 0.94]},
                                               {"type": "ModalPanel", "cancelButton": "ToolsHint/CloseButton",
                                                "firstSelected": "ToolsHint/CloseButton"}], children=[
            obj("Text", comps=[rect([0, 0], [1, 1], (0, 60), (-80, -160)),
                               {"type": "Text", "fontSize": 72, "color": [0.92, 0.86, 0.8, 1],
                                "text": "Cutter: hold it on Belzora.\nCross: raise it, she cannot strike.\n"
                                        "Acid: throw it in her face.\nSwitch changes the tool in hand."}]),
            ui_button("CloseButton", "Got it", [0.5, 0], (0, 100), (300, 140), active=True, font=72,
                      onClick=("ToolsUI", "InApp_ToolsShow.SkipToolsHintPanel")),
        ])


def house_map():
    """The map of the house for a rewarded video: every storey's walls, and on them the player
    and the enemies. A canvas of its own over the game."""
    scale = MAP_SCALE
    return obj("HouseMap", active=False, comps=[{"type": "Canvas", "referenceResolution": [1920, 1080], "scaleMode": "Expand", "sortingOrder": 7},
                                          rect([0, 0], [1, 1]), {"type": "RawImage", "texture": "white", "color": [0, 0, 0, 0.82]},
                                          {"type": "HouseMap", "house": "House", "scale": scale,
                                           "storeys": ["HouseMap/Basement", "HouseMap/Ground", "HouseMap/First", "HouseMap/Attic"],
                                           "player": "HouseMap/PlayerMark", "belzora": "HouseMap/BelzoraMark",
                                           "hulvek": "HouseMap/HulvekMark", "Belzora": "Enemies/Belzora", "Hulvek": "Enemies/Hulvek"}],
            children=house_plan(scale) + [
                obj("Title", comps=[rect([0.5, 1], [0.5, 1], (0, -90), (1400, 80)),
                                    {"type": "Text", "text": "The house", "fontSize": 48, "color": [0.95, 0.85, 0.7, 1]}]),
                obj("Legend", comps=[rect([0.5, 0], [0.5, 0], (0, 150), (1400, 60)),
                                     {"type": "Text", "text": "green: you    red: Belzora    purple: Hulvek", "fontSize": 32,
                                      "color": [0.9, 0.85, 0.8, 1]}]),
                marker("PlayerMark", [0.3, 0.95, 0.35, 1]), marker("BelzoraMark", [0.95, 0.15, 0.1, 1]),
                marker("HulvekMark", [0.7, 0.3, 0.95, 1]),
            ])


MAP_SCALE = 26.0


# The HUD's touch grid (tools/house/rig.py): 9 mm buttons (140 units at the 1920x1080 reference)
# with at least 2 mm (29 units) between them and between a button and the joystick. The tools
# take the left-hand grid, above the joystick (which reaches 400 units up) and below the
# character's name and health bar (767 units up); the cutter offer ends 30 units above the
# final door's button.
TOOL_BUTTON = (250, 140)
TOOL_COLUMNS = (165, 455)            # centres from the left edge: 40 units apart
TOOL_ROWS = (520, 690)               # centres from the bottom: 30 units apart
TOP_BAR_H = 140
TOOL_FONT = 72                       # 14 pt


def tool_dialogue(name, size, title, children, cancel, first, comps=()):
    """A dialogue of the tools: a dark card over the game (nothing beneath takes input)."""
    return obj(name, active=False, comps=[rect([0.5, 0.5], [0.5, 0.5], (0, 40), size),
                                          {"type": "RawImage", "texture": "roundrect", "color": [0.06, 0.03, 0.03, 0.96]},
                                          {"type": "ModalPanel", "cancelButton": cancel, "firstSelected": first}] + list(comps),
               children=[obj("Title", comps=[rect([0.5, 1], [0.5, 1], (0, -80), (size[0] - 100, 100)),
                                             {"type": "Text", "text": title, "fontSize": 72, "color": [0.95, 0.85, 0.7, 1]}])] + children)


def tool_chooser():
    """The chooser: one button a tool, enabled while it has a charge. A choice puts the other two
    tools away first (their models and use buttons), then equips its own."""
    sets = {"Cutter": ["ToolHands/Hands/ArmR/Cutter", "ToolsUI/CutterButton"],
            "Cross": ["ToolHands/Hands/ArmL/Cross", "ToolsUI/CrossButton"],
            "Acid": ["ToolHands/Hands/ArmR/Acid", "ToolsUI/AcidButton"]}

    def choice(tool, label, x):
        away = [{"target": o, "call": "GameObject.SetActive", "arg": False} for other, objs in sets.items() if other != tool for o in objs]
        b = ui_button(tool + "Choice", label, [0.5, 0.5], (x, 20), (360, 140), active=True, font=TOOL_FONT)
        b["components"][2]["onClick"] = away + [{"target": "ToolsUI/ToolChooser", "call": "InApp_Tools." + tool + "Func"}]
        return b
    close = ui_button("CloseButton", "Close", [0.5, 0], (200, 110), (360, 140), active=True, font=TOOL_FONT,
                      onClick=("ToolsUI/ToolChooser", "GameObject.SetActive"))
    close["components"][2]["onClick"][0]["arg"] = False
    about = ui_button("AboutButton", "What they do", [0.5, 0], (-200, 110), (360, 140), active=True, font=TOOL_FONT,
                      onClick=("ToolsUI/DescriptionPanel", "GameObject.SetActive"))
    about["components"][2]["onClick"][0]["arg"] = True
    chooser = {"type": "InApp_Tools",
               "CutterImage": "ToolsUI/CutterButton", "Cutter": "ToolHands/Hands/ArmR/Cutter", "CutterCollider": "ToolHands/CutterVolume",
               "CrossImage": "ToolsUI/CrossButton", "Cross": "ToolHands/Hands/ArmL/Cross", "CrossCollider": "ToolHands/CrossVolume",
               "AcidImage": "ToolsUI/AcidButton", "Acid": "ToolHands/Hands/ArmR/Acid", "AcidCollider": "ToolHands/AcidVolume",
               "Hands": "ToolHands/Hands", "CutterChoice": "ToolsUI/ToolChooser/CutterChoice",
               "CrossChoice": "ToolsUI/ToolChooser/CrossChoice", "AcidChoice": "ToolsUI/ToolChooser/AcidChoice"}
    return tool_dialogue("ToolChooser", (1300, 600), "Take up a tool", [
        choice("Cutter", "Cutter", -400), choice("Cross", "Cross", 0), choice("Acid", "Acid", 400), about, close],
        cancel="ToolsUI/ToolChooser/CloseButton", first="ToolsUI/ToolChooser/CutterChoice", comps=[chooser])


def description_panel():
    """What each tool does; its button closes it (SkipFunction) and goes back to the chooser."""
    back = ui_button("SkipButton", "Back", [0.5, 0], (0, 110), (360, 140), active=True, font=TOOL_FONT,
                     onClick=("ToolsUI", "InApp_ToolsShow.SkipFunction"))
    back["components"][2]["onClick"].append({"target": "ToolsUI/ToolChooser", "call": "GameObject.SetActive", "arg": True})
    text = obj("Text", comps=[rect([0.5, 0.5], [0.5, 0.5], (0, 40), (1560, 500)),
                              {"type": "Text", "fontSize": 72, "color": [0.92, 0.86, 0.8, 1],
                               "text": "Cutter: hold it on Belzora to cut her down for 15 s.\n"
                                       "Cross: raise it and no one can strike you for 10 s.\n"
                                       "Acid: throw it in her face and she is blind for 10 s."}])
    return tool_dialogue("DescriptionPanel", (1700, 900), "Your tools", [text, back],
                         cancel="ToolsUI/DescriptionPanel/SkipButton", first="ToolsUI/DescriptionPanel/SkipButton")


def tools_ui_template():
    """The hand tools' controls and gauges, the blood of a blow, the tools hint and the map of
    the house. The tool buttons take the left-hand touch grid over the joystick: the use button
    of the tool in hand (each only with its set), the next-tool button, the chooser beside it
    (shown with the next-tool button, so only when there is a tool to change to), the map offer
    and the cutter offer."""
    left = [0, 0]
    c1, c2 = TOOL_COLUMNS
    low, high = TOOL_ROWS
    tools_show = {"type": "InApp_ToolsShow",
                  "CutterTools": ["ToolHands/Hands/ArmR/Cutter", "ToolsUI/CutterButton"],
                  "CrossTools": ["ToolHands/Hands/ArmL/Cross", "ToolsUI/CrossButton"],
                  "AcidTools": ["ToolHands/Hands/ArmR/Acid", "ToolsUI/AcidButton"],
                  "hands": "ToolHands/Hands", "WatchAdButton": "ToolsUI/WatchAdButton",
                  "ChangeWeaponButton": "ToolsUI/ChangeWeaponButton", "ToolsHintPanel": "ToolsHint",
                  "DescriptionPanel": "ToolsUI/DescriptionPanel"}
    change = ui_button("ChangeWeaponButton", "Switch", left, (c1, high), TOOL_BUTTON, keys=["n", "gamepad_lt"], font=TOOL_FONT,
                       onClick=("ToolsUI", "InApp_ToolsShow.WeaponsButton"))
    # The chooser's button rides on the next-tool button, one column to its right.
    opener = ui_button("ChooseButton", "Tools", [0.5, 0.5], (c2 - c1, 0), TOOL_BUTTON, keys=["g", "gamepad_ls"], active=True,
                       font=TOOL_FONT, onClick=("ToolsUI/ToolChooser", "GameObject.SetActive"))
    opener["components"][2]["onClick"][0]["arg"] = True
    change["children"].append(opener)
    # The tools' grid goes with the stick when a left-handed player moves it to the right.
    mirror = {"type": "MirrorLayout", "only": [f"ToolsUI/{b}" for b in ("CutterButton", "CrossButton", "AcidButton", "ChangeWeaponButton",
                                                                        "MapButton", "WatchAdButton")]}
    return obj("ToolsUI", comps=[{"type": "Canvas", "referenceResolution": [1920, 1080], "scaleMode": "Expand", "sortingOrder": 3},
                                 rect([0, 0], [1, 1]), tools_show, mirror],
               children=[
        # A blow lands: the screen runs red.
        obj("BloodEffect", active=False, comps=[rect([0, 0], [1, 1]), {"type": "RawImage", "texture": "noise", "color": [0.55, 0, 0, 0.55],
                                                                         "raycastTarget": False}]),
        ui_button("CutterButton", "Cut", left, (c1, low), TOOL_BUTTON, keys=["z", "gamepad_rb"], action="tools", font=TOOL_FONT,
                  onDown=("ToolHands/CutterVolume", "Weapon_System.OnDown"), onUp=("ToolHands/CutterVolume", "Weapon_System.OnUp")),
        ui_button("CrossButton", "Cross", left, (c1, low), TOOL_BUTTON, keys=["z", "gamepad_rb"], action="tools", font=TOOL_FONT,
                  onClick=("ToolHands", "cross_.CrossButton")),
        ui_button("AcidButton", "Throw", left, (c1, low), TOOL_BUTTON, keys=["z", "gamepad_rb"], action="tools", font=TOOL_FONT,
                  onDown=("ToolHands/AcidVolume", "AcidicWater.OnDown"), onUp=("ToolHands/AcidVolume", "AcidicWater.OnUp")),
        change,
        # Offers for a rewarded video: the map beside the use button, a cutter beside the chooser.
        ui_button("MapButton", "Map (ad)", left, (c2 + 20, low), (290, 140), keys=["m"], active=True, font=TOOL_FONT,
                  onClick=("ToolsUI/MapOffer", "ObjectHitGroundScript.ShowRewardedVideo")),
        ui_button("WatchAdButton", "Cutter (ad)", left, (c2 + 20 + 145 + 40 + 210, low), (420, 140), keys=["b"], font=TOOL_FONT,
                  onClick=("ToolsUI", "InApp_ToolsShow.WatchAd_WeaponButton")),
        obj("MapOffer", comps=[{"type": "ObjectHitGroundScript", "Map": "HouseMap", "WatchAdButton": "ToolsUI/MapButton"}]),
        # Over the middle of the view, above the offers; shown only while a tool acts.
        gauge("CutGauge", (0, 650), "Cutting", [0.75, 0.05, 0.05, 1]),
        gauge("CrossGauge", (0, 710), "The cross holds her", [0.95, 0.8, 0.4, 1]),
        gauge("BlindGauge", (0, 770), "She is blinded", [0.4, 0.85, 0.3, 1]),
        tool_chooser(),
        description_panel(),
    ])


# ---------------------------------------------------------------- clips --------------------
def clip(length, loop, tracks, events=None):
    """tracks: {part path: {"rotation": [[t, x, y, z], ...], "position": ...}}."""
    out = {"length": r(length), "loop": loop, "tracks": []}
    for path, keys in tracks.items():
        t = {"path": path}
        for k, v in keys.items():
            t[k] = [r(row) for row in v]
        out["tracks"].append(t)
    if events:
        out["events"] = [dict(e, time=r(e["time"])) for e in events]
    return out


def cycle(length, poses):
    """Keys of a loop: `poses` is a list of (fraction, value) with the first repeated at the end."""
    keys = [[f * length] + list(v) for f, v in poses]
    keys.append([length] + list(poses[0][1]))
    return keys


def rot(*pairs):
    return {"rotation": list(pairs)}


STEP = "FootStepSoundFunction"


def enemy_clips(hunch=20.0):
    """Belzora's and Hulvek's poses. `hunch` is how far forward the torso is bent."""
    h = hunch
    L = 1.3   # a slow, dragging walk
    walk = clip(L, True, {
        "LegL": {"rotation": cycle(L, [(0, (22, 0, 0)), (0.5, (-20, 0, 0))])},
        "LegR": {"rotation": cycle(L, [(0, (-20, 0, 0)), (0.5, (22, 0, 0))])},
        "Torso": {"rotation": cycle(L, [(0, (h, 4, -2)), (0.25, (h + 2, 0, 0)), (0.5, (h, -4, 2)), (0.75, (h + 2, 0, 0))])},
        "Torso/Head": {"rotation": cycle(L, [(0, (-16, 8, 6)), (0.5, (-13, -6, 6))])},
        "Torso/ArmL": {"rotation": cycle(L, [(0, (-14, 0, -4)), (0.5, (8, 0, -4))])},
        "Torso/ArmR": {"rotation": cycle(L, [(0, (10, 0, 4)), (0.5, (-16, 0, 4))])},
        "Skirt": {"rotation": cycle(L, [(0, (3, 3, -2)), (0.25, (5, 0, 0)), (0.5, (3, -3, 2)), (0.75, (5, 0, 0))])},
    }, [{"time": 0.02, "function": STEP}, {"time": L / 2, "function": STEP}])
    R = 0.72   # a lurching run, hands reaching forward
    run = clip(R, True, {
        "LegL": {"rotation": cycle(R, [(0, (38, 0, 0)), (0.5, (-40, 0, 0))])},
        "LegR": {"rotation": cycle(R, [(0, (-40, 0, 0)), (0.5, (38, 0, 0))])},
        "Torso": {"rotation": cycle(R, [(0, (h + 12, 6, -3)), (0.5, (h + 12, -6, 3))])},
        "Torso/Head": {"rotation": cycle(R, [(0, (-30, 0, 8)), (0.5, (-28, 0, -8))])},
        # Reaching for the player, clawing as she comes.
        "Torso/ArmL": {"rotation": cycle(R, [(0, (-95, -10, -8)), (0.5, (-70, -6, -14))])},
        "Torso/ArmR": {"rotation": cycle(R, [(0, (-70, 6, 14)), (0.5, (-97, 10, 8))])},
    }, [{"time": 0.02, "function": STEP}, {"time": R / 2, "function": STEP}])
    I = 3.2   # idle: she breathes, her head turns, listening
    idle = clip(I, True, {
        "Torso": {"rotation": cycle(I, [(0, (h, 0, 0)), (0.5, (h + 3, 0, 0))])},
        "Torso/Head": {"rotation": cycle(I, [(0, (-14, -20, 10)), (0.35, (-10, 25, 12)), (0.7, (-16, 10, 4))])},
        "Torso/ArmL": {"rotation": cycle(I, [(0, (-6, 0, -6)), (0.5, (-8, 0, -8))])},
        "Torso/ArmR": {"rotation": cycle(I, [(0, (-4, 0, 6)), (0.5, (-9, 0, 8))])},
        "LegL": rot([0, 0, 0, -2]), "LegR": rot([0, 0, 0, 2]),
    })
    # The strike: raised both hands, a lunge, the blow lands at 0.55 s (impact), a slow recovery.
    A = 1.25
    attack = clip(A, False, {
        "Torso": rot([0, h, 0, 0], [0.35, h - 14, 0, 0], [0.55, h + 30, 0, 0], [0.8, h + 24, 0, 0], [A, h + 4, 0, 0]),
        "Torso/Head": rot([0, -6, 0, 0], [0.35, -25, 0, 0], [0.55, -20, 0, 0], [A, -8, 0, 0]),
        "Torso/ArmR": rot([0, -5, 0, 5], [0.35, -170, 0, 18], [0.55, -55, 0, 10], [0.8, -30, 0, 5], [A, -8, 0, 4]),
        "Torso/ArmL": rot([0, -5, 0, -5], [0.35, -160, 0, -18], [0.55, -60, 0, -10], [0.8, -35, 0, -5], [A, -8, 0, -4]),
        "LegL": rot([0, 0, 0, 0], [0.45, -28, 0, 0], [0.55, -32, 0, 0], [A, -6, 0, 0]),
        "LegR": rot([0, 0, 0, 0], [0.55, 16, 0, 0], [A, 4, 0, 0]),
    }, [{"time": 0.1, "function": "EnemyMvementStopWhenAttackFunction"},
        {"time": 0.55, "function": "PlayerHealthReduceWhenBelzoraAttackFunction"}])
    S = 4.0   # standing still after a shot or a blow: swaying, head tilted, arms hanging
    stand = clip(S, True, {
        "Torso": {"rotation": cycle(S, [(0, (h + 6, 0, -5)), (0.5, (h + 8, 0, 5))])},
        "Torso/Head": {"rotation": cycle(S, [(0, (10, 10, -22)), (0.5, (12, -6, -26))])},
        "Torso/ArmL": {"rotation": cycle(S, [(0, (0, 0, -2)), (0.5, (2, 0, -3))])},
        "Torso/ArmR": {"rotation": cycle(S, [(0, (0, 0, 2)), (0.5, (-2, 0, 3))])},
        "LegL": rot([0, 0, 0, -3]), "LegR": rot([0, 0, 0, 3]),
    })
    N = 0.9   # before the raised cross: recoiling, hands up against it, trembling with rage
    angry = clip(N, True, {
        "Torso": {"rotation": cycle(N, [(0, (-8, 0, -2)), (0.25, (-6, 3, 2)), (0.5, (-9, -3, -1)), (0.75, (-6, 2, 2))])},
        "Torso/Head": {"rotation": cycle(N, [(0, (-14, 14, 4)), (0.5, (-10, 18, -4))])},
        "Torso/ArmL": {"rotation": cycle(N, [(0, (-110, 20, -24)), (0.5, (-118, 24, -30))])},
        "Torso/ArmR": {"rotation": cycle(N, [(0, (-120, -24, 28)), (0.5, (-112, -20, 22))])},
        "LegL": rot([0, 10, 0, 0]), "LegR": rot([0, -16, 0, 0]),
    })
    return {"enemy_walk": walk, "enemy_run": run, "enemy_idle": idle, "enemy_attack": attack,
            "enemy_stand_idle": stand, "enemy_angry": angry}


def body_clips():
    """The cut-down body: it stands bleeding (arms clutching), falls (dead), rises again."""
    stand = clip(1.6, True, {
        "Torso": {"rotation": cycle(1.6, [(0, (22, 0, -4)), (0.5, (26, 0, 4))])},
        "Torso/Head": {"rotation": cycle(1.6, [(0, (20, 0, 10)), (0.5, (24, 0, -10))])},
        "Torso/ArmL": rot([0, -50, 30, -10]), "Torso/ArmR": rot([0, -50, -30, 10]),
        "LegL": rot([0, -10, 0, -4]), "LegR": rot([0, 8, 0, 4]),
    })
    # Down: she buckles at the knees and falls on her back. The parts come down, not the root:
    # the root stays where the cutter found her.
    D = 1.4
    down = clip(D, False, {
        "Torso": {"position": [[0, 0, 0.92, 0], [0.5, 0, 0.62, 0.05], [D, 0, 0.16, -0.1]],
                  "rotation": [[0, 22, 0, 0], [0.5, 40, 0, 0], [D, -82, 0, 4]]},
        "Skirt": {"position": [[0, 0, 0.92, 0], [0.5, 0, 0.62, 0.05], [D, 0, 0.16, -0.1]],
                  "rotation": [[0, 0, 0, 0], [0.5, -20, 0, 0], [D, -84, 0, 0]]},
        "Torso/Head": rot([0, 20, 0, 0], [0.6, -30, 0, 20], [D, -10, 0, 35]),
        "Torso/ArmL": rot([0, -50, 30, -10], [0.6, -140, 0, -30], [D, -170, 0, -60]),
        "Torso/ArmR": rot([0, -50, -30, 10], [0.6, -120, 0, 40], [D, -160, 0, 70]),
        "LegL": {"position": [[0, -0.085, 0.92, 0], [0.5, -0.085, 0.62, 0.05], [D, -0.085, 0.16, -0.1]],
                 "rotation": [[0, -10, 0, 0], [0.5, -70, 0, 0], [D, -86, 0, -8]]},
        "LegR": {"position": [[0, 0.085, 0.92, 0], [0.5, 0.085, 0.62, 0.05], [D, 0.085, 0.16, -0.1]],
                 "rotation": [[0, 8, 0, 0], [0.5, -50, 0, 0], [D, -84, 0, 10]]},
    })
    # Rising: from her back she sits up, pulls her legs under her and stands, slowly.
    U = 2.4
    up = clip(U, False, {
        "Torso": {"position": [[0, 0, 0.16, -0.1], [0.9, 0, 0.3, 0], [1.7, 0, 0.62, 0.05], [U, 0, 0.92, 0]],
                  "rotation": [[0, -82, 0, 4], [0.9, 30, 0, 0], [1.7, 55, 0, 0], [U, 14, 0, 0]]},
        "Skirt": {"position": [[0, 0, 0.16, -0.1], [0.9, 0, 0.3, 0], [1.7, 0, 0.62, 0.05], [U, 0, 0.92, 0]],
                  "rotation": [[0, -84, 0, 0], [0.9, -60, 0, 0], [1.7, -20, 0, 0], [U, 0, 0, 0]]},
        "Torso/Head": rot([0, -10, 0, 35], [0.9, 20, 0, 10], [1.7, -30, 0, 0], [U, -6, 0, 0]),
        "Torso/ArmL": rot([0, -170, 0, -60], [0.9, -40, 0, -10], [1.7, -20, 0, -8], [U, -6, 0, -6]),
        "Torso/ArmR": rot([0, -160, 0, 70], [0.9, -40, 0, 10], [1.7, -20, 0, 8], [U, -4, 0, 6]),
        "LegL": {"position": [[0, -0.085, 0.16, -0.1], [0.9, -0.085, 0.3, 0], [1.7, -0.085, 0.62, 0.05], [U, -0.085, 0.92, 0]],
                 "rotation": [[0, -86, 0, -8], [0.9, -100, 0, 0], [1.7, -70, 0, 0], [U, 0, 0, 0]]},
        "LegR": {"position": [[0, 0.085, 0.16, -0.1], [0.9, 0.085, 0.3, 0], [1.7, 0.085, 0.62, 0.05], [U, 0.085, 0.92, 0]],
                 "rotation": [[0, -84, 0, 10], [0.9, -95, 0, 0], [1.7, -40, 0, 0], [U, 0, 0, 0]]},
    })
    return {"enemy_cut_stand": stand, "enemy_cut_down": down, "enemy_rise": up}


def blind_clips():
    """Blinded: both hands at her eyes, head thrown about; walking, she shuffles."""
    B = 1.2
    rub = clip(B, True, {
        "Torso": {"rotation": cycle(B, [(0, (18, 8, 0)), (0.5, (24, -8, 0))])},
        "Torso/Head": {"rotation": cycle(B, [(0, (25, 18, 10)), (0.25, (-20, 0, -8)), (0.5, (25, -18, -10)), (0.75, (-15, 0, 8))])},
        "Torso/ArmL": {"rotation": cycle(B, [(0, (-150, -28, -6)), (0.5, (-140, -20, -12))])},
        "Torso/ArmR": {"rotation": cycle(B, [(0, (-142, 28, 8)), (0.5, (-152, 20, 12))])},
        "LegL": rot([0, 0, 0, -3]), "LegR": rot([0, 0, 0, 3]),
    })
    W = 1.6
    rub_walk = clip(W, True, {
        "Torso": {"rotation": cycle(W, [(0, (22, 10, -4)), (0.5, (26, -10, 4))])},
        "Torso/Head": {"rotation": cycle(W, [(0, (25, 18, 10)), (0.5, (20, -18, -10))])},
        "Torso/ArmL": {"rotation": cycle(W, [(0, (-148, -26, -6)), (0.5, (-140, -20, -10))])},
        "Torso/ArmR": {"rotation": cycle(W, [(0, (-142, 26, 8)), (0.5, (-150, 20, 12))])},
        "LegL": {"rotation": cycle(W, [(0, (12, 0, 0)), (0.5, (-12, 0, 0))])},
        "LegR": {"rotation": cycle(W, [(0, (-12, 0, 0)), (0.5, (12, 0, 0))])},
    })
    return {"enemy_blinded": rub, "enemy_blinded_walk": rub_walk}


def monster_clips():
    """The stone keeper: a heaving crouch, a knuckle-dragging run, a flinch (its end turns it
    about), falling dead and rising again."""
    I = 3.6
    idle = clip(I, True, {
        "Torso": {"rotation": cycle(I, [(0, (28, 0, 0)), (0.5, (33, 0, 0))])},
        "Torso/Head": {"rotation": cycle(I, [(0, (-30, -25, 0)), (0.4, (-26, 28, 0)), (0.75, (-34, 0, 0))])},
        "Torso/ArmL": {"rotation": cycle(I, [(0, (-18, 0, -8)), (0.5, (-22, 0, -10))])},
        "Torso/ArmR": {"rotation": cycle(I, [(0, (-20, 0, 8)), (0.5, (-16, 0, 10))])},
        "LegL": rot([0, -14, 0, -6]), "LegR": rot([0, 10, 0, 6]),
    })
    R = 0.8
    run = clip(R, True, {
        "Torso": {"rotation": cycle(R, [(0, (42, 6, 0)), (0.5, (46, -6, 0))])},
        "Torso/Head": {"rotation": cycle(R, [(0, (-44, 0, 6)), (0.5, (-40, 0, -6))])},
        "Torso/ArmL": {"rotation": cycle(R, [(0, (-70, 0, -10)), (0.5, (10, 0, -10))])},
        "Torso/ArmR": {"rotation": cycle(R, [(0, (10, 0, 10)), (0.5, (-70, 0, 10))])},
        "LegL": {"rotation": cycle(R, [(0, (35, 0, 0)), (0.5, (-40, 0, 0))])},
        "LegR": {"rotation": cycle(R, [(0, (-40, 0, 0)), (0.5, (35, 0, 0))])},
    }, [{"time": 0.02, "function": STEP}, {"time": R / 2, "function": STEP}])
    H = 0.8
    hit = clip(H, False, {
        "Torso": rot([0, 30, 0, 0], [0.15, -10, 20, 0], [0.5, 10, 10, 0], [H, 28, 0, 0]),
        "Torso/Head": rot([0, -30, 0, 0], [0.15, -60, 30, 20], [H, -30, 0, 0]),
        "Torso/ArmL": rot([0, -20, 0, -8], [0.15, -100, 0, -40], [H, -20, 0, -8]),
        "Torso/ArmR": rot([0, -20, 0, 8], [0.15, -120, 0, 30], [H, -20, 0, 8]),
    }, [{"time": H - 0.02, "function": "SightFunctionActive"}])
    # Dead it falls forward on its face; its parts come down (the root is the agent's).
    D = 1.6
    die = clip(D, False, {
        "Torso": {"position": [[0, 0, 0.75, 0], [0.6, 0, 0.5, 0.1], [D, 0, 0.3, 0.15]],
                  "rotation": [[0, 30, 0, 0], [0.6, 60, 0, 0], [D, 84, 0, -6]]},
        "Torso/Head": rot([0, -30, 0, 0], [D, 10, 20, 0]),
        "Torso/ArmL": rot([0, -20, 0, -8], [0.6, -90, 0, -20], [D, -150, 0, -40]),
        "Torso/ArmR": rot([0, -20, 0, 8], [0.6, -80, 0, 20], [D, -140, 0, 40]),
        "LegL": {"position": [[0, -0.2, 0.75, 0], [0.6, -0.2, 0.5, 0.1], [D, -0.2, 0.3, 0.15]],
                 "rotation": [[0, -14, 0, 0], [0.6, 40, 0, 0], [D, 86, 0, 0]]},
        "LegR": {"position": [[0, 0.2, 0.75, 0], [0.6, 0.2, 0.5, 0.1], [D, 0.2, 0.3, 0.15]],
                 "rotation": [[0, 10, 0, 0], [0.6, 50, 0, 0], [D, 84, 0, 0]]},
    })
    U = 2.2
    rise = clip(U, False, {
        "Torso": {"position": [[0, 0, 0.3, 0.15], [1.0, 0, 0.5, 0.1], [U, 0, 0.75, 0]],
                  "rotation": [[0, 84, 0, -6], [1.0, 70, 0, 0], [U, 30, 0, 0]]},
        "Torso/Head": rot([0, 10, 20, 0], [1.0, -50, 0, 0], [U, -30, 0, 0]),
        "Torso/ArmL": rot([0, -150, 0, -40], [1.0, -40, 0, -20], [U, -20, 0, -8]),
        "Torso/ArmR": rot([0, -140, 0, 40], [1.0, -40, 0, 20], [U, -20, 0, 8]),
        "LegL": {"position": [[0, -0.2, 0.3, 0.15], [1.0, -0.2, 0.5, 0.1], [U, -0.2, 0.75, 0]],
                 "rotation": [[0, 86, 0, 0], [1.0, -60, 0, 0], [U, -14, 0, -6]]},
        "LegR": {"position": [[0, 0.2, 0.3, 0.15], [1.0, 0.2, 0.5, 0.1], [U, 0.2, 0.75, 0]],
                 "rotation": [[0, 84, 0, 0], [1.0, -55, 0, 0], [U, 10, 0, 6]]},
    })
    return {"monster_idle": idle, "monster_run": run, "monster_hit": hit, "monster_die": die, "monster_rise": rise}


# ---------------------------------------------------------------- controllers -------------
def enemy_controller():
    """The six booleans of the enemy. A pose sets five of them; "AngryStanding" (the cross)
    overrides every pose. The strike is never cut short by the pose that follows it: the
    swing's stop call comes at 0.1 s and turns the pose to StandIdle, but the blow lands at
    the moment of impact, so Attack is left only after a full pass (or for the cross)."""
    clips = {"Idle": "enemy_idle", "Walk": "enemy_walk", "Run": "enemy_run", "Attack": "enemy_attack",
             "StandIdle": "enemy_stand_idle", "AngryStanding": "enemy_angry"}
    poses = ["Idle", "Walk", "Run", "Attack", "StandIdle"]
    states = [{"name": p, "clip": clips[p]} for p in poses] + [{"name": "AngryStanding", "clip": clips["AngryStanding"]}]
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


def died_body_controller():
    return {
        "parameters": {"died": False},
        "defaultState": "Stand",
        "states": [{"name": "Stand", "clip": "enemy_cut_stand"}, {"name": "Down", "clip": "enemy_cut_down"},
                   {"name": "GetUp", "clip": "enemy_rise"}],
        "transitions": [
            {"from": "Stand", "to": "Down", "when": ["died"], "duration": 0.1},
            {"from": "GetUp", "to": "Down", "when": ["died"], "duration": 0.1},
            {"from": "Down", "to": "GetUp", "when": ["!died"]},
            {"from": "GetUp", "to": "Stand", "exitTime": 1.0, "duration": 0.2},
        ],
    }


def eye_rubbing_controller():
    return {
        "parameters": {"walk": False},
        "defaultState": "Rub",
        "states": [{"name": "Rub", "clip": "enemy_blinded"}, {"name": "RubWalk", "clip": "enemy_blinded_walk"}],
        "transitions": [
            {"from": "Rub", "to": "RubWalk", "when": ["walk"], "duration": 0.2},
            {"from": "RubWalk", "to": "Rub", "when": ["!walk"], "duration": 0.2},
        ],
    }


def monster_controller():
    return {
        "parameters": {"isIdle": True, "isRunning": False, "isDie": False, "AgainStand": False, "HitBody": False},
        "defaultState": "Idle",
        "states": [{"name": "Idle", "clip": "monster_idle"}, {"name": "Run", "clip": "monster_run"},
                   {"name": "Die", "clip": "monster_die"}, {"name": "Stand", "clip": "monster_rise"},
                   {"name": "Hit", "clip": "monster_hit"}],
        "transitions": [
            {"from": "*", "to": "Die", "when": ["isDie", "!AgainStand"], "duration": 0.1},
            {"from": "Die", "to": "Stand", "when": ["AgainStand"]},
            {"from": "Stand", "to": "Idle", "exitTime": 1.0, "duration": 0.2},
            {"from": "*", "to": "Hit", "when": ["HitBody", "!isDie"], "duration": 0.05},
            {"from": "Hit", "to": "Idle", "when": ["!HitBody"], "duration": 0.15},
            {"from": "*", "to": "Run", "when": ["isRunning", "!isDie", "!HitBody"], "duration": 0.15},
            {"from": "*", "to": "Idle", "when": ["isIdle", "!isRunning", "!isDie", "!HitBody"], "duration": 0.2},
        ],
    }


# ---------------------------------------------------------------- the game-play scene -----
def enemies_group(existing=None):
    """GamePlay's Enemies: the two hunters on their spawn points, the body and the blinded
    figure (hidden until a tool calls for them) and the stone keeper by its stone. The house sits
    at HOUSE in the scene; spawn points are in house space."""
    hx, hz = HOUSE[0], HOUSE[2]
    hunt = {"type": "EnemyScript", "PlayerTarget": "Players/Player1", "other": "Players/Player1", "BloodEffect": "ToolsUI/BloodEffect"}
    belzora = obj("Belzora", [4 + hx, 3.25, 8 + hz], [0, 90, 0], tag="Enemy", comps=[hunt])
    belzora["prefab"] = "Belzora"
    hulvek = obj("Hulvek", [3 + hx, -3.15, 3 + hz], tag="Enemy1", comps=[hunt])
    hulvek["prefab"] = "Hulvek"
    body = obj("BelzoraBody", comps=[{"type": "lookingtoplayer", "target": "Players/Player1"}], children=[
        obj("Blood", [0, 1.1, 0.15], active=False, comps=[
            {"type": "ParticleSystem", "emissionRate": 60, "startLifetime": 0.8, "startSpeed": 1.4, "startSize": 0.05,
             "gravity": 1, "spread": 35, "startColor": [0.45, 0.02, 0.02, 1], "endColor": [0.25, 0, 0, 0], "maxParticles": 80}])])
    body["prefab"] = "BelzoraBody"
    blind = obj("BlindBelzora", comps=[{"type": "Eyerubbing", "RefillImage": "ToolsUI/BlindGauge/Fill",
                                        "RefillImageParent": "ToolsUI/BlindGauge"}], children=[
        obj("Splash", [0, 1.5, 0.15], active=False, comps=[
            {"type": "ParticleSystem", "emissionRate": 120, "startLifetime": 0.6, "startSpeed": 1.0, "startSize": 0.04,
             "gravity": 0.6, "spread": 40, "startColor": [0.4, 0.9, 0.3, 1], "endColor": [0.3, 0.6, 0.2, 0], "maxParticles": 80}])])
    blind["prefab"] = "BlindBelzora"
    monster = obj("StoneMonster", [12 + hx, -3.2, 10 + hz], [0, 200, 0], comps=[{"type": "HideInPractice"}])
    monster["prefab"] = "StoneMonster"
    sting = obj("ChaseSting", comps=[
        {"type": "AudioSource", "clip": "music_chase", "loop": True, "spatialBlend": 0, "volume": 0.6},
        {"type": "EnemyChaseSting", "sting": "Enemies/ChaseSting", "volume": 0.6, "fadeSeconds": 3}])
    return obj("Enemies", children=[belzora, hulvek, body, blind, monster, sting])


# Where GamePlay puts the house.
HOUSE = [-7.4, 0, -1.6]


def top_level_spans(text):
    """Offsets [start, end) of each element of the scene's top-level "objects" array."""
    key = text.index('"objects"')
    i = text.index("[", key) + 1
    spans, depth, start, in_str, esc = [], 0, None, False, False
    while i < len(text):
        c = text[i]
        if in_str:
            if esc:
                esc = False
            elif c == "\\":
                esc = True
            elif c == '"':
                in_str = False
        elif c == '"':
            in_str = True
        elif c in "{[":
            if depth == 0:
                start = i
            depth += 1
        elif c in "}]":
            if depth == 0:
                break
            depth -= 1
            if depth == 0:
                spans.append((start, i + 1))
        i += 1
    return spans, i


def splice_scene(rel, objects):
    """Puts our objects into a scene file written by several hands: each top-level object of
    ours replaces the one of its name (keeping the objects of others inside it, FOREIGN) or is
    added at the end; the rest of the file is left as it is, to the byte."""
    path = os.path.join(OUT, rel)
    with open(path) as f:
        text = f.read()
    spans, end = top_level_spans(text)
    by_name = {}
    for a, b in spans:
        by_name[json.loads(text[a:b])["name"]] = (a, b)
    for o in objects:
        if o["name"] in by_name:
            a, b = by_name[o["name"]]
            keep_foreign_children(o, json.loads(text[a:b]))
    replaced = sorted(((by_name[o["name"]], compact(o, 2)) for o in objects if o["name"] in by_name), reverse=True)
    added = [compact(o, 2) for o in objects if o["name"] not in by_name]
    if added:
        # After the last object, before the array closes (the closing lines are kept).
        j = end
        while j > 0 and text[j - 1] in " \n":
            j -= 1
        text = text[:j] + "".join(",\n    " + a for a in added) + text[j:]
    for (a, b), body in replaced:   # from the back: the appended text lies after all of them
        text = text[:a] + body + text[b:]
    with open(path, "w") as f:
        f.write(text)


# Objects of others inside ours: kept as they are when ours are written again.
FOREIGN = {"Enemies/Belzora/belzoracam", "Enemies/Hulvek/hulvekcam"}


def keep_foreign_children(ours, theirs, path=None):
    path = path or ours["name"]
    mine = {c["name"]: c for c in ours.get("children", [])}
    for c in theirs.get("children", []):
        p = path + "/" + c["name"]
        if c["name"] in mine:
            keep_foreign_children(mine[c["name"]], c, p)
        elif p in FOREIGN:
            ours.setdefault("children", []).append(c)


def compact(o, level):
    """One object of a scene file: its header and components on lines of their own, children
    below, records and vectors on one line each."""
    pad = "  " * level
    inner = "  " * (level + 1)
    head = {k: v for k, v in o.items() if k not in ("components", "children")}
    lines = ["{" + json.dumps(head)[1:-1]]
    if "components" in o:
        comps = (",\n" + inner + "  ").join(json.dumps(c) for c in o["components"])
        lines.append('"components": [\n' + inner + "  " + comps + "\n" + inner + "]")
    if "children" in o:
        kids = (",\n" + inner + "  ").join(compact(c, level + 2) for c in o["children"])
        lines.append('"children": [\n' + inner + "  " + kids + "\n" + inner + "]")
    if len(lines) == 1:
        return lines[0] + "}"
    return (",\n" + inner).join(lines) + "\n" + pad + "}"


def main():
    for name, m in MATERIALS.items():
        write(f"materials/{name}.json", m)
    for group in (enemy_clips(), body_clips(), blind_clips(), monster_clips()):
        for name, c in group.items():
            write(f"animations/{name}.anim.json", c)
    write("animations/enemy.controller.json", enemy_controller())
    write("animations/died_body.controller.json", died_body_controller())
    write("animations/eye_rubbing.controller.json", eye_rubbing_controller())
    write("animations/monster.controller.json", monster_controller())
    write("prefabs/Belzora.json", belzora_template())
    write("prefabs/Hulvek.json", hulvek_template())
    write("prefabs/BelzoraBody.json", body_template())
    write("prefabs/BlindBelzora.json", blind_template())
    write("prefabs/StoneMonster.json", monster_template())
    splice_scene("scenes/GamePlay.json", [enemies_group(), hands_template(), tools_ui_template(), tools_hint(), house_map(),
                                          tool_pickups()])


if __name__ == "__main__":
    main()
