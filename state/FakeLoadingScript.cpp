/*
 * Counts a fixed time down while enabled and derives the slider, the banner and the final step
 * from the fraction left. The scene name is static and read only when the time is up, and
 * OnDisable clears it so that a later showing cannot reuse it. OnEnable resets the countdown and
 * both flags, so one screen can be shown repeatedly.
 */
#include "state/FakeLoadingScript.h"

#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/data/scene_manager.h"
#include "platform/core/time.h"
#include "platform/core/registry.h"
#include "platform/ui/ui.h"
#include "state/SceneServices.h"

using namespace bz;

FakeLoadingScript* FakeLoadingScript::instance = nullptr;
std::string FakeLoadingScript::sceneNameToLoad;
int32_t FakeLoadingScript::adCount = 0;

BZ_COMPONENT(FakeLoadingScript) {
  t.field("maxLoadingTime", &FakeLoadingScript::maxLoadingTime);
  t.field("remainingTime", &FakeLoadingScript::remainingTime);
  t.field("bgImage", &FakeLoadingScript::bgImage);
  t.field("arrayOfBg", &FakeLoadingScript::arrayOfBg);
  t.field("loadingSlider", &FakeLoadingScript::loadingSlider);
  t.field("mr_bannerObject", &FakeLoadingScript::mr_bannerObject);
  t.field("stop", &FakeLoadingScript::stop);
  t.field("adStop", &FakeLoadingScript::adStop);
  t.op("SetSceneNameToLoad", &FakeLoadingScript::SetSceneNameToLoad);
  t.sceneNameArg("SetSceneNameToLoad");
}

void FakeLoadingScript::Awake() { instance = this; }

void FakeLoadingScript::OnDestroy() {
  // A newer screen may already have taken the pointer, so only the current holder clears it.
  if (instance == this) instance = nullptr;
}

void FakeLoadingScript::SetSceneNameToLoad(std::string name) { sceneNameToLoad = std::move(name); }

void FakeLoadingScript::OnEnable() {
  remainingTime = maxLoadingTime;
  if (bgImage && !arrayOfBg.empty()) bgImage->sprite = arrayOfBg[size_t(Random::range(0, int(arrayOfBg.size())))];
  stop = adStop = false;
  if (loadingSlider) loadingSlider->setValue(0.0f);
  if (mr_bannerObject) mr_bannerObject->setActive(true);
  if (SceneServices::isInterstitialAvailable()) SceneServices::showInterstitial(true);
}

void FakeLoadingScript::Update() {
  if (stop) return;
  remainingTime -= Time::deltaTime();
  // A screen without a time fills at once rather than dividing by zero.
  const float left = maxLoadingTime > 0.0f ? remainingTime / maxLoadingTime : 0.0f;
  if (loadingSlider) loadingSlider->setValue(1.0f - left);
  const float percent = 100.0f - left * 100.0f;
  // With a maximum of 3 s, 0.75 s left gives 75 percent and raises adCount; adStop limits that to
  // once per showing. The banner goes at 90 percent, with 0.3 s left.
  if (percent >= 75.0f && !adStop) {
    adStop = true;
    ++adCount;
  }
  if (percent >= 90.0f && mr_bannerObject && mr_bannerObject->activeSelf()) mr_bannerObject->setActive(false);
  if (remainingTime > 0.0f && maxLoadingTime > 0.0f) return;
  // Set before the load starts, so later frames return early and do not request the scene again.
  stop = true;
  if (sceneNameToLoad.empty()) gameObject()->setActive(false);
  else SceneManager::loadSceneAsync(sceneNameToLoad);
}

void FakeLoadingScript::OnDisable() {
  sceneNameToLoad.clear();
  if (mr_bannerObject) mr_bannerObject->setActive(false);
}
