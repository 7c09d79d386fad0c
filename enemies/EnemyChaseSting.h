#pragma once
#include <vector>

#include "platform/core/component.h"

class EnemyScript;
namespace bz { class AudioSource; }

// The chase music: it comes in when an enemy starts chasing the player and fades out a while
// after the last chase ends.
class EnemyChaseSting : public bz::Component {
 public:
  bz::AudioSource* sting = nullptr;   // a loop
  float volume = 0.6f;
  float fadeSeconds = 2.5f;
  std::vector<EnemyScript*> enemies;   // every enemy of the scene, hidden ones too, found at start

  void Start() override;
  void Update() override;
  bool anyChasing() const;
};
