/*
 * Puts game time and sound back to running and, guarded by the session's Initialized flag, creates
 * the save record before the load runs, so coming back to the scene keeps the record already in
 * memory.
 */
#include "state/SplashScreen.h"

#include "platform/audio/audio.h"
#include "platform/core/time.h"
#include "platform/core/registry.h"
#include "state/GameManager.h"
#include "state/SaveLoad.h"

BZ_COMPONENT(SplashScreen) {}

void SplashScreen::Start() {
  bz::Time::setTimeScale(1.0f);
  bz::AudioSource::setPaused(false);
  GameManager& session = GameManager::Instance();
  if (!session.Initialized) {
    SaveData::Instance = std::make_unique<SaveData>();
    SaveLoad::LoadProgress();
    session.Initialized = true;
  }
}
