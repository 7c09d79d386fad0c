/*
 * Adds one to the saved counter named by key when the player touches the object, shows the
 * matching tool set and the weapon button, then hides the object.
 */
#include "enemies/ToolPickup.h"

#include "enemies/InApp_ToolsShow.h"
#include "platform/app/prefs.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/physics/collider.h"
#include "state/PrefKeys.h"

using namespace bz;

BZ_COMPONENT(ToolPickup) {
  t.field("key", &ToolPickup::key);
  t.field("tools", &ToolPickup::tools);
}

void ToolPickup::OnTriggerEnter(Collider* other) {
  // The activity test matters when several player colliders report the same contact: the first one
  // hides the object, so the others add no charge.
  if (!other || !other->gameObject()->compareTag("Player") || !gameObject()->activeInHierarchy()) return;
  // A key never saved counts from purchaseAbsent, not from a plain 0.
  const int n = Prefs::getInt(key, PrefKeys::purchaseAbsent) + 1;
  Prefs::setInt(key, n);
  log("picked up " + gameObject()->name + ": " + key + " " + std::to_string(n));
  if (tools) {
    if (key == PrefKeys::PurchaseCross) tools->ShowSet(tools->CrossTools);
    else if (key == PrefKeys::PurchaseAcid) tools->ShowSet(tools->AcidTools);
    else if (key == PrefKeys::PurchaseCutter) tools->ShowSet(tools->CutterTools);
    if (tools->ChangeWeaponButton) tools->ChangeWeaponButton->setActive(true);
  }
  gameObject()->setActive(false);
}
