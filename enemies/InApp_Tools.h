#pragma once
#include "platform/core/component.h"

namespace bz {
class Button;
}

// The tool chooser panel: each button equips one tool (its button image, model and trigger
// volume, and the hands) and closes the panel. A choice is offered only while its tool has a
// charge: a tool taken up without one would run its count below zero.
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
  // The chooser's own buttons, enabled by the charges of their tools while the panel is up.
  bz::Button* CutterChoice = nullptr;
  bz::Button* CrossChoice = nullptr;
  bz::Button* AcidChoice = nullptr;

  void OnEnable() override;   // right from the frame the panel appears
  void Update() override;

  void CutterFunc();
  void CrossFunc();
  void AcidFunc();

 private:
  void equip(bz::GameObject* model, bz::GameObject* image, bz::GameObject* collider);
};
