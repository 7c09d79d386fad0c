/*
 * Counts the delay in Update(), starts one background load and keeps the bar in step; OnEnable()
 * resets it all for the next showing.
 */
#include "world/PlainSceneLoad.h"

#include <algorithm>

#include "platform/core/registry.h"
#include "platform/core/time.h"
#include "platform/data/scene_manager.h"
#include "platform/ui/ui.h"

using namespace bz;

BZ_COMPONENT(PlainSceneLoad) {
  t.field("SceneName", &PlainSceneLoad::SceneName);
  t.field("Delay", &PlainSceneLoad::Delay);
  t.field("Bar", &PlainSceneLoad::Bar);
  t.field("elapsed", &PlainSceneLoad::elapsed);
}

void PlainSceneLoad::OnEnable() {
  elapsed = 0.0f;
  load_ = nullptr;
  if (Bar) Bar->setValue(0.0f);
}

void PlainSceneLoad::Update() {
  elapsed += Time::deltaTime();
  // load_ stays set, so later frames do not start the load again.
  if (!load_ && elapsed >= Delay && !SceneName.empty()) load_ = SceneManager::loadSceneAsync(SceneName);
  if (!Bar) return;
  // The wait fills the first half of the bar, the load the rest.
  const float wait = Delay > 0.0f ? std::min(1.0f, elapsed / Delay) : 1.0f;
  // With Delay 2, one second shows 0.25; a load at progress 0.5 shows 0.75.
  Bar->setValue(load_ ? 0.5f + 0.5f * load_->progress : 0.5f * wait);
}
