/*
 * Holds a dimmed "Loading Ad..." screen for a short time, then hands over to the interstitial.
 * Update runs down the time set by OnEnable and destroys the object at the end; OnDisable then
 * asks the manager for the ad, so the ad starts because the overlay goes away. CreateOverlay
 * builds such an overlay in code.
 */
#include "ads/AdLoadingHandler.h"

#include "ads/AdManager.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/core/registry.h"
#include "platform/ui/ui.h"

namespace Vantrel {

void AdLoadingHandler::OnEnable() {
  currentLoadingProgress = loadingTime;
  isLoadingDone = false;
}

void AdLoadingHandler::Update() {
  currentLoadingProgress -= bz::Time::unscaledDeltaTime();
  // With loadingTime 2 and frames of 0.5 s the value goes 1.5, 1, 0.5, 0, so the fourth frame ends
  // it; the flag prevents a second destroy.
  if (currentLoadingProgress <= 0.0f && !isLoadingDone) {
    isLoadingDone = true;
    bz::destroy(gameObject());
  }
}

void AdLoadingHandler::OnDisable() {
  // The overload without arguments shows the ad directly; ShowInterstitial(true) would put up
  // another overlay.
  if (AdManager::instance) AdManager::instance->ShowInterstitial();
}

bz::GameObject* AdLoadingHandler::CreateOverlay() {
  bz::World& w = bz::World::get();
  bz::GameObject* root = w.createObject("AdLoading");
  root->layer = bz::kLayerUI;
  auto* canvas = root->addComponent<bz::Canvas>();
  canvas->sortingOrder = 29990;   // above the game, below the ad itself
  canvas->referenceResolution = {1280, 720};
  root->addComponent<bz::RectTransform>();
  bz::GameObject* shade = w.createObject("Shade", &root->transform());
  auto* rt = shade->addComponent<bz::RectTransform>();
  // Anchors at opposite corners with zero extra size stretch the shade over its whole parent.
  rt->anchorMin = {0, 0};
  rt->anchorMax = {1, 1};
  rt->sizeDelta = {0, 0};
  shade->addComponent<bz::Image>()->color = bz::Color(0, 0, 0, 0.85f);
  bz::GameObject* label = w.createObject("Label", &shade->transform());
  auto* lrt = label->addComponent<bz::RectTransform>();
  lrt->sizeDelta = {800, 120};
  auto* text = label->addComponent<bz::Text>();
  text->text = "Loading Ad...";
  text->fontSize = 54;
  root->addComponent<AdLoadingHandler>();
  return root;
}

}  // namespace Vantrel

using Vantrel::AdLoadingHandler;
BZ_COMPONENT_NAMED(AdLoadingHandler, "Vantrel.AdLoadingHandler") {
  t.field("loadingTime", &AdLoadingHandler::loadingTime);
  t.field("currentLoadingProgress", &AdLoadingHandler::currentLoadingProgress);
  t.field("isLoadingDone", &AdLoadingHandler::isLoadingDone);
}
