/*
 * Names the four difficulty settings with explicit, consecutive numbers from 0.
 */
#pragma once
#include <cstdint>

enum class DifficultyLevel : int32_t { PRACTICE = 0, EASY = 1, MEDIUM = 2, HARD = 3 };
