#pragma once
#include <vector>

#include "platform/core/component.h"
#include "platform/core/routine.h"

namespace bz { class Animator; class GameObject; }

// The ending: drives its own object (the ending car) a fixed step a frame, shows the end
// messages of the escape just made, and leads on when the end panel's buttons are pressed.
class EndGameCarScript : public bz::Component {
 public:
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  bz::Animator* EndGameAnimation = nullptr;
  std::vector<bz::GameObject*> endText;          // 0: the car escape, 1: the main door
  std::vector<bz::GameObject*> nextmissionText;  // indexed like endText
  bool check = false;   // driving; only the drive routine sets it (public for the dump)

  void Start() override;
  void Update() override;
  void OnTriggerEnter(bz::Collider* other) override;

  bz::Routine CarDriveTimeDelay();
  void NavigateTo(int scene);

 private:
  void showOnly(size_t entry);
};
