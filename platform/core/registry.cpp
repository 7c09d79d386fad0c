#include "platform/core/registry.h"

#include <cstdio>

#include "platform/core/log.h"
#include "platform/core/world.h"

namespace bz {

namespace {
std::map<std::type_index, EnumInfo>& enums() {
  static std::map<std::type_index, EnumInfo> m;
  return m;
}
std::map<std::type_index, std::unique_ptr<RecordInfo>>& records() {
  static std::map<std::type_index, std::unique_ptr<RecordInfo>> m;
  return m;
}
}  // namespace

const std::string* EnumInfo::nameOf(int v) const {
  for (auto& [n, x] : values)
    if (x == v) return &n;
  return nullptr;
}
bool EnumInfo::valueOf(std::string_view name, int& out) const {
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
void registerRecord(std::type_index t, std::unique_ptr<RecordInfo> info) { records()[t] = std::move(info); }
const RecordInfo* findRecord(std::type_index t) {
  auto it = records().find(t);
  return it == records().end() ? nullptr : it->second.get();
}

bool readRecord(const RecordInfo& info, void* obj, const Json& j, LoadContext& ctx) {
  if (!j.is_object()) return ctx.fault("expected an object for " + info.name);
  bool ok = true;
  for (auto it = j.begin(); it != j.end(); ++it) {
    const FieldInfo* f = info.field(it.key());
    if (!f) {
      auto scope = ctx.field(it.key());
      ok = ctx.fault("unknown field of " + info.name) && ok;
      continue;
    }
    ok = f->read(obj, it.value(), ctx) && ok;
  }
  return ok;
}

Json writeRecord(const RecordInfo& info, const void* obj) {
  Json o = Json::object();
  for (auto& f : info.fields) o[f.name] = f.write(obj);
  return o;
}

bool readFloats(const Json& j, float* out, int n, LoadContext& ctx) {
  if (!j.is_array() || int(j.size()) != n) return ctx.fault("expected " + std::to_string(n) + " numbers");
  for (int i = 0; i < n; ++i) {
    if (!j[size_t(i)].is_number()) return ctx.fault("expected " + std::to_string(n) + " numbers");
    out[i] = j[size_t(i)].get<float>();
  }
  return true;
}

bool Codec<Color>::read(const Json& j, Color& v, LoadContext& ctx) {
  if (j.is_string()) {
    const std::string s = j.get<std::string>();
    unsigned r = 0, g = 0, b = 0, a = 255;
    if ((s.size() == 7 && std::sscanf(s.c_str(), "#%02x%02x%02x", &r, &g, &b) == 3) ||
        (s.size() == 9 && std::sscanf(s.c_str(), "#%02x%02x%02x%02x", &r, &g, &b, &a) == 4)) {
      v = {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
      return true;
    }
    return ctx.fault("expected a colour \"#rrggbb\" or [r, g, b, a]");
  }
  if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
    float f[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < j.size(); ++i) {
      if (!j[i].is_number()) return ctx.fault("expected colour numbers");
      f[i] = j[i].get<float>();
    }
    v = {f[0], f[1], f[2], f[3]};
    return true;
  }
  return ctx.fault("expected a colour \"#rrggbb\" or [r, g, b, a]");
}

Json Codec<GameObject*>::write(GameObject* const& v) {
  if (!v) return nullptr;
  return v->path();
}

bool Codec<Value>::read(const Json& j, Value& v, LoadContext& ctx) {
  if (j.is_null()) { v = std::monostate{}; return true; }
  if (j.is_boolean()) { v = j.get<bool>(); return true; }
  if (j.is_number_integer()) { v = j.get<int>(); return true; }
  if (j.is_number()) { v = j.get<float>(); return true; }
  if (j.is_string()) { v = j.get<std::string>(); return true; }
  if (j.is_object() && j.contains("object")) {
    GameObject* o = nullptr;
    if (!Codec<GameObject*>::read(j["object"], o, ctx)) return false;
    v = o;
    return true;
  }
  return ctx.fault("expected an int, float, bool, string or {\"object\": PATH}");
}

Json Codec<Value>::write(const Value& v) {
  switch (v.index()) {
    case 1: return std::get<int>(v);
    case 2: return std::get<float>(v);
    case 3: return std::get<bool>(v);
    case 4: return std::get<std::string>(v);
    case 5: return Json{{"object", Codec<GameObject*>::write(std::get<GameObject*>(v))}};
    default: return nullptr;
  }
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

bool coerceValue(const Value& in, ArgKind kind, Value& out) {
  switch (kind) {
    case ArgKind::None: out = std::monostate{}; return true;
    case ArgKind::Int:
      if (auto* i = std::get_if<int>(&in)) { out = *i; return true; }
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
      if (auto* s = std::get_if<std::string>(&in)) { out = World::get().findByPath(*s); return true; }
      if (std::holds_alternative<std::monostate>(in)) { out = static_cast<GameObject*>(nullptr); return true; }
      return false;
  }
  return false;
}

// ---- types ---------------------------------------------------------------------------------------
const FieldInfo* TypeInfo::field(std::string_view n) const {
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
  TypeInfo* raw = t.get();
  types_.push_back(std::move(t));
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
    if (it != byType_.end() && it->second != t) t->base = it->second;
  }
  pendingBases_.clear();
}

const TypeInfo* findTypeInfo(std::type_index type) { return TypeRegistry::get().find(type); }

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
    if (t->op(opName)) return c->call(opName, arg);
  }
  logError("no operation \"" + std::string(spec) + "\" on " + target->path());
  return false;
}

}  // namespace bz
