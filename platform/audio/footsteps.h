#pragma once
#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace bz {

class AudioSource;
class Transform;

// Steps heard while a body walks: one step sound (this object's AudioSource clip) every
// `strideLength` metres the body covers on the level, so the steps come faster as it goes
// faster and stop when it stands, falls or is moved in one go (a teleport, a respawn).
class Footsteps : public Component {
 public:
  Transform* body = nullptr;     // what walks; the parent of this object when left empty
  float strideLength = 0.75f;    // metres between two steps
  float minSpeed = 0.3f;         // m/s below which the body is standing
  float pitchSpread = 0.05f;     // each step a little higher or lower than the last
  float volume = 1.0f;
  // Read-outs (shown in the dump).
  int steps = 0;
  float speed = 0.0f;            // the body's speed on the level, smoothed (m/s)

  void Start() override;
  void LateUpdate() override;
  void OnDisable() override;

 private:
  Transform* walker() const;
  AudioSource* source_ = nullptr;
  bool placed_ = false;
  Vec3 last_{0, 0, 0};
  float travelled_ = 0;
  uint32_t variation_ = 0x2545f491u;
};

}  // namespace bz
