#include "platform/anim/tween.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/data/registry.h"

namespace bz {

namespace {

template <class T> const T* arg(const TweenArgs& args, std::string_view key) {
  auto it = args.find(key);
  if (it == args.end()) return nullptr;
  return std::get_if<T>(&it->second);
}

float argFloat(const TweenArgs& args, std::string_view key, float fallback) {
  if (const float* f = arg<float>(args, key)) return *f;
  return fallback;
}

TweenRunner* runnerFor(GameObject* obj) {
  if (auto* r = obj->getComponent<TweenRunner>()) return r;
  return obj->addComponent<TweenRunner>();
}

}  // namespace

float Tween::ease(EaseType type, float u) {
  if (u <= 0.0f) return 0.0f;
  if (u >= 1.0f) return 1.0f;
  switch (type) {
    case EaseType::EaseOutExpo: return 1.0f - std::exp2(-10.0f * u);
    case EaseType::Linear: return u;
    case EaseType::EaseInOutSine: return 0.5f - 0.5f * std::cos(u * 3.14159265358979f);
    case EaseType::EaseInOutQuad: return u < 0.5f ? 2.0f * u * u : 1.0f - 2.0f * (1.0f - u) * (1.0f - u);
  }
  return u;
}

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
  if (!arg<Vec3>(args, "position")) {
    logWarning("Tween.moveTo on " + obj->path() + ": no \"position\" in the arguments");
    return;
  }
  runnerFor(obj)->begin(TweenRunner::Kind::Move, args);
}

void Tween::rotateTo(GameObject* obj, const TweenArgs& args) {
  if (!obj) return;
  // A table without "rotation" (the elevator's rotate mode hands one over) has no destination
  // to turn to: leave the object, and any running tween, alone.
  if (!arg<Vec3>(args, "rotation")) {
    logWarning("Tween.rotateTo on " + obj->path() + ": no \"rotation\" in the arguments");
    return;
  }
  runnerFor(obj)->begin(TweenRunner::Kind::Rotate, args);
}

void Tween::stop(GameObject* obj) {
  if (!obj) return;
  if (auto* r = obj->getComponent<TweenRunner>()) r->kind = TweenRunner::Kind::None;
}

bool Tween::isRunning(const GameObject* obj) {
  if (!obj) return false;
  auto* r = obj->getComponent<TweenRunner>();
  return r && r->running();
}

void TweenRunner::begin(Kind k, const TweenArgs& args) {
  kind = k;
  const bool* local = arg<bool>(args, "islocal");
  isLocal = local && *local;
  duration = argFloat(args, "time", 1.0f);
  delay = std::max(0.0f, argFloat(args, "delay", 0.0f));
  elapsed = 0.0f;
  easing = EaseType::EaseOutExpo;
  if (const std::string* e = arg<std::string>(args, "easetype"))
    if (!Tween::easeFromName(*e, easing)) logWarning("Tween: unknown easetype \"" + *e + "\", using easeOutExpo");
  if (k == Kind::Move) toPosition = *arg<Vec3>(args, "position");
  else toRotation = quatFromEuler(*arg<Vec3>(args, "rotation"));
  started = false;
  if (delay <= 0.0f) takeStart();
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
    dt = -delay;   // the part of this step past the delay
    delay = 0.0f;
    takeStart();
  }
  elapsed += dt;
  if (duration <= 0.0f || elapsed >= duration) {
    apply(1.0f);   // exact destination, not 1 - 2^-10 of the way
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
