#pragma once
#include <cstdint>

// Scene enumerations whose value names are the scene names.
enum class Scenes : int32_t { SplashScreen = 0, MainMenu = 1, LevelSelection = 2, PlayerSelection = 3, GamePlay = 4 };
enum class all_Scen : int32_t { SplashScreen = 0, MainMenu = 1, modeling_house = 2, PlayerSelection = 3, GamePlay = 4 };

const char* SceneName(Scenes s);
const char* SceneName(all_Scen s);
