#pragma once
#include <string>

namespace bz {

// A loaded scene: its name, build index and source file. Loading and switching live in
// platform/data/scene_manager.h; the World only keeps which scene its objects belong to.
class Scene {
 public:
  std::string name;
  int buildIndex = -1;
  std::string file;
  bool isLoaded = false;
};

}  // namespace bz
