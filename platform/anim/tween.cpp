/*
 * Entry points for tweens: they check the argument table, then hand it to the object's
 * TweenRunner, which does the work frame by frame. The runner is added on first use and reused
 * afterwards, so a new tween overwrites the old one. The easing curves also live here, and the
 * runner calls them on each step short of the end.
 */
#include "platform/anim/tween.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/registry.h"

namespace bz {

namespace {

TweenRunner* runnerFor(GameObject* obj) {
  if (auto* r = obj->getComponent<TweenRunner>()) return r;
  return obj->addComponent<TweenRunner>();
}

}  // namespace

// At u = 0.5 easeOutExpo is already at 1 - 2^-5 = 0.969, while easeInOutQuad is at 0.5.
float Tween::ease(EaseType type, float u) {
  if (u <= 0.0f) return 0.0f;
  if (u >= 1.0f) return 1.0f;
  switch (type) {
    case EaseType::EaseOutExpo: return 1.0f - std::exp2(-10.0f * u);
    case EaseType::Linear: return u;
    case EaseType::EaseInOutSine: return 0.5f - 0.5f * std::cos(u * kPi);
    case EaseType::EaseInOutQuad: return u < 0.5f ? 2.0f * u * u : 1.0f - 2.0f * (1.0f - u) * (1.0f - u);
  }
  return u;
}

// An unknown name leaves out untouched, so the caller's default stands.
bool Tween::easeFromName(std::string_view name, EaseType& out) {
  if (name == "easeOutExpo") out = EaseType::EaseOutExpo;
  else if (name == "linear") out = EaseType::Linear;
  else if (name == "easeInOutSine") out = EaseType::EaseInOutSine;
  else if (name == "easeInOutQuad") out = EaseType::EaseInOutQuad;
  else return false;
  return true;
}

void Tween::moveTo(GameObject* obj, const TweenArgs& args) {
  if (!obj) return;
  // begin() dereferences this entry unchecked, so a missing one, or one of another type, must be
  // turned away here.
  if (!Tween::arg<Vec3>(args, "position")) {
    logWarning("Tween.moveTo on " + obj->path() + ": no \"position\" in the arguments");
    return;
  }
  runnerFor(obj)->begin(TweenRunner::Kind::Move, args);
}

void Tween::rotateTo(GameObject* obj, const TweenArgs& args) {
  if (!obj) return;
  // A table without "rotation" (the elevator's rotate mode hands one over) has no destination
  // to turn to: leave the object, and any running tween, alone.
  if (!Tween::arg<Vec3>(args, "rotation")) {
    logWarning("Tween.rotateTo on " + obj->path() + ": no \"rotation\" in the arguments");
    return;
  }
  runnerFor(obj)->begin(TweenRunner::Kind::Rotate, args);
}

// The runner stays on the object, idle, ready for the next tween.
void Tween::stop(GameObject* obj) {
  if (!obj) return;
  if (auto* r = obj->getComponent<TweenRunner>()) r->kind = TweenRunner::Kind::None;
}

// A tween still waiting out its delay counts as running.
bool Tween::isRunning(const GameObject* obj) {
  if (!obj) return false;
  auto* r = obj->getComponent<TweenRunner>();
  return r && r->running();
}

}  // namespace bz
