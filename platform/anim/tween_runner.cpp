/*
 * Moves or turns one object from its start values to a destination. begin() loads the arguments,
 * takeStart() records where the object stands once any delay is over, and step() advances the
 * clock and has apply() write the transform. A kind of None means idle, and step() then does
 * nothing.
 */
#include "platform/anim/tween_runner.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/registry.h"

namespace bz {

// Needs a Vec3 "position" for Move or "rotation" for Rotate, as the Tween functions ensure. Other
// entries that are absent or of the wrong type fall back to defaults.
void TweenRunner::begin(Kind k, const TweenArgs& args) {
  kind = k;
  const bool* local = Tween::arg<bool>(args, "islocal");
  isLocal = local && *local;
  duration = Tween::argFloat(args, "time", 1.0f);
  delay = std::max(0.0f, Tween::argFloat(args, "delay", 0.0f));
  elapsed = 0.0f;
  easing = EaseType::EaseOutExpo;
  if (const std::string* e = Tween::arg<std::string>(args, "easetype"))
    if (!Tween::easeFromName(*e, easing)) logWarning("Tween: unknown easetype \"" + *e + "\", using easeOutExpo");
  if (k == Kind::Move) toPosition = *Tween::arg<Vec3>(args, "position");
  else toRotation = quatFromEuler(*Tween::arg<Vec3>(args, "rotation"));
  started = false;
  // With a delay, the start is read when the wait ends, so movement during the wait is respected.
  if (delay <= 0.0f) takeStart();
  // A tween without delay or length lands at once, not at the next Update().
  if (delay <= 0.0f && duration <= 0.0f) step(0.0f);
}

void TweenRunner::takeStart() {
  Transform& t = gameObject()->transform();
  fromPosition = isLocal ? t.localPosition() : t.position();
  fromRotation = isLocal ? t.localRotation() : t.rotation();
  started = true;
}

void TweenRunner::apply(float share) {
  Transform& t = gameObject()->transform();
  if (kind == Kind::Move) {
    Vec3 p = share >= 1.0f ? toPosition : fromPosition + (toPosition - fromPosition) * share;
    if (isLocal) t.setLocalPosition(p); else t.setPosition(p);
  } else if (kind == Kind::Rotate) {
    Quat q = share >= 1.0f ? toRotation : glm::slerp(fromRotation, toRotation, share);
    if (isLocal) t.setLocalRotation(q); else t.setRotation(q);
  }
}

void TweenRunner::step(float dt) {
  if (!running()) return;
  if (!started) {
    delay -= dt;
    if (delay > 0.0f) return;
    // With 0.1 s of delay left and a dt of 0.25, the tween itself advances 0.15.
    dt = -delay;   // the part of this step past the delay
    delay = 0.0f;
    takeStart();
  }
  elapsed += dt;
  if (duration <= 0.0f || elapsed >= duration) {
    apply(1.0f);   // exact destination, not 1 - 2^-10 of the way
    // Cleared only after apply(), which reads kind to choose what to write.
    kind = Kind::None;
    return;
  }
  apply(Tween::ease(easing, elapsed / duration));
}

void TweenRunner::Update() { step(Time::deltaTime()); }

BZ_COMPONENT(TweenRunner) {
  t.field("isLocal", &TweenRunner::isLocal);
  t.field("duration", &TweenRunner::duration);
  t.field("elapsed", &TweenRunner::elapsed);
}

}  // namespace bz
