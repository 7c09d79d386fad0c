/*
 * Keeps a pool of short-lived particles, born at the object's position and moved in world space.
 * play() starts emission, with an optional burst, and simulate() then adds new particles, moves
 * the old ones and drops the expired. After stop(), or once a system that doesn't loop reaches its
 * duration, emission ends but playing_ holds until the pool is empty. Enabling joins the animation
 * system's list and disabling leaves it.
 */
#include <algorithm>
#include <cmath>

#include "platform/anim/anim_system.h"
#include "platform/anim/particle_system.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"

namespace bz {

// The top 24 bits fit a float exactly, so the result lies in 0..1 with 1 excluded. A zero state
// would stay zero for good, which is why play() turns seed 0 into 1.
float ParticleSystem::rand01() {
  // xorshift32: cheap, and each system repeats its own pattern run after run.
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 17;
  rng_ ^= rng_ << 5;
  return float(rng_ >> 8) * (1.0f / 16777216.0f);
}

void ParticleSystem::play() {
  if (particles_.capacity() < size_t(std::max(0, maxParticles))) particles_.reserve(size_t(std::max(0, maxParticles)));
  // Reseeds only from rest: play() on a system already playing restarts its clock and burst but
  // continues the random sequence.
  if (!playing_) rng_ = seed ? seed : 1;
  playing_ = true;
  emitting_ = true;
  elapsed_ = 0.0f;
  emitAccumulator_ = 0.0f;
  if (burstCount > 0) emit(burstCount);
}

void ParticleSystem::stop() { emitting_ = false; }

void ParticleSystem::clear() { particles_.clear(); }

void ParticleSystem::OnEnable() {
  if (auto* anim = World::get().system<AnimSystem>()) anim->particleSystems().add(this, live_);
  if (playOnAwake) play();
}

void ParticleSystem::OnDisable() {
  live_.leave();
  playing_ = false;
  emitting_ = false;
  particles_.clear();
}

// The batch shares one origin and one set of axes. Particles over maxParticles are dropped, not
// queued.
void ParticleSystem::emit(int count) {
  const Transform* t = transform();
  const Vec3 origin = t->position();
  const Vec3 fwd = t->forward();
  const Vec3 right = t->right();
  const Vec3 up = t->up();
  // A spread of 0 sends everything straight along forward; 180 covers the whole sphere.
  const float maxAngle = glm::radians(std::clamp(spread, 0.0f, 180.0f));
  for (int i = 0; i < count && int(particles_.size()) < maxParticles; ++i) {
    // Uniform over the spherical cap of the cone.
    float cosA = 1.0f - rand01() * (1.0f - std::cos(maxAngle));
    float sinA = std::sqrt(std::max(0.0f, 1.0f - cosA * cosA));
    float phi = rand01() * 2.0f * kPi;
    Vec3 dir = fwd * cosA + (right * std::cos(phi) + up * std::sin(phi)) * sinA;
    float speed = startSpeed * (1.0f + speedVariation * (rand01() * 2.0f - 1.0f));
    float life = startLifetime * (0.85f + 0.3f * rand01());
    // The lifetime floor keeps simulate() from dividing by zero.
    particles_.push_back({origin, dir * speed, 0.0f, std::max(1e-3f, life), startSize, startColor});
  }
}

void ParticleSystem::simulate(float dt) {
  if (!playing_) return;
  if (emitting_) {
    elapsed_ += dt;
    float span = dt;
    if (!looping && elapsed_ >= duration) {
      // Only the part of the step before the end emits: with duration 1, elapsed 0.95 and dt 0.1,
      // span is 0.05.
      span = std::max(0.0f, dt - (elapsed_ - duration));
      emitting_ = false;
    }
    // The fraction carries over: 20 per second at 60 frames adds a third of a particle per frame,
    // so about one every third frame.
    emitAccumulator_ += emissionRate * span;
    int n = int(emitAccumulator_);
    emitAccumulator_ -= float(n);
    if (n > 0) emit(n);
  }
  const Vec3 g(0.0f, -9.81f * gravity, 0.0f);
  const float sizeEnd = endSize < 0 ? startSize : endSize;
  // Survivors are packed to the front in order; w never passes r, so no unread particle is
  // overwritten.
  size_t w = 0;
  for (size_t r = 0; r < particles_.size(); ++r) {
    Particle p = particles_[r];
    p.age += dt;
    if (p.age >= p.lifetime) continue;
    p.velocity += g * dt;
    p.position += p.velocity * dt;
    float u = p.age / p.lifetime;
    p.color = Color::lerp(startColor, endColor, u);
    p.size = startSize + (sizeEnd - startSize) * u;
    particles_[w++] = p;
  }
  particles_.resize(w);
  if (!emitting_ && particles_.empty()) playing_ = false;
}

BZ_COMPONENT(ParticleSystem) {
  t.field("playOnAwake", &ParticleSystem::playOnAwake);
  t.field("looping", &ParticleSystem::looping);
  t.field("duration", &ParticleSystem::duration);
  t.field("emissionRate", &ParticleSystem::emissionRate);
  t.field("burstCount", &ParticleSystem::burstCount);
  t.field("maxParticles", &ParticleSystem::maxParticles);
  t.field("startLifetime", &ParticleSystem::startLifetime);
  t.field("startSpeed", &ParticleSystem::startSpeed);
  t.field("speedVariation", &ParticleSystem::speedVariation);
  t.field("startSize", &ParticleSystem::startSize);
  t.field("endSize", &ParticleSystem::endSize);
  t.field("startColor", &ParticleSystem::startColor);
  t.field("endColor", &ParticleSystem::endColor);
  t.field("gravity", &ParticleSystem::gravity);
  t.field("spread", &ParticleSystem::spread);
  t.field("seed", &ParticleSystem::seed);
  t.op("play", &ParticleSystem::play);
  t.op("stop", &ParticleSystem::stop);
  t.op("clear", &ParticleSystem::clear);
}

}  // namespace bz
