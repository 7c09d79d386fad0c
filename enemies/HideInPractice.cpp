/*
 * Switches its own object off on waking if the selected difficulty is practice, and otherwise
 * leaves it alone.
 */
#include "enemies/HideInPractice.h"

#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "state/GameManager.h"

using namespace bz;

BZ_COMPONENT(HideInPractice) {}

void HideInPractice::Awake() {
  if (GameManager::currentSelectedDifficultyLevel == DifficultyLevel::PRACTICE) gameObject()->setActive(false);
}
