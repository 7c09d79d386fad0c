/*
 * Copies the tool's visibility to a collider's enabled state every frame; with no tool set the
 * collider is off.
 */
#include "enemies/ToolReach.h"

#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/physics/collider.h"

using namespace bz;

BZ_COMPONENT(ToolReach) {
  t.field("tool", &ToolReach::tool);
  t.field("volume", &ToolReach::volume);
}

void ToolReach::Start() {
  if (!volume) volume = gameObject()->getComponent<Collider>();
  // Sets the volume right at start instead of waiting for the first frame.
  Update();
}

void ToolReach::Update() {
  const bool held = tool && tool->activeInHierarchy();
  if (volume && volume->enabled() != held) volume->setEnabled(held);
}
