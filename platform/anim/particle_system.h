#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/live_list.h"
#include "platform/core/math.h"

namespace bz {

// Emission of small particles (water jets, blood, muzzle flash, splash). Particles live in
// world space; the renderer draws `particles()` as camera-facing quads of `size` and `color`.
class ParticleSystem : public Component {
 public:
  bool playOnAwake = true;
  bool looping = true;
  float duration = 1.0f;
  float emissionRate = 20.0f;   // particles per second while emitting
  int burstCount = 0;           // particles emitted at once when it starts playing
  int maxParticles = 200;
  float startLifetime = 1.0f;
  float startSpeed = 2.0f;
  float speedVariation = 0.2f;  // share of startSpeed, either way
  float startSize = 0.05f;
  float endSize = -1.0f;        // < 0: keeps startSize
  Color startColor = Color::white();
  Color endColor = Color::clear();
  float gravity = 1.0f;         // multiple of 9.81 m/s^2 downwards
  float spread = 15.0f;         // cone half-angle, degrees, around the object's forward
  uint32_t seed = 1;

  struct Particle {
    Vec3 position;
    Vec3 velocity;
    float age;
    float lifetime;
    float size;
    Color color;
  };

  void play();
  void stop();    // stops emitting; live particles run out
  void clear();   // removes live particles
  bool isPlaying() const { return playing_; }
  bool isEmitting() const { return playing_ && emitting_; }
  const std::vector<Particle>& particles() const { return particles_; }
  int particleCount() const { return int(particles_.size()); }

  void OnEnable() override;
  void OnDisable() override;
  void simulate(float dt);   // the animation system calls it once per frame

  bool playing_ = false;
  bool emitting_ = false;
  float elapsed_ = 0.0f;

 private:
  void emit(int count);
  float rand01();
  std::vector<Particle> particles_;
  float emitAccumulator_ = 0.0f;
  uint32_t rng_ = 1;
  LiveLink live_;   // in the animation system's list while live
};

}  // namespace bz
