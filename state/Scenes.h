#pragma once
#include <cstdint>

// Scene enumeration whose value names are the scene names.
enum class Scenes : int32_t { SplashScreen = 0, MainMenu = 1, LevelSelection = 2, PlayerSelection = 3, GamePlay = 4 };

const char* SceneName(Scenes s);
