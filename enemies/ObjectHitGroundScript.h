#pragma once
#include "enemies/TouchCount.h"
#include "platform/core/component.h"
#include "platform/core/routine.h"

namespace bz { class AudioSource; }

// A noisy loose object: landing on a "Floor" collider raises the enemies' noise flag and makes
// it the noise source; an enemy's contact ends the search. Its trigger volume may sit on a
// child (on the Ignore Raycast layer, so the interaction ray never meets it in the hand): the
// body's contacts reach this component too. Its second duty: the map of the
// house for a rewarded video.
class ObjectHitGroundScript : public bz::Component {
 public:
  bz::AudioSource* Sound = nullptr;
  bz::GameObject* Map = nullptr;
  bz::GameObject* WatchAdButton = nullptr;

  static constexpr float kMapSeconds = 15.0f;
  // The least downward speed that is a landing (what a fall of a few centimetres gives).
  static constexpr float kLandingSpeed = 0.75f;

  void OnTriggerEnter(bz::Collider* other) override;
  void OnTriggerExit(bz::Collider* other) override;
  void OnDisable() override;
  void ShowRewardedVideo();
  void OnVideoComplete_fun();
  bz::Routine onComplete();

 private:
  TouchCount touching_;
};
