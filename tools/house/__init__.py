"""The house generator: builds the house templates and the walk-test scene from code (structure,
templates) and from the room table assets/house/rooms.json (what stands in each room).

    objects    scene-object builders and the file format
    geometry   levels, stair lanes, walls, slabs and flights
    furniture  templates of things placed in rooms (doors, windows, beds, chests, lamps, the car)
    rig        the player rig and the touch HUD (placed in scenes, not part of the house)
    table      reads the room table into objects
    house      the house itself: floors, shell, stairs, elevator, yard; the walk-test scene
    plan       a top-down picture of each floor for review
"""
