#include "enemies/InApp_Tools.h"

#include "platform/core/game_object.h"
#include "platform/core/registry.h"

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
  t.op("CutterFunc", &InApp_Tools::CutterFunc);
  t.op("CrossFunc", &InApp_Tools::CrossFunc);
  t.op("AcidFunc", &InApp_Tools::AcidFunc);
}

void InApp_Tools::equip(GameObject* model, GameObject* image, GameObject* collider) {
  for (GameObject* o : {Hands, model, image, collider})
    if (o) o->setActive(true);
  gameObject()->setActive(false);
}

void InApp_Tools::CutterFunc() { equip(Cutter, CutterImage, CutterCollider); }
void InApp_Tools::CrossFunc() { equip(Cross, CrossImage, CrossCollider); }
void InApp_Tools::AcidFunc() { equip(Acid, AcidImage, AcidCollider); }
