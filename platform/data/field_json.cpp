/*
 * Converts between JSON and typed fields in memory, guided by a FieldType that describes each
 * field at run time. Reading enters through readField, which finds the field's address and hands
 * it to readValue; that switches on the kind, and lists and records lead back into it for their
 * parts. Writing follows the same path in reverse. Read errors go to the LoadContext, which is
 * told the field or index being read, and come back as false; writing reports none and falls back
 * to null or a plain number. Custom types need a codec registered before they are read or written.
 */
#include "platform/data/field_json.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <map>

#include "platform/core/game_object.h"

namespace bz {

namespace {

struct CustomCodec { FieldReader read; FieldWriter write; };
// Built on first use, so codecs can be registered from static initialisers in any order.
std::map<std::type_index, CustomCodec>& customCodecs() {
  static std::map<std::type_index, CustomCodec> m;
  return m;
}

bool readString(const Json& j, std::string& v, LoadContext& ctx) {
  if (!j.is_string()) return ctx.fault("expected a string");
  v = j.get<std::string>();
  return true;
}

// An integer that the type holds: no fractions, no wrapping.
bool readInt(const FieldType& t, const Json& j, int64_t& out, LoadContext& ctx) {
  if (!j.is_number()) return ctx.fault("expected a number");
  // A number written with a decimal point is refused even when whole: 3.0 fails just as 3.5 does.
  if (!j.is_number_integer()) return ctx.fault("expected an integer");
  // Unsigned numbers are compared as such, because one above the int64_t range would turn negative
  // if fetched as signed.
  if (j.is_number_unsigned()) {
    const uint64_t u = j.get<uint64_t>();
    if (u > t.maxInt) return ctx.fault("number out of range");
    out = int64_t(u);
    return true;
  }
  const int64_t i = j.get<int64_t>();
  // The sign is tested before the cast, since a negative number cast to uint64_t becomes huge and
  // would fail the upper limit. For a type holding -128 to 127, -5 passes and 200 does not.
  if (i < t.minInt || (i >= 0 && uint64_t(i) > t.maxInt)) return ctx.fault("number out of range");
  out = i;
  return true;
}

// Enums take a registered name, or a registered number: anything else would leave the field
// holding a value no code path expects.
bool readEnum(const FieldType& t, void* at, const Json& j, LoadContext& ctx) {
  const EnumInfo* info = findEnum(t.type);
  if (!info) return ctx.fault("enum type is not registered");
  int64_t v = 0;
  if (j.is_string()) {
    if (!info->valueOf(j.get<std::string>(), v)) return ctx.fault("unknown value \"" + j.get<std::string>() + "\" of " + info->typeName);
  } else if (j.is_number_integer()) {
    // The range test comes before the lookup. Without it 18446744073709551615 would be fetched as
    // -1 and could match a registered value.
    const bool known = j.is_number_unsigned() ? j.get<uint64_t>() <= uint64_t(INT64_MAX) && info->nameOf(j.get<int64_t>())
                                              : info->nameOf(j.get<int64_t>()) != nullptr;
    if (!known) return ctx.fault("no value " + j.dump() + " in " + info->typeName);
    v = j.get<int64_t>();
  } else {
    return ctx.fault("expected a name or number of " + info->typeName);
  }
  // The value is stored before the scene check, so a name that fails the check is reported but
  // stays in the field.
  t.setInt(at, v);
  if (info->sceneNames)
    if (const std::string* name = info->nameOf(v)) return ctx.checkSceneName(*name);
  return true;
}

// A JSON number as a float; false beyond float range (it would turn into infinity).
bool floatOf(const Json& j, float& out) {
  if (!j.is_number()) return false;
  const double d = j.get<double>();
  // Written as a negated comparison so that NaN, which compares false with everything, is refused
  // too.
  if (!(std::abs(d) <= double(std::numeric_limits<float>::max()))) return false;
  out = float(d);
  return true;
}

bool readColor(const Json& j, Color& v, LoadContext& ctx) {
  if (j.is_string()) {
    const std::string s = j.get<std::string>();
    // Alpha starts at 255, so the six-digit form is opaque.
    unsigned r = 0, g = 0, b = 0, a = 255;
    // The length is tested as well because sscanf accepts shorter groups and ignores trailing
    // text. "#ff8000" gives red 1, green 128/255, blue 0 and alpha 1.
    if ((s.size() == 7 && std::sscanf(s.c_str(), "#%02x%02x%02x", &r, &g, &b) == 3) ||
        (s.size() == 9 && std::sscanf(s.c_str(), "#%02x%02x%02x%02x", &r, &g, &b, &a) == 4)) {
      v = {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
      return true;
    }
    return ctx.fault("expected a colour \"#rrggbb\" or [r, g, b, a]");
  }
  if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
    // A list of three numbers leaves alpha at 1. The numbers are not clamped, so components above
    // 1 are kept.
    float f[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < j.size(); ++i) {
      if (!floatOf(j[i], f[i])) return ctx.fault("expected colour numbers");
    }
    v = {f[0], f[1], f[2], f[3]};
    return true;
  }
  return ctx.fault("expected a colour \"#rrggbb\" or [r, g, b, a]");
}

// Both JSON null and a string without characters clear a reference.
bool isNone(const Json& j) { return j.is_null() || (j.is_string() && j.get<std::string>().empty()); }

bool readObject(const Json& j, GameObject*& v, LoadContext& ctx) {
  if (isNone(j)) { v = nullptr; return true; }
  if (!j.is_string()) return ctx.fault("expected an object path");
  // The object must already exist when its path is read. If nothing is found, v is left null and
  // the path is reported.
  v = ctx.resolveObject(j.get<std::string>());
  return v != nullptr || ctx.fault("no object at \"" + j.get<std::string>() + "\"");
}
Json writeObject(const GameObject* o) { return o ? Json(o->path()) : Json(nullptr); }

bool readComponent(const FieldType& t, void* at, const Json& j, LoadContext& ctx) {
  if (isNone(j)) { t.setComponent(at, nullptr); return true; }
  if (!j.is_string()) return ctx.fault("expected an object path");
  std::string p = j.get<std::string>();
  // Anything from the first '#' on is dropped, as the field's own type decides which component to
  // look for: "Hud/Score#Label" looks up "Hud/Score".
  if (auto hash = p.find('#'); hash != std::string::npos) p.resize(hash);
  GameObject* o = ctx.resolveObject(p);
  if (!o) return ctx.fault("no object at \"" + p + "\"");
  Component* c = t.findOn(o);
  if (!c) return ctx.fault("object \"" + p + "\" has no such component");
  t.setComponent(at, c);
  return true;
}

bool readAsset(const FieldType& t, void* at, const Json& j, LoadContext& ctx) {
  if (isNone(j)) { t.setAsset(at, nullptr); return true; }
  if (!j.is_string()) return ctx.fault("expected an asset name");
  Asset* a = t.findAsset(j.get<std::string>());
  if (!a) return ctx.fault("no " + std::string(t.assetKind) + " asset \"" + j.get<std::string>() + "\"");
  t.setAsset(at, a);
  return true;
}

bool readList(const FieldType& t, void* at, const Json& j, LoadContext& ctx) {
  if (!j.is_array()) return ctx.fault("expected a list");
  // Sized before reading, so that each element has an address to be read into.
  t.resize(at, j.size());
  bool ok = true;
  for (size_t i = 0; i < j.size(); ++i) {
    auto scope = ctx.index(i);
    // readValue stands before "&& ok" so that later elements are still read after a failure and
    // one load reports every bad one. In a list of ints, [1, "x", 3, "y"] reports indexes 1 and 3
    // and still stores 1 and 3.
    ok = readValue(*t.element, t.at(at, i), j[i], ctx) && ok;
  }
  return ok;
}

bool readRecord(const FieldType& t, void* at, const Json& j, LoadContext& ctx) {
  const RecordInfo* info = findRecord(t.type);
  if (!info) return ctx.fault("record type is not registered");
  if (!j.is_object()) return ctx.fault("expected an object for " + info->name);
  bool ok = true;
  // The JSON's keys drive the loop, so a member that the JSON leaves out keeps the value it had.
  // An unknown key is a fault, but the remaining keys are still read.
  for (auto it = j.begin(); it != j.end(); ++it) {
    const FieldInfo* f = info->field(it.key());
    if (!f) {
      auto scope = ctx.field(it.key());
      ok = ctx.fault("unknown field of " + info->name) && ok;
      continue;
    }
    ok = readField(*f, at, it.value(), ctx) && ok;
  }
  // Runs even when a field has failed, and what it finds reaches the caller through ctx only, not
  // through the return value.
  if (info->check) info->check(at, ctx);
  return ok;
}

// The JSON type picks the alternative: 2 becomes an int and 2.0 a float. Integers must be tested
// before numbers in general, because is_number() accepts both.
bool readArgument(const Json& j, Value& v, LoadContext& ctx) {
  if (j.is_null()) { v = std::monostate{}; return true; }
  if (j.is_boolean()) { v = j.get<bool>(); return true; }
  if (j.is_number_integer()) {
    if (j.is_number_unsigned() ? j.get<uint64_t>() > uint64_t(INT32_MAX)
                               : j.get<int64_t>() < INT32_MIN || j.get<int64_t>() > INT32_MAX)
      return ctx.fault("number out of range");
    v = j.get<int>();
    return true;
  }
  if (j.is_number()) {
    float f;
    if (!floatOf(j, f)) return ctx.fault("number out of range");
    v = f;
    return true;
  }
  if (j.is_string()) { v = j.get<std::string>(); return true; }
  // An object reference needs this wrapper because a bare string is taken as text. Other keys
  // beside "object" are ignored.
  if (j.is_object() && j.contains("object")) {
    GameObject* o = nullptr;
    if (!readObject(j["object"], o, ctx)) return false;
    v = o;
    return true;
  }
  return ctx.fault("expected an int, float, bool, string or {\"object\": PATH}");
}

Json writeArgument(const Value& v) {
  // One overload for each alternative of Value; std::visit does not compile if one has none.
  struct Writer {
    Json operator()(std::monostate) const { return nullptr; }
    Json operator()(int i) const { return i; }
    Json operator()(float f) const { return f; }
    Json operator()(bool b) const { return b; }
    Json operator()(const std::string& s) const { return s; }
    Json operator()(GameObject* o) const { return Json{{"object", writeObject(o)}}; }
  };
  return std::visit(Writer{}, v);
}

}  // namespace

// Registering a type again replaces its earlier codec.
void registerFieldCodec(std::type_index type, FieldReader read, FieldWriter write) { customCodecs()[type] = {read, write}; }

bool readFloats(const Json& j, float* out, int n, LoadContext& ctx) {
  if (!j.is_array() || int(j.size()) != n) return ctx.fault("expected " + std::to_string(n) + " numbers");
  // Room for four, so n must not exceed 4. Reading into a copy leaves out untouched unless all n
  // numbers are good.
  float v[4];
  for (int i = 0; i < n; ++i) {
    if (!floatOf(j[size_t(i)], v[i])) return ctx.fault("expected " + std::to_string(n) + " numbers within float range");
  }
  for (int i = 0; i < n; ++i) out[i] = v[i];
  return true;
}

// The address must point at an object of the type that t describes, since the casts below are
// unchecked.
bool readValue(const FieldType& t, void* at, const Json& j, LoadContext& ctx) {
  switch (t.kind) {
    case FieldKind::Bool:
      if (j.is_boolean()) { *static_cast<bool*>(at) = j.get<bool>(); return true; }
      // Integers are accepted as bools: 0 is false and any other value is true.
      if (j.is_number_integer()) { *static_cast<bool*>(at) = j.get<int64_t>() != 0; return true; }
      return ctx.fault("expected a bool");
    case FieldKind::Int: {
      int64_t v = 0;
      if (!readInt(t, j, v, ctx)) return false;
      t.setInt(at, v);
      return true;
    }
    case FieldKind::Float: {
      if (!j.is_number()) return ctx.fault("expected a number");
      const double d = j.get<double>();
      // The limit comes from the field's type, so a number too large for it is refused before
      // setFloat narrows it.
      if (!std::isfinite(d) || std::abs(d) > t.maxFloat) return ctx.fault("number out of range");
      t.setFloat(at, d);
      return true;
    }
    case FieldKind::String: return readString(j, *static_cast<std::string*>(at), ctx);
    // Passing the address of x relies on the vector's members being consecutive floats.
    case FieldKind::Vec2: return readFloats(j, &static_cast<Vec2*>(at)->x, 2, ctx);
    case FieldKind::Vec3: return readFloats(j, &static_cast<Vec3*>(at)->x, 3, ctx);
    case FieldKind::Vec4: return readFloats(j, &static_cast<Vec4*>(at)->x, 4, ctx);
    case FieldKind::Quat: {
      // Rotations are kept in JSON as three Euler angles. Different angles can describe one
      // rotation, so a value that is read and written again may show other numbers.
      Vec3 e;
      if (!readFloats(j, &e.x, 3, ctx)) return false;
      *static_cast<Quat*>(at) = quatFromEuler(e);
      return true;
    }
    case FieldKind::Color: return readColor(j, *static_cast<Color*>(at), ctx);
    case FieldKind::Value: return readArgument(j, *static_cast<Value*>(at), ctx);
    case FieldKind::Enum: return readEnum(t, at, j, ctx);
    case FieldKind::Object: return readObject(j, *static_cast<GameObject**>(at), ctx);
    case FieldKind::Transform: {
      GameObject* o = nullptr;
      if (!readObject(j, o, ctx)) return false;
      *static_cast<Transform**>(at) = o ? &o->transform() : nullptr;
      return true;
    }
    case FieldKind::Component: return readComponent(t, at, j, ctx);
    case FieldKind::Asset: return readAsset(t, at, j, ctx);
    case FieldKind::List: return readList(t, at, j, ctx);
    case FieldKind::Record: return readRecord(t, at, j, ctx);
    case FieldKind::Custom: {
      auto it = customCodecs().find(t.type);
      if (it == customCodecs().end()) return ctx.fault(std::string("no reader for ") + t.name);
      return it->second.read(at, j, ctx);
    }
  }
  // The switch has no default, so a compiler can warn about a kind without a case; a value outside
  // the enum ends up here.
  return ctx.fault("field of an unknown kind");
}

Json writeValue(const FieldType& t, const void* at) {
  switch (t.kind) {
    case FieldKind::Bool: return *static_cast<const bool*>(at);
    case FieldKind::Int: return t.getInt(at);
    case FieldKind::Float: return t.getFloat(at);
    case FieldKind::String: return *static_cast<const std::string*>(at);
    case FieldKind::Vec2: { const Vec2& v = *static_cast<const Vec2*>(at); return Json::array({v.x, v.y}); }
    case FieldKind::Vec3: { const Vec3& v = *static_cast<const Vec3*>(at); return Json::array({v.x, v.y, v.z}); }
    case FieldKind::Vec4: { const Vec4& v = *static_cast<const Vec4*>(at); return Json::array({v.x, v.y, v.z, v.w}); }
    case FieldKind::Quat: {
      const Vec3 e = eulerFromQuat(*static_cast<const Quat*>(at));
      return Json::array({e.x, e.y, e.z});
    }
    // Colours are written as four numbers, including those that were read from "#rrggbb".
    case FieldKind::Color: { const Color& c = *static_cast<const Color*>(at); return Json::array({c.r, c.g, c.b, c.a}); }
    case FieldKind::Value: return writeArgument(*static_cast<const Value*>(at));
    case FieldKind::Enum: {
      const int64_t v = t.getInt(at);
      if (const EnumInfo* info = findEnum(t.type))
        if (const std::string* n = info->nameOf(v)) return *n;
      // A value without a registered name is written as its number, which readEnum would refuse
      // when reading it back.
      return v;
    }
    case FieldKind::Object: return writeObject(*static_cast<GameObject* const*>(at));
    case FieldKind::Transform: {
      const Transform* tr = *static_cast<Transform* const*>(at);
      return writeObject(tr ? tr->gameObject() : nullptr);
    }
    case FieldKind::Component: {
      const Component* c = t.getComponent(at);
      // Only the object's path is written; on reading, the field's type finds the component on it
      // again.
      return writeObject(c ? c->gameObject() : nullptr);
    }
    case FieldKind::Asset: {
      const Asset* a = t.getAsset(at);
      return a ? Json(a->name) : Json(nullptr);
    }
    case FieldKind::List: {
      Json a = Json::array();
      void* list = const_cast<void*>(at);   // elements are only read
      for (size_t i = 0, n = t.size(at); i < n; ++i) a.push_back(writeValue(*t.element, t.at(list, i)));
      return a;
    }
    case FieldKind::Record: {
      const RecordInfo* info = findRecord(t.type);
      if (!info) return nullptr;
      Json o = Json::object();
      // Every field is written, including those still at their defaults.
      for (const FieldInfo& f : info->fields) o[f.name] = writeField(f, at);
      return o;
    }
    case FieldKind::Custom: {
      auto it = customCodecs().find(t.type);
      return it == customCodecs().end() ? Json(nullptr) : it->second.write(at);
    }
  }
  return nullptr;
}

bool readField(const FieldInfo& f, void* record, const Json& j, LoadContext& ctx) {
  // Held until the value has been read, so that faults reported deeper down are placed under this
  // field.
  auto scope = ctx.field(f.name);
  return readValue(*f.type, f.locate(record), j, ctx);
}
bool readField(const FieldInfo& f, Component* owner, const Json& j, LoadContext& ctx) {
  // The cast selects the overload above; without it this function would call itself without end.
  return readField(f, static_cast<void*>(owner), j, ctx);
}
// locate takes a mutable pointer, but writeValue only reads through the address it returns.
Json writeField(const FieldInfo& f, const void* record) { return writeValue(*f.type, f.locate(const_cast<void*>(record))); }
Json writeField(const FieldInfo& f, const Component* owner) {
  return writeField(f, static_cast<const void*>(owner));
}

}  // namespace bz
