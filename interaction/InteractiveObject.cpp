#include "interaction/InteractiveObject.h"

#include "platform/audio/audio.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"

using namespace bz;

// The tween table as scene data: { "position": [x,y,z], "rotation": [x,y,z], "time": s, "islocal": b }.
namespace bz {
template <> struct Codec<TweenArgs> {
  static bool read(const Json& j, TweenArgs& v, LoadContext& ctx) {
    if (!j.is_object()) return ctx.fault("expected an argument table");
    v.clear();
    bool ok = true;
    for (auto it = j.begin(); it != j.end(); ++it) {
      const Json& x = it.value();
      if (x.is_boolean()) v[it.key()] = x.get<bool>();
      else if (x.is_number()) v[it.key()] = x.get<float>();
      else if (x.is_string()) v[it.key()] = x.get<std::string>();
      else if (Vec3 p; x.is_array() && Codec<Vec3>::read(x, p, ctx)) v[it.key()] = p;
      else ok = false;
    }
    return ok;
  }
  static Json write(const TweenArgs& v) {
    Json j = Json::object();
    for (const auto& [k, x] : v)
      std::visit([&](const auto& a) {
        using A = std::decay_t<decltype(a)>;
        if constexpr (std::is_same_v<A, Vec3>) j[k] = Codec<Vec3>::write(a);
        else j[k] = a;
      }, x);
    return j;
  }
  static const char* name() { return "tween arguments"; }
};
}  // namespace bz

BZ_ENUM(MovementType, {{"Slide", MovementType::Slide}, {"Rotate", MovementType::Rotate}});

BZ_COMPONENT(InteractiveObject) {
  t.field("openPosition", &InteractiveObject::openPosition);
  t.field("closedPosition", &InteractiveObject::closedPosition);
  t.field("animationTime", &InteractiveObject::animationTime);
  t.field("isOpen", &InteractiveObject::isOpen);
  t.field("movementType", &InteractiveObject::movementType);
  t.field("tweenArgs", &InteractiveObject::tweenArgs);
  t.field("aSource", &InteractiveObject::aSource);
  t.op("PerformAction", &InteractiveObject::PerformAction);
}

void InteractiveObject::Start() {
  tweenArgs["position"] = openPosition;
  tweenArgs["time"] = animationTime;
  tweenArgs["islocal"] = true;
  aSource = gameObject()->getComponent<AudioSource>();
}

void InteractiveObject::PerformAction() {
  if (aSource) aSource->play();
  const Vec3 target = isOpen ? closedPosition : openPosition;
  tweenArgs["position"] = target;
  tweenArgs["rotation"] = target;
  isOpen = !isOpen;
  // A new tween replaces a running one, so a second use reverses from where the drawer is.
  if (movementType == MovementType::Slide) Tween::moveTo(gameObject(), tweenArgs);
  else Tween::rotateTo(gameObject(), tweenArgs);
}
