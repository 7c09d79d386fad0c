#pragma once
// Tweening helper: move-to and rotate-to of a scene object over a time, from an argument table.
//
//   bz::TweenArgs args;
//   args["position"] = openPosition;   // Vec3 destination (moveTo)
//   args["rotation"] = openEuler;      // Vec3 Euler degrees (rotateTo)
//   args["time"] = 0.5f;               // seconds of scaled time (default 1)
//   args["islocal"] = true;            // destination in the parent's space (default false)
//   args["delay"] = 0.0f;              // optional wait before it starts
//   args["easetype"] = "linear";       // optional; default "easeOutExpo"
//   bz::Tween::moveTo(gameObject(), args);
//
// Default easing is the exponential ease-out 1 - 2^(-10u); when the time is up the exact
// destination is set. One tween per object: a new one replaces the running one. The tween
// lives in a small component on the object, so it pauses while the object is hidden and dies
// with it.
#include <map>
#include <string>
#include <string_view>
#include <variant>

#include "platform/core/math.h"
#include "platform/core/registry.h"

namespace bz {

class GameObject;

using TweenValue = std::variant<bool, float, Vec3, std::string>;
using TweenArgs = std::map<std::string, TweenValue, std::less<>>;

// In scene data an argument table is an object: { "position": [x,y,z], "time": s, "islocal": b }.
template <> struct FieldTypeOf<TweenArgs> {
  static FieldType make() { return field_types::custom<TweenArgs>("tween arguments"); }
};

enum class EaseType { EaseOutExpo, Linear, EaseInOutSine, EaseInOutQuad };

class Tween {
 public:
  static void moveTo(GameObject* obj, const TweenArgs& args);
  static void rotateTo(GameObject* obj, const TweenArgs& args);
  // Stops the object's tween where it is.
  static void stop(GameObject* obj);
  static bool isRunning(const GameObject* obj);

  static float ease(EaseType type, float u);   // u in 0..1 -> share of the way
  static bool easeFromName(std::string_view name, EaseType& out);

  // An entry of the table if it is there with the given type.
  template <class T> static const T* arg(const TweenArgs& args, std::string_view key) {
    auto it = args.find(key);
    return it == args.end() ? nullptr : std::get_if<T>(&it->second);
  }
  static float argFloat(const TweenArgs& args, std::string_view key, float fallback) {
    const float* f = arg<float>(args, key);
    return f ? *f : fallback;
  }
};

}  // namespace bz

#include "platform/anim/tween_runner.h"
