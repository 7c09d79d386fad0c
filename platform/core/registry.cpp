/*
 * Holds the process-wide tables that describe enums, records and component types, and uses them to
 * reach fields and run operations by name. Registration fills the tables and queues base types;
 * link() then turns that queue into base pointers. Field and operation lookups walk those
 * pointers, so inherited members are found only after linking. callOperation splits a "Type.Op"
 * spec, picks a component of the target and passes the argument to the stored call, which converts
 * it through coerceValue.
 */
#include "platform/core/registry.h"

#include "platform/core/log.h"
#include "platform/core/world.h"

namespace bz {

namespace {
// A function-local static is built on first use, so registrars running during static
// initialisation in other source files can't reach the map before it exists.
std::map<std::type_index, EnumInfo>& enums() {
  static std::map<std::type_index, EnumInfo> m;
  return m;
}
std::map<std::type_index, std::unique_ptr<RecordInfo>>& records() {
  static std::map<std::type_index, std::unique_ptr<RecordInfo>> m;
  return m;
}
}  // namespace

const std::string* EnumInfo::nameOf(int64_t v) const {
  for (auto& [n, x] : values)
    if (x == v) return &n;
  return nullptr;
}
bool EnumInfo::valueOf(std::string_view name, int64_t& out) const {
  for (auto& [n, x] : values)
    if (n == name) { out = x; return true; }
  return false;
}
void registerEnum(std::type_index t, EnumInfo info) { enums()[t] = std::move(info); }
const EnumInfo* findEnum(std::type_index t) {
  auto it = enums().find(t);
  return it == enums().end() ? nullptr : &it->second;
}

const FieldInfo* RecordInfo::field(std::string_view n) const {
  for (auto& f : fields)
    if (f.name == n) return &f;
  return nullptr;
}
// Registering a type again destroys its earlier RecordInfo, so a pointer from findRecord holds
// only until then.
void registerRecord(std::type_index t, std::unique_ptr<RecordInfo> info) { records()[t] = std::move(info); }
const RecordInfo* findRecord(std::type_index t) {
  auto it = records().find(t);
  return it == records().end() ? nullptr : it->second.get();
}

const char* argKindName(ArgKind k) {
  switch (k) {
    case ArgKind::None: return "no argument";
    case ArgKind::Int: return "an int";
    case ArgKind::Float: return "a float";
    case ArgKind::Bool: return "a bool";
    case ArgKind::String: return "a string";
    case ArgKind::Object: return "an object";
  }
  return "?";
}

// Writes out only on success, in exactly the alternative that kind names, because callers read it
// back with std::get. An empty Value becomes the kind's zero value instead of failing.
bool coerceValue(const Value& in, ArgKind kind, Value& out) {
  switch (kind) {
    case ArgKind::None: out = std::monostate{}; return true;
    case ArgKind::Int:
      if (auto* i = std::get_if<int>(&in)) { out = *i; return true; }
      // The cast drops the fraction: 2.9 gives 2 and -2.9 gives -2.
      if (auto* f = std::get_if<float>(&in)) { out = int(*f); return true; }
      if (auto* b = std::get_if<bool>(&in)) { out = int(*b); return true; }
      if (std::holds_alternative<std::monostate>(in)) { out = 0; return true; }
      return false;
    case ArgKind::Float:
      if (auto* f = std::get_if<float>(&in)) { out = *f; return true; }
      if (auto* i = std::get_if<int>(&in)) { out = float(*i); return true; }
      if (std::holds_alternative<std::monostate>(in)) { out = 0.0f; return true; }
      return false;
    case ArgKind::Bool:
      if (auto* b = std::get_if<bool>(&in)) { out = *b; return true; }
      if (auto* i = std::get_if<int>(&in)) { out = *i != 0; return true; }
      if (std::holds_alternative<std::monostate>(in)) { out = false; return true; }
      return false;
    case ArgKind::String:
      if (auto* s = std::get_if<std::string>(&in)) { out = *s; return true; }
      if (std::holds_alternative<std::monostate>(in)) { out = std::string(); return true; }
      return false;
    case ArgKind::Object:
      if (auto* o = std::get_if<GameObject*>(&in)) { out = *o; return true; }
      // A string is taken as an object path, and the conversion succeeds whatever the lookup
      // returns.
      if (auto* s = std::get_if<std::string>(&in)) { out = World::get().findByPath(*s); return true; }
      if (std::holds_alternative<std::monostate>(in)) { out = static_cast<GameObject*>(nullptr); return true; }
      return false;
  }
  return false;
}

// ---- types ---------------------------------------------------------------------------------------
const FieldInfo* TypeInfo::field(std::string_view n) const {
  // Goes from the most derived type upwards, so a field hides a base field of the same name.
  for (const TypeInfo* t = this; t; t = t->base)
    for (auto& f : t->fields)
      if (f.name == n) return &f;
  return nullptr;
}
const OpInfo* TypeInfo::op(std::string_view n) const {
  for (const TypeInfo* t = this; t; t = t->base) {
    auto it = t->ops.find(n);
    if (it != t->ops.end()) return &it->second;
  }
  return nullptr;
}
std::vector<const FieldInfo*> TypeInfo::allFields() const {
  std::vector<const TypeInfo*> chain;
  // Inserting at the front puts the root type first, so inherited fields come before a type's own.
  // Unlike field(), this lists a hidden base field too.
  for (const TypeInfo* t = this; t; t = t->base) chain.insert(chain.begin(), t);
  std::vector<const FieldInfo*> out;
  for (const TypeInfo* t : chain)
    for (auto& f : t->fields) out.push_back(&f);
  return out;
}

TypeRegistry& TypeRegistry::get() {
  static TypeRegistry r;
  return r;
}

TypeInfo& TypeRegistry::add(std::string name, std::type_index type, std::function<std::unique_ptr<Component>()> create) {
  auto t = std::make_unique<TypeInfo>();
  t->name = std::move(name);
  t->type = type;
  t->create = std::move(create);
  // The TypeInfo lives on the heap, so this pointer and the returned reference stay valid while
  // types_ grows.
  TypeInfo* raw = t.get();
  types_.push_back(std::move(t));
  // A repeated name or type redirects the lookups to the newest entry, while types_ keeps both.
  byName_[raw->name] = raw;
  byType_[type] = raw;
  return *raw;
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second;
}
const TypeInfo* TypeRegistry::find(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

void TypeRegistry::link() {
  for (auto& [t, base] : pendingBases_) {
    auto it = byType_.find(base);
    // A base that was never registered, or that resolves to the type itself, leaves the base
    // pointer unchanged. A self link would make the base walks endless.
    if (it != byType_.end() && it->second != t) t->base = it->second;
  }
  pendingBases_.clear();
}

const TypeInfo* findTypeInfo(std::type_index type) { return TypeRegistry::get().find(type); }

// Follows the same matching order as callOperation, so the two must be changed together.
const OpInfo* findOperation(GameObject* target, std::string_view spec) {
  if (!target) return nullptr;
  // Splits at the last dot: "Door.Open" gives type "Door" and operation "Open", while "Open" alone
  // leaves the type name empty.
  const size_t dot = spec.rfind('.');
  const std::string_view typeName = dot == std::string_view::npos ? std::string_view{} : spec.substr(0, dot);
  const std::string_view opName = dot == std::string_view::npos ? spec : spec.substr(dot + 1);
  if (typeName == "GameObject" && opName == "SetActive") {
    // This description carries no call function, because callOperation handles SetActive itself;
    // use it only to inspect the argument kind.
    static const OpInfo setActive = [] {
      OpInfo o;
      o.name = "SetActive";
      o.arg = ArgKind::Bool;
      return o;
    }();
    return &setActive;
  }
  for (auto& c : target->components()) {
    const TypeInfo* t = c->typeInfo();
    if (!t) continue;
    // An empty type name matches any registered component; otherwise the component's own type or
    // one of its bases must carry the name.
    bool typeMatch = typeName.empty();
    for (const TypeInfo* x = t; x && !typeMatch; x = x->base) typeMatch = x->name == typeName;
    if (!typeMatch) continue;
    if (const OpInfo* op = t->op(opName)) return op;
  }
  return nullptr;
}

bool callOperation(GameObject* target, std::string_view spec, const Value& arg) {
  if (!target) {
    logError("operation \"" + std::string(spec) + "\" called on no object");
    return false;
  }
  const size_t dot = spec.rfind('.');
  const std::string_view typeName = dot == std::string_view::npos ? std::string_view{} : spec.substr(0, dot);
  const std::string_view opName = dot == std::string_view::npos ? spec : spec.substr(dot + 1);
  // Buttons show and hide panels directly: "GameObject.SetActive" with a bool argument.
  if (typeName == "GameObject" && opName == "SetActive") {
    Value v;
    // An empty argument converts to false, so calling this without a value deactivates the object.
    if (!coerceValue(arg, ArgKind::Bool, v)) {
      logError("\"GameObject.SetActive\" on " + target->path() + " needs a bool argument");
      return false;
    }
    target->setActive(std::get<bool>(v));
    return true;
  }
  for (auto& c : target->components()) {
    const TypeInfo* t = c->typeInfo();
    if (!t) continue;
    bool typeMatch = typeName.empty();
    for (const TypeInfo* x = t; x && !typeMatch; x = x->base) typeMatch = x->name == typeName;
    if (!typeMatch) continue;
    // The first matching component that has the operation decides the result: if its argument
    // conversion fails, later components are not tried. A matching component without the operation
    // is passed over.
    if (t->op(opName)) return c->call(opName, arg);
  }
  logError("no operation \"" + std::string(spec) + "\" on " + target->path());
  return false;
}

}  // namespace bz
