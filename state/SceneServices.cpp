#include "state/SceneServices.h"

#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"

using namespace bz;

namespace {

bool isAdManagerType(const TypeInfo* t) {
  for (; t; t = t->base)
    if (t->name == "Vantrel.AdManager" || t->name == "AdManager" || t->name == "Vantrel::AdManager") return true;
  return false;
}

// Calls `op` on `c` only when its type has it, so a manager without the operation stays quiet.
void callIfPresent(Component* c, const char* op, const Value& arg) {
  if (c && c->typeInfo() && c->typeInfo()->op(op)) c->call(op, arg);
}

}  // namespace

namespace SceneServices {

Component* adManager() {
  Component* found = nullptr;
  World::get().visit([&](GameObject* o) {
    if (!o->activeInHierarchy()) return true;
    for (auto& c : o->components())
      if (c->enabled() && isAdManagerType(c->typeInfo())) { found = c.get(); return false; }
    return true;
  });
  return found;
}

void showInterstitial(bool isShowLoading) { callIfPresent(adManager(), "ShowInterstitial", isShowLoading); }

void showRewardBasedVideo() { callIfPresent(adManager(), "ShowRewardBasedVideo", Value{}); }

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
