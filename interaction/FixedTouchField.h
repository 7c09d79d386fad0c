#pragma once
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/ui/ui.h"

// The look field: a screen region whose drag gives the look delta of each frame, in pixels
// times speed (not scaled by frame time).
class FixedTouchField : public bz::Component, public bz::LookField {
 public:
  float speed = 1.1f;
  bz::Vec2 TouchDist{0, 0};
  bz::Vec2 PointerOld{0, 0};
  int PointerId = 0;
  bool Pressed = false;
  // The hand tools' buttons on the look field's screen: the cutter for a rewarded video, and
  // the change-tool button.
  bz::GameObject* WatchAdButton = nullptr;
  bz::GameObject* WeaponChangeButton = nullptr;

  static constexpr float kWatchAdDelay = 30.0f;

  // Tool charges last one visit to the game-play scene: all three start at 0.
  void Start() override;
  void Update() override;
  void ShowButton();
  void ShowAD();
  void OnPointerDown(const bz::PointerEvent& e) override;
  void OnPointerUp(const bz::PointerEvent& e) override;
};
