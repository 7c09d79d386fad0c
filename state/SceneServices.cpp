#include "state/SceneServices.h"

#include "ads/AdManager.h"
#include "platform/core/game_object.h"
#include "platform/data/scene_manager.h"
#include "platform/core/world.h"
#include "platform/core/registry.h"

using namespace bz;

namespace SceneServices {

void showInterstitial(bool isShowLoading) {
  if (Vantrel::AdManager::instance) Vantrel::AdManager::instance->ShowInterstitial(isShowLoading);
}

void showRewardBasedVideo() {
  if (Vantrel::AdManager::instance) Vantrel::AdManager::instance->ShowRewardBasedVideo(nullptr);
}

void loadThroughLoadingScreen(GameObject* screen, const std::string& sceneName) {
  if (screen) {
    for (auto& c : screen->components()) {
      const TypeInfo* t = c->typeInfo();
      const OpInfo* op = t ? t->op("SetSceneNameToLoad") : nullptr;
      if (op && op->arg == ArgKind::String) {
        c->call("SetSceneNameToLoad", sceneName);
        screen->setActive(true);
        return;
      }
    }
    screen->setActive(true);
  }
  SceneManager::loadScene(sceneName);
}

}  // namespace SceneServices
