/*
 * Each enabling starts a coroutine that waits 6 s and then deactivates Screen; a null Screen is
 * left alone after the wait.
 */
#include "interaction/ScreenOff.h"

#include "platform/core/game_object.h"
#include "platform/core/registry.h"

using namespace bz;

BZ_COMPONENT(ScreenOff) {
  t.field("Screen", &ScreenOff::Screen);
  t.op("ScreenOffTimeDelay", &ScreenOff::ScreenOffTimeDelay);
}

void ScreenOff::OnEnable() { startCoroutine(ScreenOffTimeDelay()); }

Routine ScreenOff::ScreenOffTimeDelay() {
  co_await WaitForSeconds(6.0f);
  if (Screen) Screen->setActive(false);
}
