/*
 * Counts time from each enabling of its object: OnEnable resets the state, Update adds frame time
 * and moves the slider, and at LoadingTime it either swaps panels or starts a scene load.
 * isLoading then holds Update off until the next OnEnable, so the hand-over happens once per
 * enabling.
 */
#include "state/loadingManager.h"

#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/data/scene_manager.h"
#include "platform/core/time.h"
#include "platform/core/registry.h"
#include "platform/ui/ui.h"
#include "state/SceneServices.h"

using namespace bz;

int32_t loadingManager::adCount = 0;

BZ_COMPONENT(loadingManager) {
  t.field("Loading_Images", &loadingManager::Loading_Images);
  t.field("BackgroundImage", &loadingManager::BackgroundImage);
  t.field("LoadingTime", &loadingManager::LoadingTime);
  t.field("CurrentTime", &loadingManager::CurrentTime);
  t.field("loadingSlider", &loadingManager::loadingSlider);
  t.field("NextScen", &loadingManager::NextScen);
  t.field("IsNextPanel", &loadingManager::IsNextPanel);
  t.field("NextPanal", &loadingManager::NextPanal);
  t.field("PreviousPanal", &loadingManager::PreviousPanal);
  t.field("isLoading", &loadingManager::isLoading);
  t.field("showInterstitalAd", &loadingManager::showInterstitalAd);
  t.field("waitTime", &loadingManager::waitTime);
  t.field("showAd", &loadingManager::showAd);
  t.op("ShowInterstial", &loadingManager::ShowInterstial);
  t.op("RandomBackground", &loadingManager::RandomBackground);
}

void loadingManager::OnEnable() {
  Time::setTimeScale(1.0f);
  showAd = false;
  CurrentTime = 0.0f;
  isLoading = false;
  if (loadingSlider) loadingSlider->setValue(0.0f);
  // The string has to match the name given to t.op above.
  if (showInterstitalAd) invoke("ShowInterstial", waitTime);
}

void loadingManager::Update() {
  if (isLoading) return;
  // Set before this frame's time is added: 1.5 s of 3 s gives 0.5. A LoadingTime of zero or less
  // gives a full bar instead of a division by zero.
  if (loadingSlider) loadingSlider->setValue(LoadingTime > 0.0f ? CurrentTime / LoadingTime : 1.0f);
  CurrentTime += Time::deltaTime();
  if (CurrentTime < LoadingTime) return;
  if (IsNextPanel) {
    if (NextPanal) NextPanal->setActive(true);
    if (PreviousPanal) PreviousPanal->setActive(false);
    // Hiding its own object does not leave this function, so isLoading is still set below;
    // OnEnable clears it when the screen is shown again.
    gameObject()->setActive(false);
  } else {
    // The load is asynchronous and Update can run again before the scene changes; isLoading keeps
    // it from being requested twice.
    SceneManager::loadSceneAsync(SceneName(NextScen));
  }
  isLoading = true;
}

void loadingManager::ShowInterstial() { SceneServices::showInterstitial(true); }

void loadingManager::RandomBackground() {
  if (!BackgroundImage || Loading_Images.empty()) return;
  // Relies on range leaving out its upper bound, as size() is one past the last index.
  BackgroundImage->sprite = Loading_Images[size_t(Random::range(0, int(Loading_Images.size())))];
}
