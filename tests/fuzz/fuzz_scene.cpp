// Scene and template data: parsed as the loader parses a file, built into objects, woken and run
// for a frame, then unloaded. Faults are logged; nothing may crash, hang or trip a sanitizer.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_common.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/data/json_read.h"
#include "platform/data/prefab.h"
#include "platform/data/scene_loader.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::quietLog();
  bz::App::setHeadless(true);
  bz::App::setPersistentDataPath(fuzzing::dataFolder("scene"));
  bz::World::get().start(true);
  bz::TypeRegistry::get().link();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  nlohmann::json doc;
  std::string error;
  if (!bz::parseJsonText(std::string_view(reinterpret_cast<const char*>(data), size), doc, error)) return 0;
  bz::Log::clear();
  bz::World& w = bz::World::get();
  std::vector<bz::GameObject*> roots;
  // A scene when it has an objects list, a template (one object) otherwise.
  if (doc.is_object() && doc.contains("objects")) {
    bz::SceneLoader::build(doc, "fuzz.json", roots);
    w.activateNew(roots);
  } else {
    bz::Prefab p(doc);
    p.name = "Fuzz";
    bz::instantiate(p);
  }
  w.frame(1.0f / 60.0f);
  w.clearAll();
  return 0;
}
