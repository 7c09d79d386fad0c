/*
 * Keeps the list of scenes and replaces the active scene at the end of a frame. A request is
 * stored as a pending name, or handed to a worker thread that reads and parses the file;
 * endOfFrame picks up either one and passes it to switchTo, which unloads the old objects, builds
 * the new ones and tells the world's systems. The calls share one SceneState, which the worker
 * does not touch: it writes to its own BackgroundLoad, and those results are read once ready is
 * set.
 */
#include "platform/data/scene_manager.h"

#include <atomic>
#include <filesystem>
#include <thread>

#include <nlohmann/json.hpp>

#include "platform/core/assets.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/untrusted.h"
#include "platform/core/world.h"
#include "platform/data/json_read.h"
#include "platform/data/scene_loader.h"

namespace bz {
namespace {

// Held through a unique_ptr, so its address stays the same while ownership moves from bg to
// finished; the worker and the caller of loadSceneAsync both keep pointers into it.
struct BackgroundLoad {
  std::string name;
  std::string file;
  nlohmann::json doc;
  std::string error;
  std::atomic<bool> ready{false};
  std::thread worker;
  AsyncOperation op;
  int64_t askedFrame = 0;
  // The worker writes into this object, so it has to end before the members go; destroying a
  // joinable std::thread would also terminate the program.
  ~BackgroundLoad() { if (worker.joinable()) worker.join(); }
};

struct SceneState {
  std::vector<std::string> build;
  Scene active;
  std::string pendingName;         // immediate load asked this frame
  std::unique_ptr<BackgroundLoad> bg;
  std::vector<std::unique_ptr<BackgroundLoad>> finished;   // kept so pointers handed out stay valid a while
  nlohmann::json settings = nlohmann::json::object();
};
SceneState& st() {
  static SceneState s;
  return s;
}

bool isSceneDocument(const nlohmann::json& doc) {
  return doc.is_object() && doc.contains("objects") && doc["objects"].is_array();
}

// Swaps scenes at once. The name, the file and the document's shape are checked before anything is
// unloaded, so a failure there returns false with the old scene intact.
bool switchTo(const std::string& name, const nlohmann::json* parsed) {
  SceneState& s = st();
  std::string why;
  if (!SceneManager::validSceneName(name, &why)) {
    logError("cannot load scene \"" + excerpt(name) + "\": " + why);
    return false;
  }
  const std::string file = SceneManager::scenePath(name);
  nlohmann::json doc;
  if (parsed) {
    doc = *parsed;
  } else {
    std::string err;
    if (!SceneLoader::parseFile(file, doc, err)) {
      logError("cannot load scene \"" + name + "\": " + err);
      return false;
    }
  }
  // The current scene stays when the new one is no scene at all.
  if (!isSceneDocument(doc)) {
    logError("cannot load scene \"" + name + "\": " + file + " is not a scene (an object with an \"objects\" list)");
    return false;
  }
  World& w = World::get();
  w.unloadSceneObjects();
  s.active.name = name;
  s.active.buildIndex = SceneManager::buildIndexOf(name);
  s.active.file = file;
  s.active.isLoaded = true;
  w.setCurrentScene(&s.active);
  std::vector<GameObject*> roots;
  // Emptied before build is handed it to fill; otherwise a scene without settings could keep those
  // of the scene before it.
  s.settings = nlohmann::json::object();
  SceneLoader::build(doc, file, roots, &s.settings);
  w.activateNew(roots);
  for (auto& sys : w.systems()) sys->sceneLoaded(s.active);
  return true;
}

// Asked-for loads are switched in at the end of a frame, after that frame's destruction.
struct SwitchAtFrameEnd {
  // The constructor of a global registers the hook, so no start-up code has to; World::get() must
  // therefore work during static initialisation.
  SwitchAtFrameEnd() { World::get().addFrameEndHook(World::FrameEndStage::SceneSwitch, [] { SceneManager::endOfFrame(); }); }
} gSwitchAtFrameEnd;

}  // namespace

const nlohmann::json& sceneSettings() { return st().settings; }

bool SceneManager::loadBuildList(std::string* error) {
  const std::string path = assetPath("scenes/build.json");
  nlohmann::json j;
  std::string err;
  if (!readJsonFile(path, j, err, ReadLimits{1 << 20})) {
    if (error) *error = err;
    return false;
  }
  if (!j.is_array()) {
    if (error) *error = path + ": expected a JSON array of scene names";
    return false;
  }
  // Cleared after the file has been read and found to be an array, so a failed reload keeps the
  // old list. Entries left out take no index: "A", 5, "B" puts B at 1.
  st().build.clear();
  for (auto& e : j) {
    std::string why;
    if (e.is_string() && validSceneName(e.get<std::string>(), &why)) st().build.push_back(e.get<std::string>());
    else logError(path + ": " + excerpt(e.dump()) + " is not a scene name" + (why.empty() ? "" : " (" + why + ")") + "; left out");
  }
  return true;
}

const std::vector<std::string>& SceneManager::buildList() { return st().build; }

// Gives -1 for a name outside the list; with duplicates the lowest index wins.
int SceneManager::buildIndexOf(std::string_view name) {
  auto& b = st().build;
  for (size_t i = 0; i < b.size(); ++i)
    if (b[i] == name) return int(i);
  return -1;
}

std::string SceneManager::scenePath(std::string_view name) { return assetPath("scenes/" + std::string(name) + ".json"); }

bool SceneManager::validSceneName(std::string_view name, std::string* why) {
  auto no = [&](const char* reason) {
    if (why) *why = reason;
    return false;
  };
  if (name.empty()) return no("the name is empty");
  if (name.size() > 200) return no("the name is too long");
  if (name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos)
    return no("a scene name has no folder parts");
  if (name.find("..") != std::string_view::npos || name.front() == '.') return no("a scene name does not start with '.' or hold \"..\"");
  // Compared as unsigned: where char is signed, UTF-8 bytes above 0x7f would be negative and count
  // as control characters.
  for (char c : name)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return no("the name holds a control character");
  return true;
}

static std::string nameForIndex(int i) {
  auto& b = st().build;
  if (i < 0 || size_t(i) >= b.size()) {
    logError("no scene at build index " + std::to_string(i));
    return {};
  }
  return b[size_t(i)];
}

void SceneManager::loadScene(std::string_view name) {
  std::string why;
  if (!validSceneName(name, &why)) {
    logError("cannot load scene \"" + excerpt(name) + "\": " + why);
    return;
  }
  std::error_code ec;
  // A name outside the list is still accepted when its file exists. A listed name skips that test,
  // and a missing file then shows up in switchTo.
  if (buildIndexOf(name) < 0 && !std::filesystem::is_regular_file(scenePath(name), ec)) {
    logError("scene \"" + std::string(name) + "\" is not in the build list");
    return;
  }
  st().pendingName = std::string(name);
}

void SceneManager::loadScene(int buildIndex) {
  const std::string n = nameForIndex(buildIndex);
  if (!n.empty()) loadScene(n);
}

AsyncOperation* SceneManager::loadSceneAsync(std::string_view name) {
  SceneState& s = st();
  // A newer request displaces an unfinished one, which is parked and not switched in; parking
  // keeps its caller's AsyncOperation pointer valid.
  if (s.bg) s.finished.push_back(std::move(s.bg));
  auto bg = std::make_unique<BackgroundLoad>();
  bg->name = std::string(name);
  bg->file = scenePath(name);
  bg->op.progress = 0.0f;
  bg->askedFrame = Time::frameCount();
  BackgroundLoad* raw = bg.get();
  std::string why;
  if (!validSceneName(name, &why)) {
    bg->name = excerpt(name);
    bg->error = why;
    bg->ready = true;
  } else {
    bg->worker = std::thread([raw] {
      std::string err;
      if (!SceneLoader::parseFile(raw->file, raw->doc, err)) raw->error = err;
      // Set last, so doc and error are complete by the time another thread sees ready as true.
      raw->ready = true;
    });
  }
  s.bg = std::move(bg);
  return &s.bg->op;
}

AsyncOperation* SceneManager::loadSceneAsync(int buildIndex) {
  const std::string n = nameForIndex(buildIndex);
  if (n.empty()) return nullptr;
  return loadSceneAsync(n);
}

bool SceneManager::loadSceneImmediate(std::string_view name) { return switchTo(std::string(name), nullptr); }

Scene& SceneManager::activeScene() { return st().active; }
std::string SceneManager::activeSceneName() { return st().active.name; }
int SceneManager::activeSceneBuildIndex() { return st().active.buildIndex; }
bool SceneManager::loadPending() { return !st().pendingName.empty() || st().bg != nullptr; }

void SceneManager::endOfFrame() {
  SceneState& s = st();
  if (!s.pendingName.empty()) {
    // Taken out before the switch, so a loadScene made while the new scene is being built stays
    // queued for the next frame. A background load waits meanwhile, as this branch returns.
    std::string n = std::move(s.pendingName);
    s.pendingName.clear();
    switchTo(n, nullptr);
    return;
  }
  if (s.bg) {
    BackgroundLoad& bg = *s.bg;
    // Headless frames take no real time, so a run would count however many frames the reading
    // thread happened to need: there the load is pending for the frame it was asked in and then
    // waits for its file, so a run stays reproducible.
    if (!bg.ready && World::get().headless() && Time::frameCount() > bg.askedFrame && bg.worker.joinable()) bg.worker.join();
    if (!bg.ready) {
      // Reading and parsing is most of the work; creeping progress tells a loading bar it moves.
      bg.op.progress = std::min(0.85f, bg.op.progress + 0.05f);
      return;
    }
    if (bg.worker.joinable()) bg.worker.join();
    bg.op.progress = 0.9f;
    if (!bg.error.empty()) {
      logError("cannot load scene \"" + bg.name + "\": " + bg.error);
      bg.op.isDone = true;
      s.finished.push_back(std::move(s.bg));
      return;
    }
    // Stays at 0.9 and is tried again each frame until the caller allows activation; loadPending
    // is true meanwhile.
    if (!bg.op.allowSceneActivation) return;
    nlohmann::json doc = std::move(bg.doc);
    std::string name = bg.name;
    bg.op.progress = 1.0f;
    bg.op.isDone = true;
    s.finished.push_back(std::move(s.bg));
    // Drops the oldest entry once there are more than four, which ends the life of the
    // AsyncOperation pointer given out for it.
    if (s.finished.size() > 4) s.finished.erase(s.finished.begin());
    switchTo(name, &doc);
  }
}

void SceneManager::reset() {
  SceneState& s = st();
  s.pendingName.clear();
  // Waits for a running worker through the destructor; operation pointers handed out earlier are
  // dead after this function.
  s.bg.reset();
  s.finished.clear();
  s.active = Scene{};
  s.build.clear();   // a test's build list is not the next test's
}

}  // namespace bz
