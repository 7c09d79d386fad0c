/*
 * Loads the scenes of the build list one after another, then instances the templates in the
 * prefabs folder, and adds up the data faults this raises. The loaders add to one shared total, so
 * a scene or template is charged the difference between the total before and after it. One that
 * cannot be loaded at all counts as a single fault. Progress goes to stderr and the closing
 * summary to stdout.
 */
#include "platform/runner/validate.h"

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/core/assets.h"
#include "platform/core/world.h"
#include "platform/data/load_context.h"
#include "platform/data/prefab.h"
#include "platform/data/scene_manager.h"

namespace bz {

int runValidation() {
  std::string err;
  if (!SceneManager::loadBuildList(&err)) {
    std::fprintf(stderr, "belzora --validate: %s\n", err.c_str());
    return 1;
  }
  resetDataFaults();
  int scenes = 0, faults = 0;
  for (const std::string& name : SceneManager::buildList()) {
    const int before = totalDataFaults();
    if (!SceneManager::loadSceneImmediate(name)) {
      ++faults;
      std::fprintf(stderr, "validate: scene %s cannot be loaded\n", name.c_str());
      continue;
    }
    ++scenes;
    const int n = totalDataFaults() - before;
    faults += n;
    std::fprintf(stderr, "validate: scene %s: %d fault%s\n", name.c_str(), n, n == 1 ? "" : "s");
  }
  World::get().unloadSceneObjects();
  // Every template too, instanced once on its own.
  std::error_code ec;
  int prefabs = 0;
  // Given an error_code, a folder that cannot be opened yields an end iterator, so the loop is
  // skipped instead of throwing.
  for (auto& e : std::filesystem::directory_iterator(assetPath("prefabs"), ec)) {
    if (e.path().extension() != ".json") continue;
    const std::string name = e.path().stem().string();
    const int before = totalDataFaults();
    const Prefab* p = Assets::find<Prefab>(name);
    if (!p) {
      ++faults;
      std::fprintf(stderr, "validate: template %s cannot be read\n", name.c_str());
      continue;
    }
    // Destroyed at once, so that the next template does not share the world with this one.
    if (GameObject* g = instantiate(*p)) World::get().destroyImmediate(g);
    ++prefabs;
    faults += totalDataFaults() - before;
  }
  World::get().unloadSceneObjects();
  std::printf("validate: %d scenes, %d templates, %d faults\n", scenes, prefabs, faults);
  return faults == 0 ? 0 : 1;
}

}  // namespace bz
