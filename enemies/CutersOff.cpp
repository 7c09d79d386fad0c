/*
 * Shows a hint panel and stops game time the first time a tool is enabled; Panel_Off, called by
 * name, hides the panel and sets the time scale back to 1.
 */
#include "enemies/CutersOff.h"

#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/core/time.h"

using namespace bz;

bool CutersOff::toolspanel_ = false;

BZ_COMPONENT(CutersOff) {
  t.field("CutterCollider", &CutersOff::CutterCollider);
  t.field("Hands", &CutersOff::Hands);
  t.field("ToolsHintWeapon", &CutersOff::ToolsHintWeapon);
  t.op("Panel_Off", &CutersOff::Panel_Off);
}

void CutersOff::OnEnable() {
  // The flag is static, so a second tool does not pause the game again.
  if (toolspanel_) return;
  if (ToolsHintWeapon) ToolsHintWeapon->setActive(true);
  Time::setTimeScale(0.0f);
  toolspanel_ = true;
  invoke("Panel_Off", 7.0f);
}

void CutersOff::OnDisable() {
  for (GameObject* o : CutterCollider)
    if (o) o->setActive(false);
  if (Hands) Hands->setActive(false);
}

void CutersOff::Panel_Off() {
  if (ToolsHintWeapon) ToolsHintWeapon->setActive(false);
  Time::setTimeScale(1.0f);
}
