/*
 * Gives the level records and scene enums the text names under which the registry knows them, and
 * turns scene values into the names the scene loader takes. Each record block pairs a string with
 * a member of the matching struct in LevelData.h, so a member added there needs a line here to be
 * registered.
 */
#include "state/LevelData.h"

#include "platform/audio/audio.h"
#include "platform/core/registry.h"
#include "platform/ui/ui.h"
#include "state/Scenes.h"

using namespace bz;

BZ_ENUM(RewardTypes, {{"Coins", RewardTypes::Coins}, {"Other", RewardTypes::Other}});
BZ_SCENE_ENUM(Scenes, {{"SplashScreen", Scenes::SplashScreen},
                 {"MainMenu", Scenes::MainMenu},
                 {"LevelSelection", Scenes::LevelSelection},
                 {"PlayerSelection", Scenes::PlayerSelection},
                 {"GamePlay", Scenes::GamePlay}});

// LevelSelection and MainMenu hand the result straight to the scene loader, so these strings must
// match the scene names exactly.
const char* SceneName(Scenes s) {
  switch (s) {
    case Scenes::SplashScreen: return "SplashScreen";
    case Scenes::MainMenu: return "MainMenu";
    case Scenes::LevelSelection: return "LevelSelection";
    case Scenes::PlayerSelection: return "PlayerSelection";
    case Scenes::GamePlay: return "GamePlay";
  }
  // Reached when the value matches none of the cases, for instance an integer cast to the enum;
  // the caller then gets an empty name, not a null pointer.
  return "";
}

// Differs from the Scenes table in one entry: modeling_house stands where Scenes has
// LevelSelection.
BZ_SCENE_ENUM(all_Scen, {{"SplashScreen", all_Scen::SplashScreen},
                         {"MainMenu", all_Scen::MainMenu},
                         {"modeling_house", all_Scen::modeling_house},
                         {"PlayerSelection", all_Scen::PlayerSelection},
                         {"GamePlay", all_Scen::GamePlay}});

// Overload picked by the argument's enum type, so a value of one enum cannot be looked up in the
// other's table by mistake.
const char* SceneName(all_Scen s) {
  switch (s) {
    case all_Scen::SplashScreen: return "SplashScreen";
    case all_Scen::MainMenu: return "MainMenu";
    case all_Scen::modeling_house: return "modeling_house";
    case all_Scen::PlayerSelection: return "PlayerSelection";
    case all_Scen::GamePlay: return "GamePlay";
  }
  return "";
}

BZ_RECORD(Player_Attributes) {
  t.field("PlayerObject", &Player_Attributes::PlayerObject);
  t.field("PlayerControls", &Player_Attributes::PlayerControls);
}
BZ_RECORD(PlayerSpawn) {
  t.field("PlayerIndex", &PlayerSpawn::PlayerIndex);
  t.field("SpawnPoint", &PlayerSpawn::SpawnPoint);
}
BZ_RECORD(ItemSpawner) {
  t.field("Item", &ItemSpawner::Item);
  t.field("SpawnPoint", &ItemSpawner::SpawnPoint);
}
// FinishPoint is an object reference and Instruction is text held in the record itself.
BZ_RECORD(Objectives_Info) {
  t.field("FinishPoint", &Objectives_Info::FinishPoint);
  t.field("Instruction", &Objectives_Info::Instruction);
}
BZ_RECORD(Reward_Info) {
  t.field("RewardType", &Reward_Info::RewardType);
  t.field("RewardAmount", &Reward_Info::RewardAmount);
}
// RewardInfo is a list of the Reward_Info records registered above, so one time band can carry
// several rewards.
BZ_RECORD(Reward_Data) {
  t.field("MinTime", &Reward_Data::MinTime);
  t.field("MaxTime", &Reward_Data::MaxTime);
  t.field("RewardInfo", &Reward_Data::RewardInfo);
}
// The root of the level description: the spawn, item, objective and reward records registered
// above appear here as members or list elements.
BZ_RECORD(Level_Data) {
  t.field("LevelObject", &Level_Data::LevelObject);
  t.field("PrimaryPlayer", &Level_Data::PrimaryPlayer);
  t.field("EnableSecondarySpawns", &Level_Data::EnableSecondarySpawns);
  t.field("SecondaryPlayers", &Level_Data::SecondaryPlayers);
  t.field("Items", &Level_Data::Items);
  t.field("Objectives", &Level_Data::Objectives);
  t.field("isTimeBased", &Level_Data::isTimeBased);
  t.field("Minutes", &Level_Data::Minutes);
  t.field("Seconds", &Level_Data::Seconds);
  t.field("GiveReward", &Level_Data::GiveReward);
  t.field("RewardLevels", &Level_Data::RewardLevels);
}
// Holds references to panels and widgets already in the scene; the record creates none of them.
BZ_RECORD(Game_Dialogues) {
  t.field("LevelComplete", &Game_Dialogues::LevelComplete);
  t.field("FinalComplete", &Game_Dialogues::FinalComplete);
  t.field("LevelFailed", &Game_Dialogues::LevelFailed);
  t.field("ReasonObject", &Game_Dialogues::ReasonObject);
  t.field("GameOverLogo", &Game_Dialogues::GameOverLogo);
  t.field("GameOverText", &Game_Dialogues::GameOverText);
  t.field("GameExit", &Game_Dialogues::GameExit);
  t.field("PauseMenu", &Game_Dialogues::PauseMenu);
  t.field("HelpScreen", &Game_Dialogues::HelpScreen);
  t.field("Timer", &Game_Dialogues::Timer);
  t.field("Timer_txt", &Game_Dialogues::Timer_txt);
  t.field("InstructionText", &Game_Dialogues::InstructionText);
}
// BGMusicLoops and CountDown refer to scene objects, while the two outcome sounds are audio clips,
// so they are registered with different types.
BZ_RECORD(SFX_Objects) {
  t.field("BGMusicLoops", &SFX_Objects::BGMusicLoops);
  t.field("LevelCompleteSFX", &SFX_Objects::LevelCompleteSFX);
  t.field("LevelFailedSFX", &SFX_Objects::LevelFailedSFX);
  t.field("CountDown", &SFX_Objects::CountDown);
}
BZ_RECORD(GameOver) {
  t.field("Icon", &GameOver::Icon);
  t.field("Reason", &GameOver::Reason);
}
