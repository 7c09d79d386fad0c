#pragma once
#include "platform/core/component.h"

// The tool chooser panel: each button equips one tool (its button image, model and trigger
// volume, and the hands) and closes the panel.
class InApp_Tools : public bz::Component {
 public:
  bz::GameObject* CutterImage = nullptr;
  bz::GameObject* Cutter = nullptr;
  bz::GameObject* CutterCollider = nullptr;
  bz::GameObject* CrossImage = nullptr;
  bz::GameObject* Cross = nullptr;
  bz::GameObject* CrossCollider = nullptr;
  bz::GameObject* AcidImage = nullptr;
  bz::GameObject* Acid = nullptr;
  bz::GameObject* AcidCollider = nullptr;
  bz::GameObject* Hands = nullptr;

  void CutterFunc();
  void CrossFunc();
  void AcidFunc();

 private:
  void equip(bz::GameObject* model, bz::GameObject* image, bz::GameObject* collider);
};
