#pragma once

// How a tweened part moves between its two poses: along positions, or through Euler angles.
// Shared by the elevator car and the drawers and lids of the house.
enum class MovementType : int { Slide = 0, Rotate = 1 };
