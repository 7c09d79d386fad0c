/*
 * Turns the live state of the program into one JSON object and writes it out as indented text.
 * buildDump visits the world, lets objectDump describe each object with its components, and then
 * adds the clock, UI, preference, log and registered sections. writeDump serialises that result
 * and sends it to stdout or to a file. Nothing is kept between calls, so a dump shows the state at
 * the moment it is asked for.
 */
#include "platform/runner/dump.h"

#include <cstdio>

#include "platform/app/app.h"
#include "platform/app/files.h"
#include "platform/app/prefs.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/data/field_json.h"
#include "platform/data/scene_manager.h"
#include "platform/ui/ui_system.h"

namespace bz {

using Json = nlohmann::json;

static Json objectDump(GameObject* o) {
  Json j;
  j["path"] = o->path();
  j["tag"] = o->tag;
  j["layer"] = o->layer;
  j["active"] = o->activeInHierarchy();
  j["activeSelf"] = o->activeSelf();
  j["position"] = Codec<Vec3>::write(o->transform().position());
  j["rotation"] = Codec<Vec3>::write(o->transform().eulerAngles());
  Json comps = Json::object();
  for (auto& c : o->components()) {
    const TypeInfo* info = c->typeInfo();
    // A component without type information has no name or field list to write, so it is left out.
    if (!info) continue;
    Json f = Json::object();
    f["enabled"] = c->enabled();
    for (const FieldInfo* fi : info->allFields()) f[fi->name] = writeField(*fi, c.get());
    std::string key = info->name;
    // Keys must differ or a later component would overwrite an earlier one of the same type: three
    // of type Text become "Text", "Text#2" and "Text#3".
    for (int n = 2; comps.contains(key); ++n) key = info->name + "#" + std::to_string(n);
    comps[key] = std::move(f);
  }
  j["components"] = std::move(comps);
  return j;
}

Json buildDump() {
  Json d;
  d["scene"] = SceneManager::activeSceneName();
  d["frame"] = Time::frameCount();
  d["time"] = Time::time();
  d["unscaledTime"] = Time::unscaledTime();
  d["timeScale"] = Time::timeScale();
  Json objs = Json::array();
  World::get().visit([&](GameObject* o) {
    objs.push_back(objectDump(o));
    return true;
  });
  d["objects"] = std::move(objs);
  UiSystem* ui = World::get().system<UiSystem>();
  d["ui"] = ui ? ui->dump() : Json::array();
  d["prefs"] = Prefs::snapshot();
  d["log"] = Log::lines();
  d["openedURLs"] = App::openedURLs();
  Json extra = DumpSections::collect();
  // Copied last, so a registered section replaces a built-in one of the same name.
  for (auto it = extra.begin(); it != extra.end(); ++it) d[it.key()] = it.value();
  return d;
}

bool writeDump(const std::string& target, std::string* error) {
  // Log lines and texts can carry bytes that are not UTF-8 (a path from the command line): they
  // are replaced, never thrown on.
  const std::string text = buildDump().dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
  if (target == "-") {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
    return true;
  }
  return writeFileAtomic(target, text, error);
}

}  // namespace bz
