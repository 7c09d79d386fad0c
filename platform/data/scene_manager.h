#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/scene.h"

namespace bz {

// A background load in progress. progress runs 0..0.9 while the file is read and parsed,
// and reaches 1 when the scene has been switched in (isDone).
class AsyncOperation {
 public:
  float progress = 0.0f;
  bool isDone = false;
  bool allowSceneActivation = true;
};

// The build list and scene switching. A load replaces the current scene at the end of the
// frame it was asked in (or, in the background, at the end of the frame its file is ready).
class SceneManager {
 public:
  // Build list: assets/scenes/build.json, an array of scene names in build-index order.
  static bool loadBuildList(std::string* error = nullptr);
  static const std::vector<std::string>& buildList();
  static int buildIndexOf(std::string_view name);
  static std::string scenePath(std::string_view name);
  // A scene name names a file directly under assets/scenes: not empty, no folder parts, no
  // "..", no control characters. False with the reason otherwise.
  static bool validSceneName(std::string_view name, std::string* why = nullptr);

  static void loadScene(std::string_view name);
  static void loadScene(int buildIndex);
  static AsyncOperation* loadSceneAsync(std::string_view name);
  static AsyncOperation* loadSceneAsync(int buildIndex);
  // Loads now, without waiting for the end of the frame (start-up and tests).
  static bool loadSceneImmediate(std::string_view name);

  static Scene& activeScene();
  static std::string activeSceneName();
  static int activeSceneBuildIndex();
  static bool loadPending();

  // Engine side: run by the World at the end of every frame.
  static void endOfFrame();
  static void reset();
};

}  // namespace bz
