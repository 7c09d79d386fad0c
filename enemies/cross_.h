#pragma once
#include "platform/core/component.h"

namespace bz {
class Animator;
class Image;
}  // namespace bz

// The cross the player can raise: while it is up no enemy strikes. Each raise lasts 10 s and
// spends one "PurchaseCross" charge when its gauge fills.
class cross_ : public bz::Component {
 public:
  static bool crossOn;
  bz::Image* RefillImage = nullptr;            // the cross gauge, 0..1
  bz::GameObject* RefillImageParent = nullptr;
  bz::GameObject* crossLight = nullptr;
  bz::Animator* HandsAnim = nullptr;           // boolean "Cross"
  bz::GameObject* Cross_Button = nullptr;

  static constexpr float kRaisedSeconds = 10.0f;

  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void CrossButton();
  void CrossOff();
};
