#include "platform/audio/footsteps.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/core/time.h"

namespace bz {

namespace {
constexpr float kTeleport = 1.0f;      // metres in one frame: moved, not walked
constexpr float kFalling = 3.0f;       // m/s up or down: no floor under the feet
constexpr float kSmoothing = 0.15f;    // seconds over which the speed settles
}  // namespace

Transform* Footsteps::walker() const {
  if (body) return body;
  Transform* t = transform();
  return t->parent() ? t->parent() : t;
}

void Footsteps::Start() { source_ = gameObject()->getComponent<AudioSource>(); }

void Footsteps::OnDisable() {
  placed_ = false;
  speed = 0.0f;
}

void Footsteps::LateUpdate() {
  const float dt = Time::deltaTime();
  if (dt <= 0.0f) return;   // frozen game: nobody walks
  const Vec3 p = walker()->position();
  if (!placed_) {
    placed_ = true;
    last_ = p;
    travelled_ = strideLength * 0.5f;
    return;
  }
  const Vec3 d = p - last_;
  last_ = p;
  const float level = std::sqrt(d.x * d.x + d.z * d.z);
  if (level > kTeleport || std::fabs(d.y) > kFalling * dt) {
    travelled_ = strideLength * 0.5f;
    return;
  }
  // The body may move only on some frames (fixed steps): the smoothed speed says whether it walks.
  speed += (level / dt - speed) * std::min(1.0f, dt / kSmoothing);
  if (speed < minSpeed) {
    // The first step after standing comes half a stride in.
    travelled_ = strideLength * 0.5f;
    return;
  }
  travelled_ += level;
  if (travelled_ < strideLength || strideLength <= 0.0f) return;
  travelled_ = std::fmod(travelled_, strideLength);
  ++steps;
  if (!source_ || !source_->clip) return;
  variation_ = variation_ * 1664525u + 1013904223u;
  const float u = float(variation_ >> 8) / 16777216.0f * 2.0f - 1.0f;
  source_->pitch = 1.0f + pitchSpread * u;
  source_->playOneShot(source_->clip, volume);
}

BZ_COMPONENT(Footsteps) {
  t.field("body", &Footsteps::body);
  t.field("strideLength", &Footsteps::strideLength);
  t.field("minSpeed", &Footsteps::minSpeed);
  t.field("pitchSpread", &Footsteps::pitchSpread);
  t.field("volume", &Footsteps::volume);
  t.field("steps", &Footsteps::steps);
  t.field("speed", &Footsteps::speed);
}

}  // namespace bz
