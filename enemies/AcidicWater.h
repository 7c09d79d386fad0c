#pragma once
#include "platform/core/component.h"

namespace bz { class Animator; }

// The acid: thrown at Belzora while its button is held, it blinds her for 10 s; a blinded
// figure rubbing its eyes takes her place meanwhile. One throw, one "PurchaseAcid" charge.
class AcidicWater : public bz::Component {
 public:
  bz::GameObject* RealBelzora = nullptr;
  bz::GameObject* BlindBelzora = nullptr;
  bool buttonpressed = false;
  bz::GameObject* WaterParticle = nullptr;
  bool cuterimageappears = false;   // a hit has landed, its recovery is still to be scheduled
  bz::Animator* HandsAnim = nullptr;  // boolean "AcidThrow"
  bz::GameObject* AcidButton = nullptr;

  static constexpr float kBlindSeconds = 10.0f;

  void Start() override;
  void Update() override;
  void OnTriggerStay(bz::Collider* other) override;
  void OnDown();
  void OnUp();
  void Particles();
  void BelzoraTransformation();
};
