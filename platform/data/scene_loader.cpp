/*
 * Builds object trees from scene and template JSON, and writes live objects back in the same form.
 * Loading takes two passes over one Builder: build() creates objects and components and queues
 * each component's JSON, then applyFields() reads the queued fields. A field may therefore refer
 * to an object that appears later in the data. The results are not awake; the caller hands them to
 * World::activateNew.
 */
#include "platform/data/scene_loader.h"

#include "platform/core/assets.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/data/field_json.h"
#include "platform/data/json_read.h"

namespace bz {

namespace {

// One component entry waiting for the second pass. `json` points into the scene document or a
// template's root, so that JSON must stay alive and unchanged until applyFields() has run.
// `prefabRoot` stays null until an enclosing template instance claims the entry.
struct PendingFields {
  Component* component;
  const Json* json;
  GameObject* prefabRoot;
  std::string objectPath;
  std::string prefabRootName;
};

struct Builder {
  LoadContext ctx;
  std::vector<PendingFields> pending;
  // Templates being expanded at this moment. The check in build() lets depths 0 to 8 through, so
  // nine can nest and the tenth is refused, which ends a template that includes itself.
  int prefabDepth = 0;

  static std::string childPath(GameObject* parent, const std::string& name) {
    return parent ? parent->path() + "/" + name : name;
  }

  // Only keys that are present are applied, so an entry with just "position" keeps its template's
  // rotation and scale. Rotation is given as Euler angles and stored as a quaternion.
  void applyTransform(GameObject* o, const Json& j) {
    auto read3 = [&](const char* key, auto apply) {
      if (!j.contains(key)) return;
      Vec3 v;
      auto scope = ctx.field(key);
      if (readFloats(j[key], &v.x, 3, ctx)) apply(v);
    };
    read3("position", [&](Vec3 v) { o->transform().setLocalPosition(v); });
    read3("rotation", [&](Vec3 v) { o->transform().setLocalRotation(quatFromEuler(v)); });
    read3("scale", [&](Vec3 v) { o->transform().setLocalScale(v); });
  }

  void applyHeader(GameObject* o, const Json& j) {
    if (j.contains("name")) {
      if (j["name"].is_string()) o->name = j["name"].get<std::string>();
      else { auto s = ctx.field("name"); ctx.fault("expected a string"); }
    }
    if (j.contains("tag")) {
      if (j["tag"].is_string()) o->tag = j["tag"].get<std::string>();
      else { auto s = ctx.field("tag"); ctx.fault("expected a string"); }
    }
    if (j.contains("layer")) {
      // Both number kinds occur: the parser stores non-negative integers as unsigned, while
      // serializeObject stores the int layer as signed.
      const Json& l = j["layer"];
      // Compared as 64-bit numbers: 4294967296 must not wrap to layer 0.
      const bool fits = l.is_number_integer() &&
                        (l.is_number_unsigned() ? l.get<uint64_t>() < 32 : l.get<int64_t>() >= 0 && l.get<int64_t>() < 32);
      if (fits) o->layer = int(l.get<int64_t>());
      else { auto s = ctx.field("layer"); ctx.fault("expected a layer number 0..31"); }
    }
    if (j.contains("active")) {
      if (j["active"].is_boolean()) o->setActiveFlagOnly(j["active"].get<bool>());
      else { auto s = ctx.field("active"); ctx.fault("expected a bool"); }
    }
    applyTransform(o, j);
  }

  void addComponents(GameObject* o, const Json& j, GameObject* prefabRoot) {
    if (!j.contains("components")) return;
    const Json& list = j["components"];
    if (!list.is_array()) { auto s = ctx.field("components"); ctx.fault("expected a list"); return; }
    for (size_t i = 0; i < list.size(); ++i) {
      const Json& cj = list[i];
      if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) {
        auto s = ctx.index(i);
        ctx.fault("component without a \"type\"");
        continue;
      }
      const std::string type = cj["type"].get<std::string>();
      const TypeInfo* info = TypeRegistry::get().find(type);
      if (!info) {
        ctx.component = type;
        ctx.fault("unknown component type");
        ctx.component.clear();
        continue;
      }
      Component* c = o->getComponent(type);
      // An existing component is reused only while merging and only if its type matches exactly.
      // Otherwise a new one is attached, so a plain object may list the same type twice and get
      // two.
      if (!c || c->typeInfo() != info || !merging) c = nullptr;
      if (!c) c = o->attach(info->create(), info);
      if (cj.contains("enabled")) {
        if (cj["enabled"].is_boolean()) c->setEnabledFlagOnly(cj["enabled"].get<bool>());
        else { ctx.component = type; auto s = ctx.field("enabled"); ctx.fault("expected a bool"); ctx.component.clear(); }
      }
      pending.push_back({c, &cj, prefabRoot, o->path(), std::string()});
    }
  }

  bool merging = false;

  // Returns nullptr only when `j` is not an object. A "prefab" entry is first built from its
  // template by recursion, then its own header, components and children are laid over the result.
  GameObject* build(const Json& j, GameObject* parent, GameObject* prefabRoot) {
    if (!j.is_object()) {
      ctx.fault("expected an object description");
      return nullptr;
    }
    const std::string savedPath = ctx.objectPath;
    GameObject* o = nullptr;
    if (j.contains("prefab")) {
      const Json& pj = j["prefab"];
      const Prefab* p = pj.is_string() ? Assets::find<Prefab>(pj.get<std::string>()) : nullptr;
      ctx.objectPath = childPath(parent, stringOr(j, "name", "?"));
      if (!p) {
        auto s = ctx.field("prefab");
        ctx.fault(pj.is_string() ? "no prefab \"" + pj.get<std::string>() + "\"" : "expected a prefab name");
      } else if (prefabDepth > 8) {
        ctx.fault("prefabs nest too deep (a cycle?)");
      } else {
        ++prefabDepth;
        const std::string savedFile = ctx.file;
        ctx.file = p->file;
        o = build(p->root(), parent, nullptr);
        ctx.file = savedFile;
        --prefabDepth;
        // Inner instances have claimed their entries by now, so each entry keeps its innermost
        // template. The subtree test leaves out unclaimed entries from the surrounding scene.
        // Components that this entry adds below are queued later and are not claimed here.
        if (o) {
          // The template's own references resolve inside the new instance.
          for (auto& pf : pending)
            if (pf.prefabRoot == nullptr && pf.component->gameObject()->transform().isChildOf(&o->transform())) {
              pf.prefabRoot = o;
              pf.prefabRootName = stringOr(p->root(), "name", "");
            }
        }
      }
    }
    // Reached also when the template is missing or nested too deep: a plain object takes its
    // place, so the entry's own components and children are still built.
    if (!o) {
      o = World::get().createDetached(stringOr(j, "name", "GameObject"));
      if (parent) o->transform().setParent(&parent->transform(), false);
    }
    ctx.objectPath = childPath(parent, stringOr(j, "name", o->name));
    applyHeader(o, j);
    ctx.objectPath = o->path();
    const bool savedMerging = merging;
    merging = j.contains("prefab");
    addComponents(o, j, prefabRoot);
    merging = savedMerging;
    if (j.contains("children")) {
      const Json& kids = j["children"];
      if (!kids.is_array()) {
        auto s = ctx.field("children");
        ctx.fault("expected a list");
      } else {
        // Children listed beside "prefab" are added to the template's children, not matched with
        // them by name.
        for (auto& k : kids) build(k, o, prefabRoot);
      }
    }
    ctx.objectPath = savedPath;
    return o;
  }

  // Runs in queue order, so a merged component gets its template's fields first and the instance's
  // overrides second; the later value wins.
  void applyFields() {
    for (auto& pf : pending) {
      const TypeInfo* info = pf.component->typeInfo();
      ctx.objectPath = pf.objectPath;
      ctx.component = info->name;
      ctx.prefabRoot = pf.prefabRoot;
      ctx.prefabRootName = pf.prefabRootName;
      for (auto it = pf.json->begin(); it != pf.json->end(); ++it) {
        // These two were handled in the first pass, so a registered field cannot use either name.
        // Keys arrive in sorted order, not file order, because nlohmann::json keeps objects in a
        // sorted map.
        if (it.key() == "type" || it.key() == "enabled") continue;
        const FieldInfo* f = info->field(it.key());
        if (!f) {
          auto s = ctx.field(it.key());
          ctx.fault("unknown field");
          continue;
        }
        readField(*f, pf.component, it.value(), ctx);
      }
      // Runs once per entry, so a merged component is checked after its template's fields and
      // again after the overrides.
      if (info->check) info->check(pf.component, ctx);
    }
    ctx.component.clear();
    ctx.prefabRoot = nullptr;
    pending.clear();
  }
};

struct PrefabProviderInstaller {
  PrefabProviderInstaller() { SceneLoader::installPrefabProvider(); }
} gInstallPrefabs;

// A scene's settings may start from a file shared by several scenes ("include": a path under
// assets/), so the house's bake and look values are written once; the scene's own keys are
// merged over the included ones.
nlohmann::json readSettings(const nlohmann::json& doc, LoadContext& ctx) {
  if (!doc.contains("settings") || !doc["settings"].is_object()) return nlohmann::json::object();
  nlohmann::json own = doc["settings"];
  auto it = own.find("include");
  if (it == own.end()) return own;
  nlohmann::json settings = nlohmann::json::object();
  auto scope = ctx.field("settings.include");
  std::string err;
  if (!it->is_string()) ctx.fault("expected a file under assets/");
  else if (!SceneLoader::parseFile(assetPath(it->get<std::string>()), settings, err)) ctx.fault(err);
  else if (!settings.is_object()) ctx.fault("included settings are not an object");
  // After a failed include the scene's own keys still apply, over an empty object.
  if (!settings.is_object()) settings = nlohmann::json::object();
  own.erase("include");
  // Nested objects merge key by key and a null removes a key: {"a":{"x":1,"y":2}} patched with
  // {"a":{"y":3}} gives x 1, y 3. An "include" inside the included file is not followed.
  settings.merge_patch(own);
  return settings;
}

}  // namespace

bool SceneLoader::parseFile(const std::string& file, nlohmann::json& out, std::string& error) {
  // Background loads run this too: nothing here may throw.
  return readJsonFile(file, out, error);
}

bool SceneLoader::build(const nlohmann::json& doc, const std::string& file, std::vector<GameObject*>& roots,
                        nlohmann::json* settingsOut) {
  Builder b;
  b.ctx.file = file;
  if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) {
    b.ctx.fault("a scene is an object with an \"objects\" list");
    return false;
  }
  if (settingsOut) *settingsOut = readSettings(doc, b.ctx);
  for (auto& oj : doc["objects"])
    if (GameObject* o = b.build(oj, nullptr, nullptr)) roots.push_back(o);
  // The new roots are not in the world yet, so references between them are found through this
  // list. It must be set before the fields are read.
  b.ctx.batchRoots = &roots;
  b.applyFields();
  return true;
}

bool SceneLoader::loadFile(const std::string& file, std::vector<GameObject*>& roots, nlohmann::json* settingsOut) {
  nlohmann::json doc;
  std::string err;
  if (!parseFile(file, doc, err)) {
    logError(err);
    return false;
  }
  return build(doc, file, roots, settingsOut);
}

GameObject* SceneLoader::buildPrefab(const Prefab& prefab, Transform* parent) {
  Builder b;
  b.ctx.file = prefab.file.empty() ? "prefab " + prefab.name : prefab.file;
  GameObject* root = b.build(prefab.root(), nullptr, nullptr);
  if (!root) return nullptr;
  // Entries still unclaimed belong to this template itself, including overrides it puts on nested
  // instances, so their paths resolve from its root.
  for (auto& pf : b.pending)
    if (!pf.prefabRoot) {
      pf.prefabRoot = root;
      pf.prefabRootName = stringOr(prefab.root(), "name", "");
    }
  b.applyFields();
  if (parent) root->transform().setParent(parent, false);
  return root;
}

// Writes the keys that Builder reads, children by recursion. Components without type info are left
// out, since they could not be created again by name.
nlohmann::json SceneLoader::serializeObject(const GameObject& obj) {
  nlohmann::json j;
  j["name"] = obj.name;
  j["tag"] = obj.tag;
  j["layer"] = obj.layer;
  j["active"] = obj.activeSelf();
  const Transform& t = obj.transform();
  j["position"] = Codec<Vec3>::write(t.localPosition());
  j["rotation"] = Codec<Vec3>::write(t.localEulerAngles());
  j["scale"] = Codec<Vec3>::write(t.localScale());
  nlohmann::json comps = nlohmann::json::array();
  for (auto& c : obj.components()) {
    const TypeInfo* info = c->typeInfo();
    if (!info) continue;
    nlohmann::json cj;
    cj["type"] = info->name;
    cj["enabled"] = c->enabled();
    for (const FieldInfo* f : info->allFields()) cj[f->name] = writeField(*f, c.get());
    comps.push_back(std::move(cj));
  }
  j["components"] = std::move(comps);
  nlohmann::json kids = nlohmann::json::array();
  for (Transform* ch : t.children()) kids.push_back(serializeObject(*ch->gameObject()));
  j["children"] = std::move(kids);
  return j;
}

void SceneLoader::installPrefabProvider() {
  Assets::setProvider<Prefab>([](std::string_view name) -> std::unique_ptr<Prefab> {
    // A name is a bare file name: "Door" becomes prefabs/Door.json under the assets. Names with a
    // slash or ".." give nullptr, as does a file that cannot be read or parsed.
    if (name.find('/') != std::string_view::npos || name.find("..") != std::string_view::npos) return nullptr;
    const std::string file = assetPath("prefabs/" + std::string(name) + ".json");
    nlohmann::json root;
    std::string err;
    if (!parseFile(file, root, err)) return nullptr;
    auto p = std::make_unique<Prefab>(root);
    p->file = file;
    return p;
  });
}

}  // namespace bz
