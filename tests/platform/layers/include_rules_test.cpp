#include <gtest/gtest.h>

#include "tools/layers/include_rules.h"

using layers::checkText;

namespace {
// The message of the one violation in a one-line file, or "" when it is allowed.
std::string verdict(const std::string& file, const std::string& line) {
  auto v = checkText(file, line + "\n");
  EXPECT_LE(v.size(), 1u);
  return v.empty() ? "" : v[0].message;
}
}  // namespace

TEST(IncludeRules, EdgesOutsideTheLayersAreReported) {
  struct Case { const char* file; const char* line; bool allowed; };
  const Case cases[] = {
      // core sees nothing above it
      {"platform/core/world.cpp", "#include \"platform/core/scheduler.h\"", true},
      {"platform/core/world.cpp", "#include \"platform/data/scene_manager.h\"", false},
      {"platform/core/world.cpp", "#include \"platform/app/prefs.h\"", false},
      // data, input and app stand on core only
      {"platform/data/scene_loader.cpp", "#include \"platform/core/registry.h\"", true},
      {"platform/app/app.cpp", "#include \"platform/ui/ui.h\"", false},
      {"platform/input/input.cpp", "#include \"platform/app/app.h\"", false},
      // systems see the tiers below and each other only where named
      {"platform/nav/nav_world.cpp", "#include \"platform/physics/physics.h\"", true},
      {"platform/physics/physics.cpp", "#include \"platform/nav/nav_mesh.h\"", false},
      {"platform/render/ui_renderer.h", "#include \"platform/ui/ui.h\"", true},
      {"platform/ui/ui.cpp", "#include \"platform/render/renderer.h\"", false},
      {"platform/render/renderer.cpp", "#include \"platform/anim/particle_system.h\"", true},
      {"platform/audio/audio_device.cpp", "#include \"platform/render/camera.h\"", false},
      {"platform/ads_sdk/ad_overlay.cpp", "#include \"platform/ui/ui.h\"", true},
      {"platform/audio/caption_lines.cpp", "#include \"platform/ui/ui.h\"", true},
      {"platform/ui/ui.cpp", "#include \"platform/audio/captions.h\"", false},
      {"platform/physics/collider.cpp", "#include \"platform/runner/driver.h\"", false},
      // the runner sees everything; nothing in platform/ sees the game
      {"platform/runner/player_verbs.cpp", "#include \"platform/nav/nav_mesh.h\"", true},
      {"platform/runner/verbs.cpp", "#include \"state/GameManager.h\"", false},
      {"platform/ui/ui.cpp", "#  include \"interaction/FixedTouchField.h\"", false},
      // the game stands on the engine but not on the runner; ads reaches nothing of the game
      {"state/SceneServices.cpp", "#include \"ads/AdManager.h\"", true},
      {"ads/AdManager.cpp", "#include \"state/PrefKeys.h\"", false},
      {"enemies/EnemyScript.cpp", "#include \"interaction/PlayerHealthScript.h\"", true},
      {"world/DoorRotationLite.cpp", "#include \"platform/runner/dump.h\"", false},
      // libraries the engine wraps are for the engine
      {"platform/render/window.cpp", "#include <SDL.h>", true},
      {"interaction/Pistol.cpp", "#include <SDL.h>", false},
      {"enemies/Monster.cpp", "#include <btBulletDynamicsCommon.h>", false},
      {"state/SaveLoad.cpp", "#include <nlohmann/json.hpp>", true},
      // what the rules do not cover
      {"tests/platform/core/scene_test.cpp", "#include \"state/GameManager.h\"", true},
      {"platform/core/world.cpp", "#include \"probes.h\"", true},
      {"platform/core/world.cpp", "// #include \"platform/data/prefab.h\"", true},
  };
  for (const Case& c : cases) {
    const std::string v = verdict(c.file, c.line);
    EXPECT_EQ(v.empty(), c.allowed) << c.file << ": " << c.line << (v.empty() ? "" : " -> " + v);
  }
}

TEST(IncludeRules, AViolationNamesItsFileLineAndEdge) {
  auto v = checkText("platform/core/world.cpp", "#include <vector>\n\n#include \"platform/data/prefab.h\"\n");
  ASSERT_EQ(v.size(), 1u);
  EXPECT_EQ(v[0].file, "platform/core/world.cpp");
  EXPECT_EQ(v[0].line, 3);
  EXPECT_EQ(v[0].include, "platform/data/prefab.h");
  EXPECT_EQ(v[0].message, "platform/core includes platform/data, an edge the layers do not allow");
}

// The same scan the build runs: the tree as it is keeps to the layers.
TEST(IncludeRules, TheTreeKeepsToTheLayers) {
  for (const auto& v : layers::checkTree(BELZORA_SOURCE_DIR)) ADD_FAILURE() << v.file << ":" << v.line << ": " << v.message;
}
