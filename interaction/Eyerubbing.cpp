/*
 * Sends a figure walking to one randomly drawn waypoint at start. Independently of that walk, it
 * cycles a refill gauge on every frame.
 */
#include "interaction/Eyerubbing.h"

#include "platform/anim/animator.h"
#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/core/registry.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/ui/ui.h"

using namespace bz;

BZ_COMPONENT(Eyerubbing) {
  t.field("Agent", &Eyerubbing::Agent);
  t.field("Target", &Eyerubbing::Target);
  t.field("value", &Eyerubbing::value);
  t.field("WayPoints", &Eyerubbing::WayPoints);
  t.field("anim", &Eyerubbing::anim);
  t.field("RefillImage", &Eyerubbing::RefillImage);
  t.field("RefillImageParent", &Eyerubbing::RefillImageParent);
}

void Eyerubbing::Start() {
  WayPoints = GameObject::findGameObjectsWithTag("WayPoint");
  // Without tagged waypoints there is no destination and the walk animation stays off, but Update
  // still runs the gauge.
  if (WayPoints.empty()) return;
  value = Random::range(0, int(WayPoints.size()));
  if (Agent) {
    Agent->speed = 0.3f;
    Agent->setDestination(WayPoints[size_t(value)]->transform().position());
  }
  if (anim) anim->setBool("walk", true);
}

void Eyerubbing::Update() {
  // Undoes the one-frame hiding below, and does so even when no image is set.
  if (RefillImageParent) RefillImageParent->setActive(true);
  if (!RefillImage) return;
  // At 50 frames a second each frame adds 0.002, so an empty gauge needs about 500 frames.
  RefillImage->setFillAmount(RefillImage->fillAmount() + Time::deltaTime() * 0.1f);
  // The image clamps at 1: a full gauge starts over, hidden for this frame.
  if (RefillImage->fillAmount() == 1.0f) {
    RefillImage->setFillAmount(0.0f);
    if (RefillImageParent) RefillImageParent->setActive(false);
  }
}
