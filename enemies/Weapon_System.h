#pragma once
#include "platform/core/component.h"

namespace bz {
class Animator;
class AudioSource;
class Image;
class Rigidbody;
}  // namespace bz

// The wire cutter: held against Belzora while its button is down it cuts her down. Her place
// is taken by a bleeding body; at half the gauge the body falls and she is out of play for
// 15 s; the full gauge spends the charge.
class Weapon_System : public bz::Component {
 public:
  bz::GameObject* RealBelzora = nullptr;
  bz::GameObject* AnimatedBelzora = nullptr;
  bz::Rigidbody* AnimatedbelzoraRigidbody = nullptr;
  bool buttonpressed = false;
  bz::Image* cutterimage = nullptr;   // the cut gauge
  bz::GameObject* Fillimage = nullptr;
  bool cuterimageappears = false;     // a cut is under way
  bool belzorahit = false;            // this cut's takedown has happened
  bz::Animator* anim = nullptr;       // the body's; boolean "died"
  bz::GameObject* BloodParticles = nullptr;
  bz::Animator* HandsAnim = nullptr;  // boolean "CutterAttack"
  bz::GameObject* CutterButton = nullptr;
  bz::AudioSource* audioData = nullptr;

  static constexpr float kGaugePerSecond = 0.2f;
  static constexpr float kOutOfPlaySeconds = 15.0f;

  void Start() override;
  void Update() override;
  void OnTriggerStay(bz::Collider* other) override;
  void OnTriggerExit(bz::Collider* other) override;
  void OnDown();
  void OnUp();
  void animchanged();

 private:
  void bodyFalls(bool fall);
};
