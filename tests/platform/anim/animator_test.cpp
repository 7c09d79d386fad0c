/*
 * Plays small controllers written as JSON and checks when clip events fire, how states change and
 * which pose the rig takes. Parsed controllers are registered as assets under a name, an Animator
 * on the rig finds its controller by that name, and a probe on the same object records the events
 * it is sent. Time moves only by the frames a test steps, so expected counts and angles follow
 * from clip lengths at 60 frames a second. The last group feeds faulty controllers to the parser
 * alone.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/anim/animator.h"
#include "platform/core/registry.h"
#include "platform/core/world_fixture.h"
#include "platform/data/field_json.h"

using namespace bz;

namespace {

// Receives animation events and notes the animator's clip time at each one.
class EventProbe : public Component {
 public:
  std::vector<float> times;
  std::vector<int> marks;
  bool hideOnHit = false;
  void Hit() {
    // Looks for the Animator on its own object, so the probe must sit beside it. The time read
    // keeps growing over the loops of a clip and does not wrap to zero.
    times.push_back(gameObject()->getComponent<Animator>()->stateTime());
    if (hideOnHit) gameObject()->setActive(false);
  }
  void Mark(int v) { marks.push_back(v); }
};
// Registers the methods under the strings that a clip event gives as its "function"; without this
// an event could not find them.
BZ_COMPONENT(EventProbe) {
  t.op("Hit", &EventProbe::Hit);
  t.op("Mark", &EventProbe::Mark);
}

std::unique_ptr<AnimatorController> parseController(const std::string& name, const char* text) {
  auto c = std::make_unique<AnimatorController>();
  c->name = name;
  std::string err;
  // The expectation doesn't stop the function, which has to return a value, so a controller that
  // failed to parse is still handed back and the message tells why.
  EXPECT_TRUE(c->parse(Json::parse(text), err)) << err;
  return c;
}

}  // namespace

class AnimatorTest : public WorldTest {
 protected:
  GameObject* rig = nullptr;
  GameObject* arm = nullptr;
  Animator* anim = nullptr;
  EventProbe* probe = nullptr;

  // A rig with one child part and an animator on a controller registered under `name`.
  void makeRig(const std::string& name, const char* controllerJson) {
    Assets::add(parseController(name, controllerJson));
    rig = World::get().createObject("Rig");
    arm = World::get().createObject("Arm", &rig->transform());
    // Switched off while it is put together, so that when the rig goes live the animator already
    // has its controller name and the probe is in place.
    rig->setActive(false);
    anim = rig->addComponent<Animator>();
    anim->controller = name;
    probe = rig->addComponent<EventProbe>();
    rig->setActive(true);
  }
};

// One clip, one event; how often it fires over a run, and at which clip time.
struct EventCase {
  // Lengths and times are in seconds. dt is the frame step, so a case can also use frames longer
  // than its clip.
  const char* label;
  bool loop;
  float length, eventTime, dt, runSeconds;
  int expectedFires;
};

class AnimationEventTiming : public AnimatorTest, public ::testing::WithParamInterface<EventCase> {};

TEST_P(AnimationEventTiming, FiresOncePerPassAtItsTime) {
  const EventCase& c = GetParam();
  std::string json = std::string(R"({"states":[{"name":"Play","clip":{"length":)") + std::to_string(c.length) +
                     R"(,"loop":)" + (c.loop ? "true" : "false") + R"(,"events":[{"time":)" + std::to_string(c.eventTime) +
                     R"(,"function":"Hit"}]}}]})";
  makeRig(std::string("timing_") + c.label, json.c_str());
  // Rounded, because a quotient such as 3.2 / (1/60) can land just under 192 and would lose a
  // frame if cut off.
  const int steps = int(std::lround(c.runSeconds / c.dt));
  for (int i = 0; i < steps; ++i) World::get().frame(c.dt);

  ASSERT_EQ(int(probe->times.size()), c.expectedFires);
  for (size_t k = 0; k < probe->times.size(); ++k) {
    // The k-th pass's event fires in the frame whose step crosses its time, not before.
    const float due = c.loop ? c.eventTime + float(k) * c.length : c.eventTime;
    // The clip time seen may lie up to one step past the due time, never before it. For loop_mid
    // the second fire is due at 0.5 + 1 × 1.0 = 1.5. The extra 0.0001 absorbs float error.
    EXPECT_GE(probe->times[k], due - 1e-4f) << "fire " << k;
    EXPECT_LT(probe->times[k], due + c.dt + 1e-4f) << "fire " << k;
  }
}

// In 3.2 s a one second loop passes 0.5, 1.5 and 2.5 for three fires, but an event at the start
// fires at 0, 1, 2 and 3 for four. An event at the very end fires at 1, 2 and 3. With long frames,
// 3.0 / 0.25 gives twelve passes in ten frames.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnimationEventTiming,
    ::testing::Values(EventCase{"loop_mid", true, 1.0f, 0.5f, 1.0f / 60, 3.2f, 3},
                      EventCase{"loop_start", true, 1.0f, 0.0f, 1.0f / 60, 3.2f, 4},
                      EventCase{"loop_end", true, 1.0f, 1.0f, 1.0f / 60, 3.2f, 3},
                      EventCase{"once_mid", false, 1.0f, 0.5f, 1.0f / 60, 3.0f, 1},
                      EventCase{"once_end", false, 1.0f, 1.0f, 1.0f / 60, 3.0f, 1},
                      EventCase{"once_start", false, 1.0f, 0.0f, 1.0f / 60, 3.0f, 1},
                      // Frames longer than the clip: every pass still fires once.
                      EventCase{"loop_long_frames", true, 0.25f, 0.1f, 0.3f, 3.0f, 12}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(AnimatorTest, EventsStandStillWhileTimeIsFrozen) {
  makeRig("frozen", R"({"states":[{"name":"Play","clip":{"length":1,"loop":true,"events":[{"time":0.5,"function":"Hit"}]}}]})");
  // A third of a second played, short of the event at 0.5. The 120 frozen frames must add nothing,
  // and 20 more bring the clip to about 0.67, past the event once.
  frames(20);
  Time::setTimeScale(0.0f);
  frames(120);
  EXPECT_TRUE(probe->times.empty());
  Time::setTimeScale(1.0f);
  frames(20);
  EXPECT_EQ(probe->times.size(), 1u);
}

TEST_F(AnimatorTest, EventArgumentReachesTheOperation) {
  makeRig("args", R"({"states":[{"name":"Play","clip":{"length":1,"events":[{"time":0.2,"function":"Mark","arg":7}]}}]})");
  frames(30);
  EXPECT_EQ(probe->marks, std::vector<int>{7});
}

TEST_F(AnimatorTest, EventThatHidesTheObjectEndsThePass) {
  makeRig("hide", R"({"states":[{"name":"Play","clip":{"length":1,"events":[
      {"time":0.1,"function":"Hit"},{"time":0.1,"function":"Mark","arg":1}]}}]})");
  // Both events are due at 0.1. The first one switches the object off, so the second must not be
  // delivered, although it falls in the same step.
  probe->hideOnHit = true;
  frames(30);
  EXPECT_FALSE(rig->activeSelf());
  EXPECT_EQ(probe->times.size(), 1u);
  EXPECT_TRUE(probe->marks.empty());
}

TEST_F(AnimatorTest, EventWithoutReceiverIsLoggedAndPlayGoesOn) {
  makeRig("nobody", R"({"states":[{"name":"Play","clip":{"length":1,"loop":true,"events":[
      {"time":0.1,"function":"NoSuchOp"},{"time":0.2,"function":"Hit"}]}}]})");
  // Reaches 0.33 s, past both events: the unknown one is logged by name and the one after it still
  // arrives.
  frames(20);
  EXPECT_TRUE(Log::contains("NoSuchOp"));
  EXPECT_EQ(probe->times.size(), 1u);
}

// Rotation keys are a time followed by three angles, and "*" matches any state. exitTime counts in
// clip lengths, so 1.0 on the half second Opening clip means after 0.5 s. The Hit event sits at
// that same moment and must still fire before the state is left.
constexpr const char* kDoorController = R"({
  "parameters": {"Open": false, "Locked": false},
  "defaultState": "Closed",
  "states": [
    {"name": "Closed", "clip": {"length": 1, "tracks": [{"path": "Arm", "rotation": [[0, 0,0,0]]}]}},
    {"name": "Opening", "clip": {"length": 0.5, "tracks": [{"path": "Arm", "rotation": [[0, 0,0,0], [0.5, 0,90,0]]}],
                                 "events": [{"time": 0.5, "function": "Hit"}]}},
    {"name": "Open", "clip": {"length": 1, "tracks": [{"path": "Arm", "rotation": [[0, 0,90,0]]}]}}
  ],
  "transitions": [
    {"from": "Closed", "to": "Opening", "when": ["Open", "!Locked"]},
    {"from": "Opening", "to": "Open", "exitTime": 1.0},
    {"from": "*", "to": "Closed", "when": "!Open"}
  ]
})";

TEST_F(AnimatorTest, TransitionsFollowConditionsAndExitTime) {
  makeRig("door", kDoorController);
  frames(2);
  EXPECT_EQ(anim->currentState(), "Closed");
  anim->setBool("Locked", true);
  anim->setBool("Open", true);
  frames(5);
  EXPECT_EQ(anim->currentState(), "Closed") << "a negated condition holds it back";
  anim->setBool("Locked", false);
  frames(1);
  EXPECT_EQ(anim->currentState(), "Opening");
  frames(14);   // a quarter second in: half way round
  // The arm turns 90 degrees in 30 frames, or 3 degrees a frame, so the tolerance is one frame's
  // turn.
  EXPECT_NEAR(arm->transform().localEulerAngles().y, 45.0f, 3.0f);
  frames(30);
  EXPECT_EQ(anim->currentState(), "Open");
  EXPECT_NEAR(arm->transform().localEulerAngles().y, 90.0f, 0.01f);
  EXPECT_EQ(probe->times.size(), 1u);
  anim->setBool("Open", false);
  frames(1);
  EXPECT_EQ(anim->currentState(), "Closed");
}

TEST_F(AnimatorTest, ShownAgainStartsFromTheDefaultState) {
  makeRig("door_reshow", kDoorController);
  anim->setBool("Open", true);
  frames(60);
  ASSERT_EQ(anim->currentState(), "Open");
  rig->setActive(false);
  rig->setActive(true);
  // State, parameters and time are back at once, with no frame needed. The arm's pose follows on
  // the next frame, when the animator applies it.
  EXPECT_EQ(anim->currentState(), "Closed");
  EXPECT_FALSE(anim->getBool("Open")) << "parameters are back to their defaults";
  EXPECT_FLOAT_EQ(anim->stateTime(), 0.0f);
  frames(1);
  EXPECT_NEAR(arm->transform().localEulerAngles().y, 0.0f, 0.01f) << "the rig takes the default pose";
  // And the opening plays, with its event, all over again.
  anim->setBool("Open", true);
  frames(60);
  EXPECT_EQ(anim->currentState(), "Open");
  // One Hit from the first opening and one from this.
  EXPECT_EQ(probe->times.size(), 2u);
}

TEST_F(AnimatorTest, ParameterSetWhileHiddenIsKeptForTheNextShow) {
  makeRig("door_hidden", kDoorController);
  rig->setActive(false);
  // Set after the hide, so unlike a value set before it, this one survives being shown again and
  // opens the door on the first frame.
  anim->setBool("Open", true);
  rig->setActive(true);
  frames(1);
  EXPECT_EQ(anim->currentState(), "Opening");
}

TEST_F(AnimatorTest, TriggerIsUsedUpByTheTransitionItFires) {
  makeRig("trig", R"({"parameters": {}, "triggers": ["Fire"],
    "states": [{"name": "Idle"}, {"name": "Shoot", "clip": {"length": 0.2}}],
    "transitions": [{"from": "Idle", "to": "Shoot", "when": ["Fire"]}, {"from": "Shoot", "to": "Idle", "exitTime": 1}]})");
  anim->setTrigger("Fire");
  frames(1);
  EXPECT_EQ(anim->currentState(), "Shoot");
  // Shoot lasts 12 frames, so these 20 leave time in Idle afterwards, where a trigger still set
  // would start Shoot again.
  frames(20);
  EXPECT_EQ(anim->currentState(), "Idle") << "the trigger does not fire a second time";
}

TEST_F(AnimatorTest, CrossFadeBlendsBetweenPoses) {
  makeRig("fade", R"({"parameters": {"Go": false},
    "states": [{"name": "A", "clip": {"length": 1, "loop": true, "tracks": [{"path": "Arm", "position": [[0, 0,0,0]]}]}},
               {"name": "B", "clip": {"length": 1, "loop": true, "tracks": [{"path": "Arm", "position": [[0, 2,0,0]]}]}}],
    "transitions": [{"from": "A", "to": "B", "when": ["Go"], "duration": 0.5}]})");
  frames(1);
  anim->setBool("Go", true);
  // Halfway through the 30 frame fade, between x = 0 and x = 2. The wide bounds ask only for a
  // real blend of the two; the next 30 frames run past its end, where B's pose must hold exactly.
  frames(15);
  const float x = arm->transform().localPosition().x;
  EXPECT_GT(x, 0.3f);
  EXPECT_LT(x, 1.7f);
  frames(30);
  EXPECT_FLOAT_EQ(arm->transform().localPosition().x, 2.0f);
}

TEST_F(AnimatorTest, AnimatorWithoutControllerStillKeepsParameters) {
  GameObject* o = World::get().createObject("Plain");
  auto* a = o->addComponent<Animator>();
  a->setBool("Walk", true);
  frames(2);
  EXPECT_TRUE(a->getBool("Walk"));
  // A parameter that was never set reads as false and is not an error.
  EXPECT_FALSE(a->getBool("Run"));
}

// Faults in controller data are reported, not swallowed.
struct BadController { const char* label; const char* json; const char* complaint; };
// Parsing needs no world, so this doesn't use the rig fixture.
class ControllerFaults : public ::testing::TestWithParam<BadController> {};
TEST_P(ControllerFaults, AreReported) {
  AnimatorController c;
  std::string err;
  EXPECT_FALSE(c.parse(Json::parse(GetParam().json), err));
  // Only a fragment of the message is matched, so the wording around it can change.
  EXPECT_NE(err.find(GetParam().complaint), std::string::npos) << err;
}
// Each controller carries a single fault. An event at 2 in a clip of length 1 is refused, while
// one exactly at the clip's end is valid, as the timing cases above use it.
INSTANTIATE_TEST_SUITE_P(
    Cases, ControllerFaults,
    ::testing::Values(
        BadController{"no_states", R"({"states": []})", "at least one state"},
        BadController{"unknown_param", R"({"states":[{"name":"A"},{"name":"B"}],"transitions":[{"from":"A","to":"B","when":["Nope"]}]})", "unknown parameter"},
        BadController{"unknown_state", R"({"states":[{"name":"A"}],"transitions":[{"from":"A","to":"Z","exitTime":1}]})", "unknown state"},
        BadController{"no_condition", R"({"parameters":{"P":false},"states":[{"name":"A"},{"name":"B"}],"transitions":[{"from":"A","to":"B"}]})", "neither"},
        BadController{"event_outside", R"({"states":[{"name":"A","clip":{"length":1,"events":[{"time":2,"function":"Hit"}]}}]})", "outside the clip"}),
    [](const auto& info) { return std::string(info.param.label); });
