/*
 * Decides which folder may include which and reports the includes that break the rule. checkTree
 * collects the source files and hands each text to checkText, which reduces the file and its
 * quoted includes to units with unitOf and asks allowed() about each pair. Angle-bracket includes
 * go to allowedSystem instead. Engine units follow a fixed table, while game units follow a few
 * general rules.
 */
#include "include_rules.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace layers {

namespace {

const std::vector<std::string> kGame = {"state", "interaction", "enemies", "world", "ads"};

// The engine's layers, from the bottom: core; then data, input, app; then the systems, which
// meet each other only where named; the runner above them all.
const std::map<std::string, std::set<std::string>>& engineTable() {
  static const std::map<std::string, std::set<std::string>> t = [] {
    const std::set<std::string> base = {"platform/core", "platform/data", "platform/input", "platform/app"};
    std::map<std::string, std::set<std::string>> m;
    m["platform/core"] = {};
    for (const char* u : {"platform/data", "platform/input", "platform/app"}) m[u] = {"platform/core"};
    for (const char* u : {"platform/physics", "platform/nav", "platform/render", "platform/audio", "platform/anim",
                          "platform/ui", "platform/ads_sdk", "platform/analytics"})
      m[u] = base;
    // These additions must come after the loop above, which assigns whole sets and would overwrite
    // them. Edges are direct and one-way: render may include ui, but ui may not include render.
    m["platform/nav"].insert("platform/physics");    // navigation is baked from physics geometry
    m["platform/render"].insert("platform/ui");      // the UI is drawn by the renderer
    m["platform/render"].insert("platform/anim");    // so are particles
    m["platform/ads_sdk"].insert("platform/ui");     // ad overlays are built from UI controls
    m["platform/audio"].insert("platform/ui");       // captions are shown as UI text
    // Collected before the runner has an entry, so no set names the runner. Its own files still
    // include each other because allowed() accepts equal units first.
    std::set<std::string> all;
    for (auto& [u, _] : m) all.insert(u);
    m["platform/runner"] = all;
    return m;
  }();
  return t;
}

bool isGame(const std::string& u) { return std::find(kGame.begin(), kGame.end(), u) != kGame.end(); }

}  // namespace

// "platform/nav/nav_mesh.h" gives "platform/nav" and "state/PrefKeys.h" gives "state". A bare file
// name, a file directly in platform/ or an unknown top folder gives "", which allowed() lets pass.
std::string unitOf(std::string_view path) {
  const size_t slash = path.find('/');
  if (slash == std::string_view::npos) return "";
  const std::string_view first = path.substr(0, slash);
  if (first == "platform") {
    const size_t next = path.find('/', slash + 1);
    if (next == std::string_view::npos) return "";
    return std::string(path.substr(0, next));
  }
  const std::string f(first);
  return isGame(f) ? f : "";
}

bool allowed(const std::string& from, const std::string& to) {
  if (from == to || from.empty() || to.empty()) return true;
  const auto& t = engineTable();
  if (auto it = t.find(from); it != t.end()) return it->second.count(to) > 0;
  if (isGame(from)) {
    // The game stands on the engine but does not drive it: the runner is above the game.
    if (to.rfind("platform/", 0) == 0) return t.count(to) > 0 && to != "platform/runner";
    // The advertising library reaches nothing of the game's own; the rest meet as they need.
    return from != "ads" && isGame(to);
  }
  // Reached by a platform folder that has no entry in engineTable(), so a new one must be added
  // there before it can include other units.
  return false;
}

bool allowedSystem(const std::string& from, std::string_view header) {
  if (!isGame(from)) return true;
  // Compared as case-sensitive prefixes: "SDL" covers both SDL.h and SDL2/SDL.h, while "GL/" does
  // not cover GLES headers, which have their own entry.
  static const char* const kWrapped[] = {"SDL", "AL/", "GL/", "GLES", "EGL/", "epoxy/", "bullet/", "btBullet", "Bullet",
                                         "LinearMath/", "recastnavigation/", "Recast", "Detour", "stb", "openssl/"};
  for (const char* w : kWrapped)
    if (header.rfind(w, 0) == 0) return false;
  return true;
}

std::vector<Violation> checkText(const std::string& file, std::string_view text) {
  // Group 1 is the opening delimiter and group 2 the path. Only blanks may precede the #, so an
  // include behind // is not matched.
  static const std::regex kInclude(R"(^\s*#\s*include\s*([<"])([^">]+)[">])");
  std::vector<Violation> out;
  const std::string from = unitOf(file);
  if (from.empty()) return out;
  std::istringstream in{std::string(text)};
  std::string line;
  for (int n = 1; std::getline(in, line); ++n) {
    std::smatch m;
    if (!std::regex_search(line, m, kInclude)) continue;
    const std::string inc = m[2];
    if (m[1] == "<") {
      if (!allowedSystem(from, inc))
        out.push_back({file, n, inc, from + " includes the library header <" + inc + ">: the game reaches libraries through platform/"});
      continue;
    }
    const std::string to = unitOf(inc);
    if (!allowed(from, to)) out.push_back({file, n, inc, from + " includes " + to + ", an edge the layers do not allow"});
  }
  return out;
}

std::vector<Violation> checkTree(const std::string& root) {
  namespace fs = std::filesystem;
  std::vector<std::string> dirs = {"platform"};
  dirs.insert(dirs.end(), kGame.begin(), kGame.end());
  std::vector<Violation> out;
  for (const std::string& d : dirs) {
    std::error_code ec;
    if (!fs::is_directory(fs::path(root) / d, ec)) continue;
    std::vector<fs::path> files;
    for (auto& e : fs::recursive_directory_iterator(fs::path(root) / d, ec)) {
      const std::string ext = e.path().extension().string();
      if (e.is_regular_file() && (ext == ".h" || ext == ".cpp" || ext == ".hpp" || ext == ".cc")) files.push_back(e.path());
    }
    // Directory iteration has no specified order; sorting keeps the report the same from run to
    // run.
    std::sort(files.begin(), files.end());
    for (const fs::path& p : files) {
      std::ifstream f(p, std::ios::binary);
      std::stringstream ss;
      ss << f.rdbuf();
      // unitOf needs the unit at the front and splits at '/', hence a path relative to root with
      // generic separators.
      const std::string rel = fs::relative(p, root).generic_string();
      for (Violation& v : checkText(rel, ss.str())) out.push_back(std::move(v));
    }
  }
  return out;
}

}  // namespace layers
