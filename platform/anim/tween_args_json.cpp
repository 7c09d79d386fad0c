// The tween argument table as scene data: { "position": [x,y,z], "rotation": [x,y,z], "time": s,
// "islocal": b }. Entries are bools, numbers, strings or three-number vectors.
#include <variant>

#include "platform/anim/tween.h"
#include "platform/data/field_json.h"

namespace bz {
namespace {

bool readTweenArgs(void* at, const Json& j, LoadContext& ctx) {
  if (!j.is_object()) return ctx.fault("expected an argument table");
  auto& v = *static_cast<TweenArgs*>(at);
  v.clear();
  bool ok = true;
  for (auto it = j.begin(); it != j.end(); ++it) {
    const Json& x = it.value();
    auto scope = ctx.field(it.key());
    if (x.is_boolean()) v[it.key()] = x.get<bool>();
    else if (x.is_number()) v[it.key()] = x.get<float>();
    else if (x.is_string()) v[it.key()] = x.get<std::string>();
    else if (Vec3 p; x.is_array() && Codec<Vec3>::read(x, p, ctx)) v[it.key()] = p;
    else if (!x.is_array()) ok = ctx.fault("expected a bool, number, string or [x, y, z]") && ok;
    else ok = false;   // the vector's fault is logged
  }
  return ok;
}

Json writeTweenArgs(const void* at) {
  Json j = Json::object();
  for (const auto& entry : *static_cast<const TweenArgs*>(at))
    std::visit([&](const auto& a) {
      using A = std::decay_t<decltype(a)>;
      if constexpr (std::is_same_v<A, Vec3>) j[entry.first] = Codec<Vec3>::write(a);
      else j[entry.first] = a;
    }, entry.second);
  return j;
}

struct TweenArgsCodec {
  TweenArgsCodec() { registerFieldCodec(typeid(TweenArgs), &readTweenArgs, &writeTweenArgs); }
} gTweenArgsCodec;

}  // namespace
}  // namespace bz
