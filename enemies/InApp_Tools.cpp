/*
 * While the panel is up, the stored purchase counts decide which of its buttons can be pressed.
 * Pressing one switches on that tool's objects and then the panel's own object off, which stops
 * the updates until the panel is enabled again. The counts are only read here; equipping does not
 * lower them.
 */
#include "enemies/InApp_Tools.h"

#include <utility>

#include "platform/app/prefs.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/ui/ui.h"
#include "state/PrefKeys.h"

using namespace bz;

BZ_COMPONENT(InApp_Tools) {
  t.field("CutterImage", &InApp_Tools::CutterImage);
  t.field("Cutter", &InApp_Tools::Cutter);
  t.field("CutterCollider", &InApp_Tools::CutterCollider);
  t.field("CrossImage", &InApp_Tools::CrossImage);
  t.field("Cross", &InApp_Tools::Cross);
  t.field("CrossCollider", &InApp_Tools::CrossCollider);
  t.field("AcidImage", &InApp_Tools::AcidImage);
  t.field("Acid", &InApp_Tools::Acid);
  t.field("AcidCollider", &InApp_Tools::AcidCollider);
  t.field("Hands", &InApp_Tools::Hands);
  t.field("CutterChoice", &InApp_Tools::CutterChoice);
  t.field("CrossChoice", &InApp_Tools::CrossChoice);
  t.field("AcidChoice", &InApp_Tools::AcidChoice);
  t.op("CutterFunc", &InApp_Tools::CutterFunc);
  t.op("CrossFunc", &InApp_Tools::CrossFunc);
  t.op("AcidFunc", &InApp_Tools::AcidFunc);
}

void InApp_Tools::equip(GameObject* model, GameObject* image, GameObject* collider) {
  for (GameObject* o : {Hands, model, image, collider})
    if (o) o->setActive(true);
  // The panel's own object goes last, after everything the tool needs is on.
  gameObject()->setActive(false);
}

void InApp_Tools::OnEnable() { Update(); }

void InApp_Tools::Update() {
  // A count that was never stored reads as 0 and leaves its button disabled. The counts are read
  // again each frame, so a charge gained or spent while the panel is open shows at once.
  for (auto [choice, key] : {std::pair{CutterChoice, PrefKeys::PurchaseCutter}, std::pair{CrossChoice, PrefKeys::PurchaseCross},
                             std::pair{AcidChoice, PrefKeys::PurchaseAcid}})
    if (choice) choice->interactable = Prefs::getInt(key, 0) > 0;
}

void InApp_Tools::CutterFunc() { equip(Cutter, CutterImage, CutterCollider); }
void InApp_Tools::CrossFunc() { equip(Cross, CrossImage, CrossCollider); }
void InApp_Tools::AcidFunc() { equip(Acid, AcidImage, AcidCollider); }
