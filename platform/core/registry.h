#pragma once
// The type registry: one registration per component type serves the scene loader, UI
// bindings, animation events, timed calls by name, the validator and the dump.
//
//   // DoorRotationLite.cpp
//   BZ_COMPONENT(DoorRotationLite) {
//     t.field("InitialAngle", &DoorRotationLite::InitialAngle);
//     t.field("Side", &DoorRotationLite::Side);            // enum registered with BZ_ENUM
//     t.field("Door", &DoorRotationLite::Door);            // GameObject*, Transform*, Component* or asset*
//     t.op("OpenDoor", &DoorRotationLite::OpenDoor);       // void(), void(int|float|bool|string|GameObject*)
//     t.op("Move", &DoorRotationLite::Move);               // returning bz::Routine: starts it
//   }
//   BZ_ENUM(Side, {{"Left", Side::Left}, {"Right", Side::Right}});
//   BZ_RECORD(Level_Data) { t.field("LevelObject", &Level_Data::LevelObject); }   // needs BZ_RECORD_TYPE
//
// A field is described by its FieldType: what kind of value it holds and how to reach it, so
// the JSON readers and writers (platform/data/field_json.h) can fill and show any registered
// field without this header, or any component, knowing JSON.
#include <concepts>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/core/assets.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/core/value.h"

namespace bz {

// ---- field types ---------------------------------------------------------------------------
enum class FieldKind : uint8_t {
  Bool, Int, Float, String, Vec2, Vec3, Vec4, Quat, Color, Value,
  Enum,        // an enum registered with BZ_ENUM: by name or registered number
  Object,      // GameObject*: an object path
  Transform,   // Transform*: the path of its object
  Component,   // a component pointer: the path of the object that carries it
  Asset,       // an asset pointer: the asset's name
  List,        // std::vector of any of these
  Record,      // a nested record registered with BZ_RECORD
  Custom,      // a type whose layer reads and writes its own scene form (see field_types::custom)
};

struct FieldType {
  FieldKind kind = FieldKind::Bool;
  const char* name = "";                 // shown by tools and in faults: "int", "vec3", "event" ...
  std::type_index type = typeid(void);   // enums, records, components and assets: their C++ type
  // Int and Enum: the stored integer widened to 64 bits, and the range the C++ type holds.
  int64_t minInt = 0;
  uint64_t maxInt = 0;
  int64_t (*getInt)(const void*) = nullptr;
  void (*setInt)(void*, int64_t) = nullptr;
  // Float: float or double, and the largest magnitude it holds.
  double maxFloat = 0;
  double (*getFloat)(const void*) = nullptr;
  void (*setFloat)(void*, double) = nullptr;
  // Component: the component of this type on an object, and the pointer the field holds.
  Component* (*findOn)(GameObject*) = nullptr;
  Component* (*getComponent)(const void*) = nullptr;
  void (*setComponent)(void*, Component*) = nullptr;
  // Asset: its kind ("clip"), the table lookup by name, and the pointer the field holds.
  const char* assetKind = nullptr;
  Asset* (*findAsset)(std::string_view) = nullptr;
  Asset* (*getAsset)(const void*) = nullptr;
  void (*setAsset)(void*, Asset*) = nullptr;
  // List: the element type; resize empties the list first, so every element starts default.
  const FieldType* element = nullptr;
  size_t (*size)(const void*) = nullptr;
  void (*resize)(void*, size_t) = nullptr;
  void* (*at)(void*, size_t) = nullptr;
};

// How a C++ type is described. Specialise it for a class whose scene form is one of the
// kinds above (the UI events are lists of bindings); a class that is neither a known type nor
// a record marked with BZ_RECORD_TYPE is refused at compile time.
template <class T, class Enable = void> struct FieldTypeOf {
  static_assert(sizeof(T) == 0,
                "not a field type: mark a record with BZ_RECORD_TYPE beside its declaration, or specialise FieldTypeOf");
};
// One description per type, built on first use.
template <class T> const FieldType& fieldType() {
  static const FieldType t = FieldTypeOf<T>::make();
  return t;
}

// A record type opts in with BZ_RECORD_TYPE(R) in its own namespace, beside its declaration;
// its fields are then registered once with BZ_RECORD(R) in a source file.
template <class T>
concept MarkedRecord = std::is_class_v<T> && requires(const T* p) {
  { bzIsRecord(p) } -> std::same_as<bool>;
};
#define BZ_RECORD_TYPE(R) [[maybe_unused]] inline constexpr bool bzIsRecord(const R*) { return true; }

namespace field_types {
template <FieldKind K> FieldType plain(const char* name) {
  FieldType t;
  t.kind = K;
  t.name = name;
  return t;
}
template <class I> FieldType integer(FieldKind kind, const char* name, std::type_index type) {
  using Stored = typename std::conditional_t<std::is_enum_v<I>, std::underlying_type<I>, std::type_identity<I>>::type;
  FieldType t;
  t.kind = kind;
  t.name = name;
  t.type = type;
  t.minInt = int64_t(std::numeric_limits<Stored>::min());
  t.maxInt = uint64_t(std::numeric_limits<Stored>::max());
  t.getInt = [](const void* p) { return int64_t(*static_cast<const I*>(p)); };
  t.setInt = [](void* p, int64_t v) { *static_cast<I*>(p) = static_cast<I>(static_cast<Stored>(v)); };
  return t;
}
template <class V> FieldType list(const char* name) {
  FieldType t;
  t.kind = FieldKind::List;
  t.name = name;
  t.element = &fieldType<typename V::value_type>();
  t.size = [](const void* p) { return static_cast<const V*>(p)->size(); };
  t.resize = [](void* p, size_t n) {
    auto* v = static_cast<V*>(p);
    v->clear();
    v->resize(n);
  };
  t.at = [](void* p, size_t i) -> void* { return &(*static_cast<V*>(p))[i]; };
  return t;
}
// A type with a scene form of its own: its layer registers the reader and writer with
// registerFieldCodec (platform/data/field_json.h), and FieldTypeOf<T> returns custom<T>(name).
template <class T> FieldType custom(const char* name) {
  FieldType t = plain<FieldKind::Custom>(name);
  t.type = typeid(T);
  return t;
}
// A class shown as one of its list members (`member` is e.g. &OpEvent::bindings).
template <auto Member, class Owner, class V> FieldType listMember(V Owner::*, const char* name) {
  FieldType t = list<V>(name);
  t.size = [](const void* p) { return (static_cast<const Owner*>(p)->*Member).size(); };
  t.resize = [](void* p, size_t n) {
    V& v = static_cast<Owner*>(p)->*Member;
    v.clear();
    v.resize(n);
  };
  t.at = [](void* p, size_t i) -> void* { return &(static_cast<Owner*>(p)->*Member)[i]; };
  return t;
}
}  // namespace field_types

template <> struct FieldTypeOf<bool> { static FieldType make() { return field_types::plain<FieldKind::Bool>("bool"); } };
template <> struct FieldTypeOf<std::string> { static FieldType make() { return field_types::plain<FieldKind::String>("string"); } };
template <> struct FieldTypeOf<Vec2> { static FieldType make() { return field_types::plain<FieldKind::Vec2>("vec2"); } };
template <> struct FieldTypeOf<Vec3> { static FieldType make() { return field_types::plain<FieldKind::Vec3>("vec3"); } };
template <> struct FieldTypeOf<Vec4> { static FieldType make() { return field_types::plain<FieldKind::Vec4>("vec4"); } };
// Rotations are written as Euler degrees [x, y, z].
template <> struct FieldTypeOf<Quat> { static FieldType make() { return field_types::plain<FieldKind::Quat>("rotation"); } };
// Colours: [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
template <> struct FieldTypeOf<Color> { static FieldType make() { return field_types::plain<FieldKind::Color>("color"); } };
// A single operation argument.
template <> struct FieldTypeOf<Value> { static FieldType make() { return field_types::plain<FieldKind::Value>("value"); } };
// Object references: a scene path ("House/Hall/MainDoor"); null or "" for none.
template <> struct FieldTypeOf<GameObject*> { static FieldType make() { return field_types::plain<FieldKind::Object>("object"); } };
template <> struct FieldTypeOf<Transform*> { static FieldType make() { return field_types::plain<FieldKind::Transform>("transform"); } };

template <class I> struct FieldTypeOf<I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>>> {
  static FieldType make() { return field_types::integer<I>(FieldKind::Int, "int", typeid(I)); }
};
template <class F> struct FieldTypeOf<F, std::enable_if_t<std::is_floating_point_v<F>>> {
  static FieldType make() {
    FieldType t = field_types::plain<FieldKind::Float>("float");
    t.maxFloat = double(std::numeric_limits<F>::max());
    t.getFloat = [](const void* p) { return double(*static_cast<const F*>(p)); };
    t.setFloat = [](void* p, double v) { *static_cast<F*>(p) = F(v); };
    return t;
  }
};
template <class E> struct FieldTypeOf<E, std::enable_if_t<std::is_enum_v<E>>> {
  static FieldType make() { return field_types::integer<E>(FieldKind::Enum, "enum", typeid(E)); }
};
// Component references: the path of the object that carries the component
// ("Player", or "Player#PlayerHealthScript" to be explicit).
template <class C> struct FieldTypeOf<C*, std::enable_if_t<std::is_base_of_v<Component, C>>> {
  static FieldType make() {
    FieldType t = field_types::plain<FieldKind::Component>("component");
    t.type = typeid(C);
    t.findOn = [](GameObject* o) -> Component* { return o->getComponent<C>(); };
    t.getComponent = [](const void* p) -> Component* { return *static_cast<C* const*>(p); };
    t.setComponent = [](void* p, Component* c) { *static_cast<C**>(p) = static_cast<C*>(c); };
    return t;
  }
};
// Asset references by name (clips, materials, pictures, templates, fonts).
template <class A> struct FieldTypeOf<A*, std::enable_if_t<std::is_base_of_v<Asset, A>>> {
  static FieldType make() {
    FieldType t = field_types::plain<FieldKind::Asset>(A::kAssetKind);
    t.type = typeid(A);
    t.assetKind = A::kAssetKind;
    t.findAsset = [](std::string_view n) -> Asset* { return Assets::find<A>(n); };
    t.getAsset = [](const void* p) -> Asset* { return *static_cast<A* const*>(p); };
    t.setAsset = [](void* p, Asset* a) { *static_cast<A**>(p) = static_cast<A*>(a); };
    return t;
  }
};
template <class T, class Alloc> struct FieldTypeOf<std::vector<T, Alloc>> {
  static FieldType make() { return field_types::list<std::vector<T, Alloc>>("list"); }
};
template <MarkedRecord R> struct FieldTypeOf<R> {
  static FieldType make() {
    FieldType t = field_types::plain<FieldKind::Record>("record");
    t.type = typeid(R);
    return t;
  }
};

// ---- fields, enums and records -------------------------------------------------------------
struct FieldInfo {
  std::string name;
  const FieldType* type = nullptr;
  // The field inside its owner: a Component* for component types, the record for records.
  std::function<void*(void* owner)> locate;
};

struct EnumInfo {
  std::string typeName;
  std::vector<std::pair<std::string, int64_t>> values;
  bool sceneNames = false;   // value names are scene names (checked against the build list)
  const std::string* nameOf(int64_t v) const;
  bool valueOf(std::string_view name, int64_t& out) const;
};
void registerEnum(std::type_index t, EnumInfo info);
const EnumInfo* findEnum(std::type_index t);

class LoadContext;

struct RecordInfo {
  std::string name;
  std::vector<FieldInfo> fields;
  // Checks a record as a whole once its fields are read; reports faults through the context.
  std::function<void(const void*, LoadContext&)> check;
  const FieldInfo* field(std::string_view n) const;
};
void registerRecord(std::type_index t, std::unique_ptr<RecordInfo> info);
const RecordInfo* findRecord(std::type_index t);

// ---- operations callable by name -----------------------------------------------------------
enum class ArgKind { None, Int, Float, Bool, String, Object };
struct OpInfo {
  std::string name;
  ArgKind arg = ArgKind::None;
  bool isRoutine = false;
  bool sceneNameArg = false;   // the string argument names a scene (checked against the build list)
  // Runs the operation; for routines, starts it. False when the argument does not fit.
  std::function<bool(Component* c, const Value& arg)> call;
};
// Converts a Value to the kind an operation takes (int<->float, "" for none); false if impossible.
bool coerceValue(const Value& in, ArgKind kind, Value& out);
const char* argKindName(ArgKind k);
template <class P> constexpr ArgKind argKindOf() {
  if constexpr (std::is_same_v<P, int>) return ArgKind::Int;
  else if constexpr (std::is_same_v<P, float>) return ArgKind::Float;
  else if constexpr (std::is_same_v<P, bool>) return ArgKind::Bool;
  else if constexpr (std::is_same_v<P, std::string>) return ArgKind::String;
  else if constexpr (std::is_same_v<P, GameObject*>) return ArgKind::Object;
  else static_assert(sizeof(P) == 0, "operation argument must be int, float, bool, std::string or GameObject*");
}

// ---- component types -----------------------------------------------------------------------
class TypeInfo {
 public:
  std::string name;
  std::type_index type = typeid(void);
  std::function<std::unique_ptr<Component>()> create;
  std::vector<FieldInfo> fields;
  std::map<std::string, OpInfo, std::less<>> ops;
  const TypeInfo* base = nullptr;   // fields and ops of a registered base are inherited
  // Checks a loaded component's data as a whole (after its fields are read); reports faults
  // through the context.
  std::function<void(const Component*, LoadContext&)> check;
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
  // Base links are resolved after static registration (called once by the World).
  void setBase(TypeInfo* t, std::type_index base) { pendingBases_.push_back({t, base}); }
  void link();

 private:
  std::vector<std::unique_ptr<TypeInfo>> types_;
  std::map<std::string, TypeInfo*, std::less<>> byName_;
  std::map<std::type_index, TypeInfo*> byType_;
  std::vector<std::pair<TypeInfo*, std::type_index>> pendingBases_;
};

template <class T> class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}
  template <class M> TypeBuilder& field(std::string name, M T::*member) {
    info_.fields.push_back({std::move(name), &fieldType<std::remove_cv_t<M>>(),
                            [member](void* owner) -> void* { return &(static_cast<T*>(static_cast<Component*>(owner))->*member); }});
    return *this;
  }
  // A whole-component data check run after loading (a fault for content that is missing).
  template <class F> TypeBuilder& check(F fn) {
    info_.check = [fn](const Component* c, LoadContext& ctx) { fn(*static_cast<const T*>(c), ctx); };
    return *this;
  }
  // Marks an operation already added whose string argument is a scene name.
  TypeBuilder& sceneNameArg(const std::string& opName) {
    auto it = info_.ops.find(opName);
    if (it != info_.ops.end()) it->second.sceneNameArg = true;
    return *this;
  }
  // Fields and operations of a registered base component class are inherited.
  template <class B> TypeBuilder& base() {
    TypeRegistry::get().setBase(&info_, typeid(B));
    return *this;
  }
  template <class R> TypeBuilder& op(std::string name, R (T::*fn)()) {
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
  template <class R, class A> TypeBuilder& op(std::string name, R (T::*fn)(A)) {
    using P = std::remove_cvref_t<A>;
    OpInfo o;
    o.name = name;
    o.isRoutine = std::is_same_v<R, Routine>;
    o.arg = argKindOf<P>();
    o.call = [fn](Component* c, const Value& in) {
      Value v;
      if (!coerceValue(in, argKindOf<P>(), v)) return false;
      T* self = static_cast<T*>(c);
      if constexpr (std::is_same_v<R, Routine>) c->startCoroutine((self->*fn)(std::get<P>(v)));
      else (self->*fn)(std::get<P>(v));
      return true;
    };
    info_.ops[name] = std::move(o);
    return *this;
  }

 private:
  TypeInfo& info_;
};

template <class R> class RecordBuilder {
 public:
  explicit RecordBuilder(RecordInfo& info) : info_(info) {}
  template <class M> RecordBuilder& field(std::string name, M R::*member) {
    info_.fields.push_back({std::move(name), &fieldType<std::remove_cv_t<M>>(),
                            [member](void* owner) -> void* { return &(static_cast<R*>(owner)->*member); }});
    return *this;
  }
  // A whole-record data check run after its fields are read.
  template <class F> RecordBuilder& check(F fn) {
    info_.check = [fn](const void* r, LoadContext& ctx) { fn(*static_cast<const R*>(r), ctx); };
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
  static_assert(MarkedRecord<R>, "mark the record with BZ_RECORD_TYPE beside its declaration");
  RecordRegistrar(const char* name, void (*fill)(RecordBuilder<R>&)) {
    auto info = std::make_unique<RecordInfo>();
    info->name = name;
    RecordBuilder<R> b(*info);
    fill(b);
    registerRecord(typeid(R), std::move(info));
  }
};
struct EnumRegistrar {
  template <class E> EnumRegistrar(E*, const char* name, std::initializer_list<std::pair<const char*, E>> values,
                                   bool sceneNames = false) {
    EnumInfo info;
    info.typeName = name;
    info.sceneNames = sceneNames;
    for (auto& [n, v] : values) info.values.push_back({n, int64_t(v)});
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
// An enumeration whose value names are scene names: data naming a scene outside the build list is a fault.
#define BZ_SCENE_ENUM(E, ...)                                                                              \
  static ::bz::EnumRegistrar BZ_CAT(bz_ereg_, __LINE__)(static_cast<E*>(nullptr), #E,                     \
                                                        std::initializer_list<std::pair<const char*, E>> __VA_ARGS__, true)

// Calls `Type.Op` (or just `Op`, first component that has it) on an object; logs and
// returns false when there is no such operation or the argument does not fit.
bool callOperation(GameObject* target, std::string_view componentDotOp, const Value& arg);
// The operation such a call would reach, or nullptr (the built-in "GameObject.SetActive" included).
const OpInfo* findOperation(GameObject* target, std::string_view componentDotOp);

}  // namespace bz
