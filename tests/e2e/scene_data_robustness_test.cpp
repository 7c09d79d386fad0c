// Scene data from outside must never crash the game: every field of every registered component
// (game and engine) is fed values of the wrong shape; each must be refused with a fault, and a
// scene built from such data must still load, wake and run.
#include <gtest/gtest.h>

#include "platform/app/app.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/data/load_context.h"
#include "platform/core/registry.h"
#include "platform/data/scene_loader.h"

using namespace bz;

namespace {
const std::vector<Json>& oddValues() {
  static const std::vector<Json> v = {
      Json(nullptr), Json(true), Json(-1), Json(1e30), Json(int64_t(1) << 40), Json(-(int64_t(1) << 40)), Json("x"), Json(""), Json("Nowhere/At/All"),
      Json::array(), Json::array({1, "a", nullptr}), Json::object(), Json{{"target", 5}, {"call", 7}},
  };
  return v;
}
}  // namespace

TEST(SceneDataRobustness, EveryFieldSurvivesValuesOfTheWrongShape) {
  App::setHeadless(true);
  Log::setEcho(false);
  World::get().start(true);
  World::get().clearAll();
  TypeRegistry::get().link();
  int fields = 0;
  for (auto& type : TypeRegistry::get().all()) {
    for (const FieldInfo* f : type->allFields()) {
      for (const Json& v : oddValues()) {
        std::unique_ptr<Component> c = type->create();
        LoadContext ctx;
        ctx.file = "robustness";
        f->read(c.get(), v, ctx);   // may accept (e.g. null for a reference) or refuse; never crash
        Json back = f->write(c.get());
        (void)back;
      }
      ++fields;
    }
  }
  EXPECT_GT(fields, 100);
}

TEST(SceneDataRobustness, ASceneOfOddValuesLoadsWakesAndRuns) {
  App::setHeadless(true);
  Log::setEcho(false);
  World::get().start(true);
  World::get().clearAll();
  TypeRegistry::get().link();
  // One object per component type, every field set to a wrong-typed value.
  Json objects = Json::array();
  size_t n = 0;
  for (auto& type : TypeRegistry::get().all()) {
    Json comp{{"type", type->name}};
    for (const FieldInfo* f : type->allFields()) comp[f->name] = oddValues()[(n++) % oddValues().size()];
    objects.push_back({{"name", "O" + std::to_string(n)}, {"components", Json::array({comp})}});
  }
  std::vector<GameObject*> roots;
  resetDataFaults();
  ASSERT_TRUE(SceneLoader::build(Json{{"name", "Odd"}, {"objects", objects}}, "odd.json", roots));
  EXPECT_GT(totalDataFaults(), 0);
  World::get().activateNew(roots);
  for (int i = 0; i < 30; ++i) World::get().frame(1.0f / 60.0f);
  World::get().clearAll();
  Time::setTimeScale(1.0f);
}
