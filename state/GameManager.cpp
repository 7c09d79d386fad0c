/*
 * Keeps the one play session of the process and passes level events on to the controller of the
 * running level. A completed task and a loss both end in the controller's OnLevelCheck: the first
 * lowers the objective count beforehand, the second records the loss in GameStatus beforehand. The
 * session's values are also published as a section of the diagnostic dump.
 */
#include "state/GameManager.h"

#include <nlohmann/json.hpp>

#include "platform/app/app.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "state/GameController.h"

GameManager* GameManager::instance = nullptr;
DifficultyLevel GameManager::currentSelectedDifficultyLevel = DifficultyLevel::MEDIUM;

namespace {

// Returns nullptr after a warning when either the tagged object or its component is absent, so
// callers test the result and the operation is dropped.
GameController* controller() {
  bz::GameObject* o = bz::GameObject::findWithTag("GameController");
  GameController* c = o ? o->getComponent<GameController>() : nullptr;
  if (!c) bz::logWarning("No GameController in the scene");
  return c;
}

const char* difficultyName(DifficultyLevel d) {
  switch (d) {
    case DifficultyLevel::PRACTICE: return "PRACTICE";
    case DifficultyLevel::EASY: return "EASY";
    case DifficultyLevel::MEDIUM: return "MEDIUM";
    case DifficultyLevel::HARD: return "HARD";
  }
  return "?";
}

// Constructing the file-scope object below registers the section, so no set-up call is needed.
struct SessionDump {
  SessionDump() {
    bz::DumpSections::add("session", [] {
      const GameManager& g = GameManager::Instance();
      nlohmann::json j;
      j["currentSelectedDifficultyLevel"] = difficultyName(GameManager::currentSelectedDifficultyLevel);
      j["Initialized"] = g.Initialized;
      j["CurrentLevel"] = g.CurrentLevel;
      j["CurrentPlayer"] = g.CurrentPlayer;
      j["GameStatus"] = g.GameStatus.empty() ? nlohmann::json(nullptr) : nlohmann::json(g.GameStatus);
      j["Objectives"] = g.Objectives;
      j["SessionStatus"] = g.SessionStatus;
      j["SessionAd"] = g.SessionAd;
      j["OtherAdsCounter"] = g.OtherAdsCounter;
      return j;
    });
  }
} sessionDump;

}  // namespace

GameManager& GameManager::Instance() {
  if (!instance) instance = new GameManager();
  return *instance;
}

void GameManager::TaskComplete() {
  // The count stops at 0, yet the controller is told either way: with 2 left it becomes 1 before
  // OnLevelCheck(0) runs.
  if (Objectives >= 1) --Objectives;
  if (GameController* c = controller()) c->OnLevelCheck(0);
}

void GameManager::GameLoose(int32_t reasonIndex) {
  // The first loss wins: a second call with another reason never reaches the controller while
  // GameStatus still says "Loose".
  if (GameStatus == "Loose") {
    bz::logWarning("Game loose being called multiple times !");
    return;
  }
  GameStatus = "Loose";
  if (GameController* c = controller()) c->OnLevelCheck(reasonIndex);
}

void GameManager::SwitchPlayer(int32_t index, bool active) {
  if (GameController* c = controller()) c->SwitchPlayer(index, active);
}

void GameManager::PauseTimer() {
  if (GameController* c = controller()) c->TimerPaused = true;
}

void GameManager::ResumeTimer() {
  if (GameController* c = controller()) c->TimerPaused = false;
}

void GameManager::UpdateInventory() {}
