/*
 * Loads fixture scenes and checks what appears in the world, then feeds hand-built JSON straight
 * to the field, argument and settings readers. SetUp picks the fixture assets and loads the build
 * list, through which scenes are named. loadSceneImmediate takes effect within the call, while
 * loadScene and loadSceneAsync switch during a later frame, so those tests step frames() before
 * looking. Bad data is expected to be counted and logged, not to stop a load; the count is read
 * from a global total or from the LoadContext given to one read.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/core/registry.h"
#include "platform/data/field_json.h"
#include "platform/data/load_context.h"
#include "platform/data/scene_loader.h"
#include "probes.h"
#include "world_fixture.h"

using namespace bz;

class SceneTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    // The base set-up has already reset SceneManager; the asset directory must be set before the
    // build list is looked up in it.
    useFixtureAssets("core");
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without its
    // build list.
    ASSERT_TRUE(SceneManager::loadBuildList());
  }
};

TEST_F(SceneTest, LoadsObjectsFieldsAndReferencesByPath) {
  ASSERT_TRUE(SceneManager::loadSceneImmediate("First"));
  EXPECT_EQ(SceneManager::activeSceneName(), "First");
  EXPECT_EQ(SceneManager::activeSceneBuildIndex(), 0);
  GameObject* lamp = World::get().findByPath("Room/Lamp");
  ASSERT_NE(lamp, nullptr);
  EXPECT_EQ(lamp->transform().position(), Vec3(1, 2, 3));
  auto* probe = lamp->getComponent<RefProbe>();
  ASSERT_NE(probe, nullptr);
  EXPECT_EQ(probe->count, 2);
  EXPECT_EQ(probe->target, World::get().findByPath("Room/Door"));
  // The door is switched off in the scene, so both path lookup and reference resolving must reach
  // inactive objects.
  EXPECT_FALSE(probe->target->activeSelf());
  EXPECT_EQ(World::get().findByPath("Room")->tag, "Floor");
}

TEST_F(SceneTest, FaultsNameFileObjectAndFieldAndLoadingCarriesOn) {
  // The total carries over from earlier loads; zeroing it makes the 4 below count this load alone.
  resetDataFaults();
  ASSERT_TRUE(SceneManager::loadSceneImmediate("Second"));
  // One fault for each of the four log lines below: an unresolved reference, a wrong type, an
  // unknown field and an unknown component.
  EXPECT_EQ(totalDataFaults(), 4);
  EXPECT_TRUE(Log::contains("Second.json: Hall: RefProbe.target: no object at \"Hall/Nowhere\""));
  EXPECT_TRUE(Log::contains("Second.json: Hall: RefProbe.count: expected a number"));
  EXPECT_TRUE(Log::contains("Second.json: Hall: RefProbe.bogus: unknown field"));
  EXPECT_TRUE(Log::contains("Ghost: NoSuchComponent: unknown component type"));
  // What could be read was read.
  EXPECT_NE(World::get().findByPath("Ghost"), nullptr);
  // The template instance: its reference resolves inside the instance; the override merged in.
  GameObject* w = World::get().findByPath("Wardrobe");
  ASSERT_NE(w, nullptr);
  // One probe, not two: an override changes the template's component instead of adding another
  // beside it.
  EXPECT_EQ(w->getComponents<RefProbe>().size(), 1u);
  EXPECT_EQ(w->getComponent<RefProbe>()->count, 9);
  EXPECT_EQ(w->getComponent<RefProbe>()->target, World::get().findByPath("Wardrobe/Lid"));
  EXPECT_EQ(World::get().findByPath("Wardrobe/Lid")->transform().position(), Vec3(5, 1, 0));
}

TEST_F(SceneTest, SceneSwitchUnloadsButSurvivorsStay) {
  ASSERT_TRUE(SceneManager::loadSceneImmediate("First"));
  GameObject* keeper = World::get().findByPath("Keeper");
  ASSERT_NE(keeper, nullptr);
  SceneManager::loadScene("Second");
  EXPECT_NE(World::get().findByPath("Room"), nullptr);  // switches at the end of the frame
  frames(1);
  EXPECT_EQ(SceneManager::activeSceneName(), "Second");
  EXPECT_EQ(World::get().findByPath("Room"), nullptr);
  // The same pointer, so the object itself lived through the switch and was not rebuilt.
  EXPECT_EQ(World::get().findByPath("Keeper"), keeper);
  // Index 0 is "First", the build index checked in the first test.
  SceneManager::loadScene(0);
  frames(1);
  // Loading the first scene again makes a second keeper; that is the component's business.
  EXPECT_EQ(SceneManager::activeSceneName(), "First");
  EXPECT_EQ(GameObject::findGameObjectsWithTag("Untagged").front(), keeper);
}

TEST_F(SceneTest, BackgroundLoadReportsProgressThenSwitches) {
  ASSERT_TRUE(SceneManager::loadSceneImmediate("First"));
  AsyncOperation* op = SceneManager::loadSceneAsync("Second");
  ASSERT_NE(op, nullptr);
  // Set before any frame runs, so a load that finishes early cannot switch scenes.
  op->allowSceneActivation = false;
  // Below any real progress, so the first reading passes the not-going-backwards check.
  float last = -1;
  // The file is read on a worker thread: give it real time.
  for (int i = 0; i < 500 && op->progress < 0.9f; ++i) {
    frames(1);
    EXPECT_GE(op->progress, last);
    last = op->progress;
    // frames() advances game time only. 500 passes of 10 ms give the worker about five seconds
    // before the check after the loop fails.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_FLOAT_EQ(op->progress, 0.9f);
  // More than one frame, to show that the switch is held and not merely late.
  frames(3);
  EXPECT_EQ(SceneManager::activeSceneName(), "First");  // held back
  op->allowSceneActivation = true;
  frames(1);
  EXPECT_TRUE(op->isDone);
  EXPECT_FLOAT_EQ(op->progress, 1.0f);
  EXPECT_EQ(SceneManager::activeSceneName(), "Second");
}

TEST_F(SceneTest, UnloadSendsDisableAndDestroy) {
  ASSERT_TRUE(SceneManager::loadSceneImmediate("First"));
  probeEvents().clear();
  World::get().findByPath("Room/Lamp")->addComponent<LifecycleProbe>()->label = "lamp";
  frames(1);
  // Drops what the new probe recorded while starting up, leaving the list for the unload.
  probeEvents().clear();
  SceneManager::loadScene("Second");
  frames(1);
  ASSERT_GE(probeEvents().size(), 2u);
  // Only the tail is compared, as the probe may record ordinary frame events before the scene
  // goes. The size check above keeps end() - 2 inside the list.
  EXPECT_EQ(std::vector<std::string>(probeEvents().end() - 2, probeEvents().end()),
            (std::vector<std::string>{"lamp.OnDisable", "lamp.OnDestroy"}));
}

TEST_F(SceneTest, UnknownSceneIsRefusedWithALogLine) {
  // The refusal happens in the call itself, so no frame is needed before checking that nothing is
  // pending.
  SceneManager::loadScene("Nowhere");
  EXPECT_FALSE(SceneManager::loadPending());
  EXPECT_TRUE(Log::contains("scene \"Nowhere\" is not in the build list"));
}

TEST_F(SceneTest, InstantiatedCopyCarriesFieldValues) {
  ASSERT_TRUE(SceneManager::loadSceneImmediate("First"));
  GameObject* lamp = World::get().findByPath("Room/Lamp");
  // Changed after loading, so the copy must take the live value and not the one in the scene file.
  lamp->getComponent<RefProbe>()->list = {3, 4};
  // The quaternion is given w first, which makes this the identity rotation.
  GameObject* copy = instantiate(*lamp, {0, 5, 0}, Quat(1, 0, 0, 0));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->name, "Lamp(Clone)");
  EXPECT_EQ(copy->getComponent<RefProbe>()->list, (std::vector<int>{3, 4}));
  EXPECT_EQ(copy->transform().position(), Vec3(0, 5, 0));
}

TEST_F(SceneTest, OperationsByNameCoerceTheirArgument) {
  GameObject* o = World::get().createObject("O");
  auto* p = o->addComponent<RefProbe>();
  EXPECT_TRUE(callOperation(o, "RefProbe.Add", Value(3)));
  // A bare operation name works as well as one qualified by its component, and 2.0f is turned into
  // the int 2.
  EXPECT_TRUE(callOperation(o, "Add", Value(2.0f)));
  EXPECT_TRUE(callOperation(o, "Bump", Value()));
  // 3 + 2 from the two adds, and 1 from Bump, which takes no argument.
  EXPECT_EQ(p->count, 6);
  EXPECT_FALSE(callOperation(o, "RefProbe.Add", Value(std::string("x"))));
  EXPECT_FALSE(callOperation(o, "Other.Add", Value(1)));
  EXPECT_EQ(p->count, 6);
}

TEST_F(SceneTest, NumbersOutOfRangeAreFaults) {
  GameObject* o = World::get().createObject("O");
  auto* p = o->addComponent<RefProbe>();
  const FieldInfo* count = p->typeInfo()->field("count");
  const FieldInfo* speed = p->typeInfo()->field("speed");
  LoadContext ctx;
  // The low 32 bits of 2^40 and 2^63 are zero, so narrowing would give 0, the same as the
  // untouched field. The false result is what tells a refusal from a wrapped value.
  for (Json bad : {Json(int64_t(1) << 40), Json(-(int64_t(1) << 40)), Json(uint64_t(1) << 63), Json(1.5)}) {
    EXPECT_FALSE(readField(*count, p, bad, ctx)) << bad;
    EXPECT_EQ(p->count, 0) << bad;
  }
  // Far above the largest float, about 3.4e38; the field keeps its default of 1.5.
  EXPECT_FALSE(readField(*speed, p, Json(1e300), ctx));
  EXPECT_FLOAT_EQ(p->speed, 1.5f);
  EXPECT_TRUE(readField(*count, p, Json(-7), ctx));
  EXPECT_EQ(p->count, -7);
}

TEST_F(SceneTest, EnumFieldsTakeOnlyTheirRegisteredNamesAndNumbers) {
  GameObject* o = World::get().createObject("O");
  auto* p = o->addComponent<RefProbe>();
  const FieldInfo* side = p->typeInfo()->field("side");
  ASSERT_NE(side, nullptr);
  // `after` is the value expected once the read is over, starting from Right.
  struct Case { Json value; bool accepted; ProbeSide after; };
  const std::vector<Case> cases = {
      {"Left", true, ProbeSide::Left},       {0, true, ProbeSide::Left},
      {"Right", true, ProbeSide::Right},     {1, true, ProbeSide::Right},
      {7, false, ProbeSide::Right},          {-1, false, ProbeSide::Right},
      {int64_t(1) << 40, false, ProbeSide::Right},   // would wrap to 0, Left, if narrowed
      {uint64_t(1) << 63, false, ProbeSide::Right},
      {"Middle", false, ProbeSide::Right},   {"left", false, ProbeSide::Right},
      {0.0, false, ProbeSide::Right},        {true, false, ProbeSide::Right},
      {nullptr, false, ProbeSide::Right},    {Json::array({0}), false, ProbeSide::Right},
  };
  for (const Case& c : cases) {
    // Starting from Right shows that a refused value leaves the field alone and that Left was
    // really written. The last case is refused, so Right is still there for the write below.
    p->side = ProbeSide::Right;
    LoadContext ctx;
    EXPECT_EQ(readField(*side, p, c.value, ctx), c.accepted) << c.value;
    EXPECT_EQ(ctx.faults, c.accepted ? 0 : 1) << c.value;
    EXPECT_EQ(p->side, c.after) << c.value;
  }
  // Written back by name; a value set from code that has no name is written as its number.
  EXPECT_EQ(writeField(*side, p), Json("Right"));
  p->side = static_cast<ProbeSide>(5);
  EXPECT_EQ(writeField(*side, p), Json(5));
}

TEST_F(SceneTest, OperationArgumentsAreWrittenAndReadBackByType) {
  GameObject* target = World::get().createObject("Target");
  struct Case { Value value; Json written; };
  // 2.5 has an exact float form, so the written number can be compared with ==.
  const std::vector<Case> cases = {
      {Value(), Json(nullptr)},         {Value(3), Json(3)},
      {Value(2.5f), Json(2.5)},         {Value(true), Json(true)},
      {Value(std::string("x")), "x"},   {Value(target), Json{{"object", "Target"}}},
  };
  for (const Case& c : cases) {
    // An object is written as its path, so reading it back looks it up in the world and must give
    // the same pointer.
    EXPECT_EQ(Codec<Value>::write(c.value), c.written);
    Value back;
    LoadContext ctx;
    ASSERT_TRUE(Codec<Value>::read(c.written, back, ctx)) << c.written;
    EXPECT_EQ(back, c.value) << c.written;
  }
  // Shared by both reads below, so its count adds up to 2.
  LoadContext ctx;
  Value v;
  EXPECT_FALSE(Codec<Value>::read(Json(int64_t(1) << 40), v, ctx));   // no int holds it
  EXPECT_FALSE(Codec<Value>::read(Json::array({1}), v, ctx));
  EXPECT_EQ(ctx.faults, 2);
}

TEST_F(SceneTest, SettingsIncludeASharedFileAndTheScenesOwnKeysWin) {
  const Json shared = {{"navmesh", {{"cellSize", 0.15}, {"agentRadius", 0.3}}}, {"render", {{"exposure", 1.1}, {"fog", true}}}};
  struct Case {
    const char* what;
    Json settings;
    Json expected;
    int faults;
  };
  // Objects merge key by key: the scene's exposure 0.5 replaces 1.1 while fog stays from the
  // shared file. The "include" key itself does not appear in the result. A failed include costs
  // one fault and keeps the scene's own keys.
  const Case cases[] = {
      {"no include", {{"render", {{"exposure", 2}}}}, {{"render", {{"exposure", 2}}}}, 0},
      {"include only", {{"include", "settings/shared.json"}}, shared, 0},
      {"own keys over the shared ones",
       {{"include", "settings/shared.json"}, {"render", {{"exposure", 0.5}}}, {"extra", 1}},
       {{"navmesh", {{"cellSize", 0.15}, {"agentRadius", 0.3}}}, {"render", {{"exposure", 0.5}, {"fog", true}}}, {"extra", 1}},
       0},
      {"missing file", {{"include", "settings/none.json"}, {"render", {{"exposure", 2}}}}, {{"render", {{"exposure", 2}}}}, 1},
      {"not a file name", {{"include", 3}}, Json::object(), 1},
      {"not an object", {{"include", "settings/list.json"}}, Json::object(), 1},
  };
  for (const Case& c : cases) {
    resetDataFaults();
    std::vector<GameObject*> roots;
    Json settings;
    // build must succeed even where the include fails, since a fault does not refuse the scene.
    ASSERT_TRUE(SceneLoader::build(Json{{"name", "S"}, {"settings", c.settings}, {"objects", Json::array()}}, "s.json", roots, &settings))
        << c.what;
    EXPECT_EQ(settings, c.expected) << c.what;
    EXPECT_EQ(totalDataFaults(), c.faults) << c.what;
  }
}
