#pragma once
// Field and operation registry: one registration per component type serves the scene
// loader, UI bindings, animation events, timed calls by name, the validator and the dump.
//
//   // door_rotation_lite.cpp
//   BZ_COMPONENT(DoorRotationLite) {
//     t.field("InitialAngle", &DoorRotationLite::InitialAngle);
//     t.field("Side", &DoorRotationLite::Side);            // enum registered with BZ_ENUM
//     t.field("Door", &DoorRotationLite::Door);            // GameObject*, Transform*, Component* or asset*
//     t.op("OpenDoor", &DoorRotationLite::OpenDoor);       // void(), void(int|float|bool|string|GameObject*)
//     t.op("Move", &DoorRotationLite::Move);               // returning bz::Routine: starts it
//   }
//   BZ_ENUM(Side, {{"Left", Side::Left}, {"Right", Side::Right}});
//   BZ_RECORD(Level_Data) { t.field("LevelObject", &Level_Data::LevelObject); }
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/core/value.h"
#include "platform/core/assets.h"
#include "platform/data/load_context.h"

namespace bz {

using Json = nlohmann::json;

// ---- codecs: how a field type reads from and writes to scene data --------------------------
template <class T, class Enable = void> struct Codec;

struct EnumInfo {
  std::string typeName;
  std::vector<std::pair<std::string, int>> values;
  const std::string* nameOf(int v) const;
  bool valueOf(std::string_view name, int& out) const;
};
void registerEnum(std::type_index t, EnumInfo info);
const EnumInfo* findEnum(std::type_index t);

struct FieldInfo {
  std::string name;
  std::string typeName;
  std::function<bool(void* obj, const Json& j, LoadContext& ctx)> read;
  std::function<Json(const void* obj)> write;
};

struct RecordInfo {
  std::string name;
  std::vector<FieldInfo> fields;
  const FieldInfo* field(std::string_view n) const;
};
void registerRecord(std::type_index t, std::unique_ptr<RecordInfo> info);
const RecordInfo* findRecord(std::type_index t);
// Reads/writes every registered field of a record object.
bool readRecord(const RecordInfo& info, void* obj, const Json& j, LoadContext& ctx);
Json writeRecord(const RecordInfo& info, const void* obj);

template <class T> struct IsVector : std::false_type {};
template <class T, class A> struct IsVector<std::vector<T, A>> : std::true_type {};

template <> struct Codec<bool> {
  static bool read(const Json& j, bool& v, LoadContext& ctx) {
    if (j.is_boolean()) { v = j.get<bool>(); return true; }
    if (j.is_number_integer()) { v = j.get<int>() != 0; return true; }
    return ctx.fault("expected a bool");
  }
  static Json write(const bool& v) { return v; }
  static const char* name() { return "bool"; }
};
template <class T> struct Codec<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> {
  static bool read(const Json& j, T& v, LoadContext& ctx) {
    if (!j.is_number()) return ctx.fault("expected a number");
    if constexpr (std::is_integral_v<T>) {
      if (!j.is_number_integer()) return ctx.fault("expected an integer");
      const bool fits = j.is_number_unsigned()
                            ? j.get<uint64_t>() <= uint64_t(std::numeric_limits<T>::max())
                            : j.get<int64_t>() >= int64_t(std::numeric_limits<T>::min()) &&
                                  (std::is_unsigned_v<T> ? j.get<int64_t>() >= 0 : j.get<int64_t>() <= int64_t(std::numeric_limits<T>::max()));
      if (!fits) return ctx.fault("number out of range");
    } else {
      const double d = j.get<double>();
      if (!std::isfinite(d) || std::abs(d) > double(std::numeric_limits<T>::max())) return ctx.fault("number out of range");
    }
    v = j.get<T>();
    return true;
  }
  static Json write(const T& v) { return v; }
  static const char* name() { return std::is_integral_v<T> ? "int" : "float"; }
};
template <> struct Codec<std::string> {
  static bool read(const Json& j, std::string& v, LoadContext& ctx) {
    if (!j.is_string()) return ctx.fault("expected a string");
    v = j.get<std::string>();
    return true;
  }
  static Json write(const std::string& v) { return v; }
  static const char* name() { return "string"; }
};
bool readFloats(const Json& j, float* out, int n, LoadContext& ctx);
template <> struct Codec<Vec2> {
  static bool read(const Json& j, Vec2& v, LoadContext& ctx) { return readFloats(j, &v.x, 2, ctx); }
  static Json write(const Vec2& v) { return Json::array({v.x, v.y}); }
  static const char* name() { return "vec2"; }
};
template <> struct Codec<Vec3> {
  static bool read(const Json& j, Vec3& v, LoadContext& ctx) { return readFloats(j, &v.x, 3, ctx); }
  static Json write(const Vec3& v) { return Json::array({v.x, v.y, v.z}); }
  static const char* name() { return "vec3"; }
};
template <> struct Codec<Vec4> {
  static bool read(const Json& j, Vec4& v, LoadContext& ctx) { return readFloats(j, &v.x, 4, ctx); }
  static Json write(const Vec4& v) { return Json::array({v.x, v.y, v.z, v.w}); }
  static const char* name() { return "vec4"; }
};
// Rotations are written as Euler degrees [x, y, z].
template <> struct Codec<Quat> {
  static bool read(const Json& j, Quat& v, LoadContext& ctx) {
    Vec3 e;
    if (!readFloats(j, &e.x, 3, ctx)) return false;
    v = quatFromEuler(e);
    return true;
  }
  static Json write(const Quat& v) { return Codec<Vec3>::write(eulerFromQuat(v)); }
  static const char* name() { return "rotation"; }
};
// Colours: [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
template <> struct Codec<Color> {
  static bool read(const Json& j, Color& v, LoadContext& ctx);
  static Json write(const Color& v) { return Json::array({v.r, v.g, v.b, v.a}); }
  static const char* name() { return "color"; }
};
template <class E> struct Codec<E, std::enable_if_t<std::is_enum_v<E>>> {
  static bool read(const Json& j, E& v, LoadContext& ctx) {
    const EnumInfo* info = findEnum(typeid(E));
    if (j.is_number_integer()) { v = static_cast<E>(j.get<int>()); return true; }
    if (j.is_string() && info) {
      int x;
      if (info->valueOf(j.get<std::string>(), x)) { v = static_cast<E>(x); return true; }
      return ctx.fault("unknown value \"" + j.get<std::string>() + "\" of " + info->typeName);
    }
    return ctx.fault("expected an enum name or number");
  }
  static Json write(const E& v) {
    const EnumInfo* info = findEnum(typeid(E));
    if (info) if (auto* n = info->nameOf(static_cast<int>(v))) return *n;
    return static_cast<int>(v);
  }
  static const char* name() { return "enum"; }
};
// Object references: a scene path ("House/Hall/MainDoor"); null or "" for none.
template <> struct Codec<GameObject*> {
  static bool read(const Json& j, GameObject*& v, LoadContext& ctx) {
    if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) { v = nullptr; return true; }
    if (!j.is_string()) return ctx.fault("expected an object path");
    v = ctx.resolveObject(j.get<std::string>());
    return v != nullptr || ctx.fault("no object at \"" + j.get<std::string>() + "\"");
  }
  static Json write(GameObject* const& v);
  static const char* name() { return "object"; }
};
template <> struct Codec<Transform*> {
  static bool read(const Json& j, Transform*& v, LoadContext& ctx) {
    GameObject* o = nullptr;
    if (!Codec<GameObject*>::read(j, o, ctx)) return false;
    v = o ? &o->transform() : nullptr;
    return true;
  }
  static Json write(Transform* const& v) { return Codec<GameObject*>::write(v ? v->gameObject() : nullptr); }
  static const char* name() { return "transform"; }
};
// Component references: the path of the object that carries the component
// ("Player" or "Player#PlayerHealthScript" to be explicit).
template <class C> struct Codec<C*, std::enable_if_t<std::is_base_of_v<Component, C>>> {
  static bool read(const Json& j, C*& v, LoadContext& ctx) {
    if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) { v = nullptr; return true; }
    if (!j.is_string()) return ctx.fault("expected an object path");
    std::string p = j.get<std::string>();
    if (auto hash = p.find('#'); hash != std::string::npos) p.resize(hash);
    GameObject* o = ctx.resolveObject(p);
    if (!o) return ctx.fault("no object at \"" + p + "\"");
    v = o->getComponent<C>();
    return v != nullptr || ctx.fault("object \"" + p + "\" has no such component");
  }
  static Json write(C* const& v) { return Codec<GameObject*>::write(v ? v->gameObject() : nullptr); }
  static const char* name() { return "component"; }
};
// Asset references by name (clips, materials, pictures, templates, fonts).
template <class A> struct Codec<A*, std::enable_if_t<std::is_base_of_v<Asset, A>>> {
  static bool read(const Json& j, A*& v, LoadContext& ctx) {
    if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) { v = nullptr; return true; }
    if (!j.is_string()) return ctx.fault("expected an asset name");
    v = Assets::find<A>(j.get<std::string>());
    return v != nullptr || ctx.fault("no " + std::string(A::kAssetKind) + " asset \"" + j.get<std::string>() + "\"");
  }
  static Json write(A* const& v) { return v ? Json(v->name) : Json(nullptr); }
  static const char* name() { return A::kAssetKind; }
};
template <class T> struct Codec<std::vector<T>> {
  static bool read(const Json& j, std::vector<T>& v, LoadContext& ctx) {
    if (!j.is_array()) return ctx.fault("expected a list");
    v.clear();
    v.resize(j.size());
    bool ok = true;
    for (size_t i = 0; i < j.size(); ++i) {
      auto scope = ctx.index(i);
      ok = Codec<T>::read(j[i], v[i], ctx) && ok;
    }
    return ok;
  }
  static Json write(const std::vector<T>& v) {
    Json a = Json::array();
    for (const auto& x : v) a.push_back(Codec<T>::write(x));
    return a;
  }
  static const char* name() { return "list"; }
};
// Nested records registered with BZ_RECORD.
template <class R> struct Codec<R, std::enable_if_t<std::is_class_v<R> && !IsVector<R>::value && !std::is_same_v<R, std::string> &&
                                                  !std::is_same_v<R, Color> && !std::is_same_v<R, Vec2> &&
                                                  !std::is_same_v<R, Vec3> && !std::is_same_v<R, Vec4> &&
                                                  !std::is_same_v<R, Quat> && !std::is_same_v<R, Value>>> {
  static bool read(const Json& j, R& v, LoadContext& ctx) {
    const RecordInfo* info = findRecord(typeid(R));
    if (!info) return ctx.fault("record type is not registered");
    return readRecord(*info, &v, j, ctx);
  }
  static Json write(const R& v) {
    const RecordInfo* info = findRecord(typeid(R));
    return info ? writeRecord(*info, &v) : Json(nullptr);
  }
  static const char* name() { return "record"; }
};
// A single operation argument.
template <> struct Codec<Value> {
  static bool read(const Json& j, Value& v, LoadContext& ctx);
  static Json write(const Value& v);
  static const char* name() { return "value"; }
};

// ---- operations callable by name -----------------------------------------------------------
enum class ArgKind { None, Int, Float, Bool, String, Object };
struct OpInfo {
  std::string name;
  ArgKind arg = ArgKind::None;
  bool isRoutine = false;
  // Runs the operation; for routines, starts it. False when the argument does not fit.
  std::function<bool(Component* c, const Value& arg)> call;
};
// Converts a Value to the kind an operation takes (int<->float, "" for none); false if impossible.
bool coerceValue(const Value& in, ArgKind kind, Value& out);
const char* argKindName(ArgKind k);

// ---- component types -----------------------------------------------------------------------
class TypeInfo {
 public:
  std::string name;
  std::type_index type = typeid(void);
  std::function<std::unique_ptr<Component>()> create;
  std::vector<FieldInfo> fields;
  std::map<std::string, OpInfo, std::less<>> ops;
  const TypeInfo* base = nullptr;   // fields and ops of a registered base are inherited
  // Which per-frame callbacks the class overrides; the World only calls those.
  bool hasFixedUpdate = true, hasUpdate = true, hasLateUpdate = true;

  const FieldInfo* field(std::string_view n) const;
  const OpInfo* op(std::string_view n) const;
  std::vector<const FieldInfo*> allFields() const;
};

class TypeRegistry {
 public:
  static TypeRegistry& get();
  TypeInfo& add(std::string name, std::type_index type, std::function<std::unique_ptr<Component>()> create);
  const TypeInfo* find(std::string_view name) const;
  const TypeInfo* find(std::type_index type) const;
  const std::vector<std::unique_ptr<TypeInfo>>& all() const { return types_; }
  // Resolves base links after static registration (called once by the World).
  void link();
 private:
  std::vector<std::unique_ptr<TypeInfo>> types_;
  std::map<std::string, TypeInfo*, std::less<>> byName_;
  std::map<std::type_index, TypeInfo*> byType_;
  std::vector<std::pair<TypeInfo*, std::type_index>> pendingBases_;
  friend class TypeBuilderBase;
 public:
  void setBase(TypeInfo* t, std::type_index base) { pendingBases_.push_back({t, base}); }
};

template <class Owner> FieldInfo makeField(std::string name, auto Owner::*member) {
  using F = std::remove_cvref_t<decltype(std::declval<Owner&>().*member)>;
  FieldInfo f;
  f.name = std::move(name);
  f.typeName = Codec<F>::name();
  f.read = [member, n = f.name](void* obj, const Json& j, LoadContext& ctx) {
    auto scope = ctx.field(n);
    return Codec<F>::read(j, static_cast<Owner*>(obj)->*member, ctx);
  };
  f.write = [member](const void* obj) { return Codec<F>::write(static_cast<const Owner*>(obj)->*member); };
  return f;
}

template <class T> class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}
  template <class M> TypeBuilder& field(std::string name, M T::*member) {
    info_.fields.push_back(makeField<T>(std::move(name), member));
    return *this;
  }
  // Fields and operations of a registered base component class are inherited.
  template <class B> TypeBuilder& base() {
    TypeRegistry::get().setBase(&info_, typeid(B));
    return *this;
  }
  template <class R> TypeBuilder& op(std::string name, R (T::*fn)()) { return add0<R>(std::move(name), fn); }
  template <class R, class A> TypeBuilder& op(std::string name, R (T::*fn)(A)) {
    using P = std::remove_cvref_t<A>;
    OpInfo o;
    o.name = name;
    o.isRoutine = std::is_same_v<R, Routine>;
    if constexpr (std::is_same_v<P, int>) o.arg = ArgKind::Int;
    else if constexpr (std::is_same_v<P, float>) o.arg = ArgKind::Float;
    else if constexpr (std::is_same_v<P, bool>) o.arg = ArgKind::Bool;
    else if constexpr (std::is_same_v<P, std::string>) o.arg = ArgKind::String;
    else if constexpr (std::is_same_v<P, GameObject*>) o.arg = ArgKind::Object;
    else static_assert(sizeof(P) == 0, "operation argument must be int, float, bool, std::string or GameObject*");
    ArgKind kind = o.arg;
    o.call = [fn, kind](Component* c, const Value& in) {
      Value v;
      if (!coerceValue(in, kind, v)) return false;
      T* self = static_cast<T*>(c);
      if constexpr (std::is_same_v<R, Routine>) c->startCoroutine((self->*fn)(std::get<P>(v)));
      else (self->*fn)(std::get<P>(v));
      return true;
    };
    info_.ops[name] = std::move(o);
    return *this;
  }
 private:
  template <class R> TypeBuilder& add0(std::string name, R (T::*fn)()) {
    OpInfo o;
    o.name = name;
    o.isRoutine = std::is_same_v<R, Routine>;
    o.call = [fn](Component* c, const Value&) {
      T* self = static_cast<T*>(c);
      if constexpr (std::is_same_v<R, Routine>) c->startCoroutine((self->*fn)());
      else (self->*fn)();
      return true;
    };
    info_.ops[name] = std::move(o);
    return *this;
  }
  TypeInfo& info_;
};

template <class R> class RecordBuilder {
 public:
  explicit RecordBuilder(RecordInfo& info) : info_(info) {}
  template <class M> RecordBuilder& field(std::string name, M R::*member) {
    info_.fields.push_back(makeField<R>(std::move(name), member));
    return *this;
  }
 private:
  RecordInfo& info_;
};

template <class T> struct ComponentRegistrar {
  ComponentRegistrar(const char* name, void (*fill)(TypeBuilder<T>&)) {
    TypeInfo& info = TypeRegistry::get().add(name, typeid(T), [] { return std::unique_ptr<Component>(new T()); });
    // An inherited callback has Component's member-pointer type; an override has a derived one.
    info.hasFixedUpdate = !std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>;
    info.hasUpdate = !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
    info.hasLateUpdate = !std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
    TypeBuilder<T> b(info);
    fill(b);
  }
};
template <class R> struct RecordRegistrar {
  RecordRegistrar(const char* name, void (*fill)(RecordBuilder<R>&)) {
    auto info = std::make_unique<RecordInfo>();
    info->name = name;
    RecordBuilder<R> b(*info);
    fill(b);
    registerRecord(typeid(R), std::move(info));
  }
};
struct EnumRegistrar {
  template <class E> EnumRegistrar(E*, const char* name, std::initializer_list<std::pair<const char*, E>> values) {
    EnumInfo info;
    info.typeName = name;
    for (auto& [n, v] : values) info.values.push_back({n, static_cast<int>(v)});
    registerEnum(typeid(E), std::move(info));
  }
};

#define BZ_CAT2(a, b) a##b
#define BZ_CAT(a, b) BZ_CAT2(a, b)
// Registers component type T (by its C++ name) and opens the body that lists its fields/ops.
#define BZ_COMPONENT_NAMED(T, NAME)                                                         \
  static void BZ_CAT(bz_fill_, __LINE__)(::bz::TypeBuilder<T> & t);                        \
  static ::bz::ComponentRegistrar<T> BZ_CAT(bz_reg_, __LINE__)(NAME, &BZ_CAT(bz_fill_, __LINE__)); \
  static void BZ_CAT(bz_fill_, __LINE__)([[maybe_unused]] ::bz::TypeBuilder<T> & t)
#define BZ_COMPONENT(T) BZ_COMPONENT_NAMED(T, #T)
#define BZ_RECORD(R)                                                                        \
  static void BZ_CAT(bz_rfill_, __LINE__)(::bz::RecordBuilder<R> & t);                     \
  static ::bz::RecordRegistrar<R> BZ_CAT(bz_rreg_, __LINE__)(#R, &BZ_CAT(bz_rfill_, __LINE__)); \
  static void BZ_CAT(bz_rfill_, __LINE__)([[maybe_unused]] ::bz::RecordBuilder<R> & t)
#define BZ_ENUM(E, ...) \
  static ::bz::EnumRegistrar BZ_CAT(bz_ereg_, __LINE__)(static_cast<E*>(nullptr), #E, std::initializer_list<std::pair<const char*, E>> __VA_ARGS__)

// Calls `Type.Op` (or just `Op`, first component that has it) on an object; logs and
// returns false when there is no such operation or the argument does not fit.
bool callOperation(GameObject* target, std::string_view componentDotOp, const Value& arg);

}  // namespace bz
