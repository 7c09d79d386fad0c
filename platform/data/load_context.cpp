/*
 * Tracks which value of the scene data is being read, so that a fault can name it and a reference
 * can be looked up. Readers lengthen the field path through field() and index(), and the Scope
 * they get back cuts it to its former length on destruction, so nested scopes must end in reverse
 * order. A fault counts in both this context and the global total.
 */
#include "platform/data/load_context.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/data/scene_manager.h"
#include "platform/core/world.h"

namespace bz {

static int gFaults = 0;
int totalDataFaults() { return gFaults; }
void resetDataFaults() { gFaults = 0; }

std::string LoadContext::where() const {
  std::string w = file.empty() ? std::string("<data>") : file;
  if (!objectPath.empty()) w += ": " + objectPath;
  if (!component.empty() || !fieldPath_.empty()) {
    w += ": " + component;
    if (!fieldPath_.empty()) w += (component.empty() ? "" : ".") + fieldPath_;
  }
  return w;
}

bool LoadContext::fault(std::string_view message) {
  ++faults;
  ++gFaults;
  logError(where() + ": " + std::string(message));
  return false;
}

bool LoadContext::checkSceneName(std::string_view scene) {
  // With an empty build list there is nothing to check against, so every name passes.
  if (SceneManager::buildList().empty() || SceneManager::buildIndexOf(scene) >= 0) return true;
  return fault("scene \"" + std::string(scene) + "\" is not in the build list");
}

LoadContext::Scope LoadContext::field(std::string_view name) {
  Scope s{this, fieldPath_.size()};
  if (!fieldPath_.empty()) fieldPath_ += '.';
  fieldPath_ += name;
  return s;
}

LoadContext::Scope LoadContext::index(size_t i) {
  Scope s{this, fieldPath_.size()};
  fieldPath_ += "[" + std::to_string(i) + "]";
  return s;
}

GameObject* LoadContext::resolveObject(std::string_view path) const {
  if (prefabRoot) {
    // An instance may have renamed its root, so both the current name and the template's own are
    // tried. For root "Door" and path "Door/Handle", the slash is at index 4 and find() gets
    // "Handle".
    for (const std::string* rootName : std::initializer_list<const std::string*>{&prefabRoot->name, &prefabRootName}) {
      if (rootName->empty()) continue;
      if (path == *rootName) return prefabRoot;
      if (path.size() > rootName->size() && path.substr(0, rootName->size()) == *rootName && path[rootName->size()] == '/')
        if (Transform* t = prefabRoot->transform().find(path.substr(rootName->size() + 1))) return t->gameObject();
    }
    if (Transform* t = prefabRoot->transform().find(path)) return t->gameObject();
  }
  if (batchRoots) {
    const size_t slash = path.find('/');
    // Without a slash, substr(0, npos) is the whole path and the root itself is the match.
    const std::string_view first = path.substr(0, slash);
    for (GameObject* r : *batchRoots) {
      if (r->name != first) continue;
      if (slash == std::string_view::npos) return r;
      if (Transform* t = r->transform().find(path.substr(slash + 1))) return t->gameObject();
    }
  }
  return World::get().findByPath(path);
}

}  // namespace bz
