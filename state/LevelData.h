/*
 * Describes a level as nested plain records: Level_Data holds its spawns, items, objectives and
 * reward bands, and the remaining records hold the players, panels, sounds and loss reasons shared
 * between levels. The records carry data without behaviour, and LevelData.cpp registers their
 * members by name.
 */
#pragma once
// The level framework's editor-set records, read by GameController.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/registry.h"

namespace bz {
// Forward declarations are enough because the records hold pointers to these types; code that uses
// the objects includes their headers.
class AudioClip;
class CanvasGroup;
class GameObject;
class Image;
class Sprite;
class Text;
class Transform;
}  // namespace bz

// The pointers here and in the other records are raw, so copying or destroying a record never
// frees the object it refers to.
struct Player_Attributes {
  bz::GameObject* PlayerObject = nullptr;
  bz::CanvasGroup* PlayerControls = nullptr;
};
BZ_RECORD_TYPE(Player_Attributes)

struct PlayerSpawn {
  int32_t PlayerIndex = 0;
  bz::Transform* SpawnPoint = nullptr;
};
BZ_RECORD_TYPE(PlayerSpawn)

struct ItemSpawner {
  bz::GameObject* Item = nullptr;
  bz::Transform* SpawnPoint = nullptr;
};
BZ_RECORD_TYPE(ItemSpawner)

struct Objectives_Info {
  bz::GameObject* FinishPoint = nullptr;
  std::string Instruction;
};
BZ_RECORD_TYPE(Objectives_Info)

enum class RewardTypes : int32_t { Coins = 0, Other = 1 };

struct Reward_Info {
  RewardTypes RewardType = RewardTypes::Coins;
  int32_t RewardAmount = 0;
};
BZ_RECORD_TYPE(Reward_Info)

// Percent of the time limit still left, both bounds inclusive.
struct Reward_Data {
  // As both bounds belong to the band, neighbours such as 0-50 and 50-100 both contain 50; 0-49
  // and 50-100 do not overlap.
  int32_t MinTime = 0;
  int32_t MaxTime = 0;
  std::vector<Reward_Info> RewardInfo;
};
BZ_RECORD_TYPE(Reward_Data)

struct Level_Data {
  // By default a level has no secondary spawns, time limit or reward; each of these has its own
  // switch beside its data.
  bz::GameObject* LevelObject = nullptr;
  PlayerSpawn PrimaryPlayer;
  bool EnableSecondarySpawns = false;
  std::vector<PlayerSpawn> SecondaryPlayers;
  std::vector<ItemSpawner> Items;
  std::vector<Objectives_Info> Objectives;
  bool isTimeBased = false;
  int32_t Minutes = 0;
  int32_t Seconds = 0;
  bool GiveReward = false;
  std::vector<Reward_Data> RewardLevels;
};
BZ_RECORD_TYPE(Level_Data)

struct Game_Dialogues {
  // Each reference starts as null and stays so unless the scene data fills it in.
  bz::GameObject* LevelComplete = nullptr;
  bz::GameObject* FinalComplete = nullptr;
  bz::GameObject* LevelFailed = nullptr;
  bz::GameObject* ReasonObject = nullptr;
  bz::Image* GameOverLogo = nullptr;
  bz::Text* GameOverText = nullptr;
  bz::GameObject* GameExit = nullptr;
  bz::GameObject* PauseMenu = nullptr;
  bz::GameObject* HelpScreen = nullptr;
  bz::GameObject* Timer = nullptr;
  bz::Text* Timer_txt = nullptr;
  bz::Text* InstructionText = nullptr;
};
BZ_RECORD_TYPE(Game_Dialogues)

struct SFX_Objects {
  std::vector<bz::GameObject*> BGMusicLoops;
  bz::AudioClip* LevelCompleteSFX = nullptr;
  bz::AudioClip* LevelFailedSFX = nullptr;
  bz::GameObject* CountDown = nullptr;   // plays the countdown sound while shown
};
BZ_RECORD_TYPE(SFX_Objects)

struct GameOver {
  bz::Sprite* Icon = nullptr;
  std::string Reason;
};
BZ_RECORD_TYPE(GameOver)
