/*
 * Lets level code ask for ads and scene changes without checking what is present. The ad calls do
 * nothing, or answer false, when no ad manager exists. A scene change goes through the loading
 * screen if it carries the script that performs it, and otherwise loads directly.
 */
#include "state/SceneServices.h"

#include "ads/AdManager.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/data/scene_manager.h"
#include "state/FakeLoadingScript.h"

using namespace bz;

namespace SceneServices {

void showInterstitial(bool isShowLoading) {
  if (Vantrel::AdManager::instance) Vantrel::AdManager::instance->ShowInterstitial(isShowLoading);
}

bool isInterstitialAvailable() {
  return Vantrel::AdManager::instance && Vantrel::AdManager::instance->isInterstitialAvailable();
}

void showRewardBasedVideo() {
  if (Vantrel::AdManager::instance) Vantrel::AdManager::instance->ShowRewardBasedVideo(nullptr);
}

void loadThroughLoadingScreen(GameObject* screen, const std::string& sceneName) {
  FakeLoadingScript::sceneNameToLoad = sceneName;
  if (screen && screen->getComponent<FakeLoadingScript>()) {
    // Shown again from the start, so its bar runs and the scene name is taken.
    if (screen->activeSelf()) screen->setActive(false);
    // Written again after the hide, so the name is right when the screen is activated whatever
    // hiding it has run.
    FakeLoadingScript::sceneNameToLoad = sceneName;
    screen->setActive(true);
    return;
  }
  logError(std::string(screen ? "the loading screen \"" + screen->path() + "\" has no FakeLoadingScript"
                              : "no loading screen assigned") +
           "; loading \"" + sceneName + "\" directly");
  // A screen without the script can still be displayed, but the load has to be started here.
  if (screen) screen->setActive(true);
  SceneManager::loadScene(sceneName);
}

}  // namespace SceneServices
