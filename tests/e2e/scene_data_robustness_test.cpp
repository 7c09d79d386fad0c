// Scene data from outside must never crash the game: every field of every registered component
// (game and engine) is fed values of the wrong shape; each must be refused with one fault that
// leaves the field as it was, and a scene built from such data must still load, wake and run.
#include <gtest/gtest.h>

#include <functional>

#include "platform/app/app.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/data/field_json.h"
#include "platform/data/load_context.h"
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

// Whether a JSON value has a shape the field's kind can take at all. A value that has it may
// still be refused (a number out of range, a path to nothing, an unknown enum name).
bool shapeFits(FieldKind kind, const Json& v) {
  switch (kind) {
    case FieldKind::Bool: return v.is_boolean() || v.is_number_integer();
    case FieldKind::Int: return v.is_number_integer();
    case FieldKind::Float: return v.is_number();
    case FieldKind::String: return v.is_string();
    case FieldKind::Vec2: case FieldKind::Vec3: case FieldKind::Vec4: case FieldKind::Quat: return v.is_array();
    case FieldKind::Color: return v.is_array() || v.is_string();
    case FieldKind::Value: return v.is_primitive() || (v.is_object() && v.contains("object"));
    case FieldKind::Enum: return v.is_string() || v.is_number_integer();
    case FieldKind::Object: case FieldKind::Transform: case FieldKind::Component: case FieldKind::Asset:
      return v.is_null() || v.is_string();
    case FieldKind::List: return v.is_array();
    case FieldKind::Record: return v.is_object();
    case FieldKind::Custom: return true;   // its own reader decides; its answer and faults must still agree
  }
  return false;
}
}  // namespace

TEST(SceneDataRobustness, EveryFieldRefusesValuesOfTheWrongShapeWithOneFault) {
  App::setHeadless(true);
  Log::setEcho(false);
  World::get().start(true);
  World::get().clearAll();
  TypeRegistry::get().link();
  int fields = 0, refused = 0;
  for (auto& type : TypeRegistry::get().all()) {
    for (const FieldInfo* f : type->allFields()) {
      for (const Json& v : oddValues()) {
        std::unique_ptr<Component> c = type->create();
        const Json before = writeField(*f, c.get());
        LoadContext ctx;
        ctx.file = "robustness";
        const bool ok = readField(*f, c.get(), v, ctx);
        const std::string what = type->name + "." + f->name + " (" + f->type->name + ") given " + v.dump();
        if (!shapeFits(f->type->kind, v)) {
          EXPECT_FALSE(ok) << what;
          EXPECT_EQ(ctx.faults, 1) << what;
          EXPECT_EQ(writeField(*f, c.get()), before) << what << " changed the field";
          ++refused;
        } else {
          EXPECT_EQ(ok, ctx.faults == 0) << what << ": the answer and the faults disagree";
        }
      }
      ++fields;
    }
  }
  EXPECT_GT(fields, 100);
  EXPECT_GT(refused, fields);
}

// A number or name in scene data that no registered value has would leave a field holding a
// value no code path expects, so every enum a field uses must have its names registered.
TEST(SceneDataRobustness, EveryEnumFieldHasItsNamesRegistered) {
  std::function<void(const FieldType&, const std::string&)> check = [&](const FieldType& t, const std::string& where) {
    if (t.kind == FieldKind::Enum) {
      EXPECT_NE(findEnum(t.type), nullptr) << where << " has an enum without BZ_ENUM";
    }
    if (t.kind == FieldKind::List) check(*t.element, where + "[]");
    if (t.kind == FieldKind::Record) {
      const RecordInfo* r = findRecord(t.type);
      ASSERT_NE(r, nullptr) << where << " has a record without BZ_RECORD";
      for (const FieldInfo& f : r->fields) check(*f.type, where + "." + f.name);
    }
  };
  for (auto& type : TypeRegistry::get().all())
    for (const FieldInfo* f : type->allFields()) check(*f->type, type->name + "." + f->name);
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
