/*
 * Runs JSON scripts through the Driver against a small UI scene and checks both the result line
 * and the effect on the world. A script is first loaded, where malformed steps are refused as
 * usage errors, and then ticked once per frame, where a step can still fail by name and reason.
 * The button's click is bound to a counting probe, so the count tells whether input or a call
 * really arrived. Tables of cases rebuild the scene before each script.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "../core/probes.h"
#include "../core/world_fixture.h"
#include "platform/core/registry.h"
#include "platform/runner/driver.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_system.h"

using namespace bz;

class DriverTest : public WorldTest {
 protected:
  RefProbe* counter = nullptr;
  GameObject* button = nullptr;
  GameObject* cover = nullptr;

  void SetUp() override {
    WorldTest::SetUp();
    // The same size as the canvas's reference resolution, so the canvas needs no scaling.
    App::setScreenSize(1280, 720);
    GameObject* canvas = World::get().createObject("Canvas");
    canvas->addComponent<Canvas>()->referenceResolution = {1280, 720};
    canvas->addComponent<RectTransform>();
    GameObject* panel = World::get().createObject("Panel", &canvas->transform());
    auto* prt = panel->addComponent<RectTransform>();
    // Anchors at opposite corners with no size change stretch the panel over its whole parent.
    prt->anchorMin = {0, 0};
    prt->anchorMax = {1, 1};
    prt->sizeDelta = {0, 0};
    button = World::get().createObject("Go", &panel->transform());
    auto* rt = button->addComponent<RectTransform>();
    rt->anchoredPosition = {200, 0};
    rt->sizeDelta = {160, 80};
    button->addComponent<Image>();
    auto* b = button->addComponent<Button>();
    GameObject* target = World::get().createObject("Target");
    counter = target->addComponent<RefProbe>();
    // Bound by target and method name instead of a C++ callback, so a click takes the same named
    // route to the probe that saved bindings use.
    b->onClick.bindings.push_back({target, "RefProbe.Bump", {}});
    // Created after the panel under the same canvas, so it lies in front. It shares the button's
    // position and its 300 by 300 contain the button's 160 by 80; it stays hidden until a test
    // shows it.
    cover = World::get().createObject("Cover", &canvas->transform());
    auto* crt = cover->addComponent<RectTransform>();
    crt->anchoredPosition = {200, 0};
    crt->sizeDelta = {300, 300};
    cover->addComponent<Image>();
    cover->setActive(false);
  }

  // Runs the script as the main loop does; returns the failure line or "".
  std::string run(const std::string& script, int maxFrames = 2000) {
    // The prefix "usage: " marks a script refused at loading, before any frame has run. Reaching
    // maxFrames is not a failure in itself: the result is empty unless the driver reports one, so
    // tests check the effect too.
    Driver d;
    std::string err;
    if (!d.loadText(script, err)) return "usage: " + err;
    for (int i = 0; i < maxFrames; ++i) {
      // The order matters: the driver's input goes in after the new input frame has begun and
      // before the world runs the frame that reads it. At 1/60 s a frame, the default 2000 frames
      // are about 33 seconds of game time.
      Input::beginFrame();
      if (!d.tick()) break;
      World::get().frame(1.0f / 60.0f);
    }
    return d.failed() ? d.failure() : "";
  }
};

TEST_F(DriverTest, TapGoesThroughThePointerPath) {
  // The extra frame gives the click time to arrive before the count is read.
  EXPECT_EQ(run(R"([{"tap": "Canvas/Panel/Go"}, {"frames": 1}])"), "");
  EXPECT_EQ(counter->count, 1);
}

TEST_F(DriverTest, FailuresNameTheStepItsVerbAndWhy) {
  // prepare changes the fresh scene just before the script runs. Its lambdas capture the fixture,
  // not the objects, so they see the button and cover of the current case.
  struct Case { std::function<void()> prepare; std::string script; std::string expected; };
  const std::vector<Case> cases = {
      {[] {}, R"([{"frames": 1}, {"tap": "Canvas/Nope"}])", "step 1 (tap): no object \"Canvas/Nope\""},
      {[this] { button->setActive(false); }, R"([{"tap": "Canvas/Panel/Go"}])", "step 0 (tap): \"Canvas/Panel/Go\" is hidden"},
      {[this] { button->getComponent<Button>()->interactable = false; }, R"([{"tap": "Canvas/Panel/Go"}])",
       "step 0 (tap): \"Canvas/Panel/Go\" is not interactable"},
      {[this] { cover->setActive(true); }, R"([{"tap": "Canvas/Panel/Go"}])",
       "step 0 (tap): \"Canvas/Panel/Go\" is covered by \"Canvas/Cover\""},
      {[] {}, R"([{"until": {"active": "Canvas/Cover"}, "timeout": 0.5}])",
       "step 0 (until): timed out after 0.5 s waiting for {\"active\":\"Canvas/Cover\"}"},
      {[] {}, R"([{"call": "Target#RefProbe.Missing"}])", "step 0 (call): cannot call \"RefProbe.Missing\" on \"Target\""},
  };
  for (const Case& c : cases) {
    // Sets the scene up again and points counter, button and cover at the new objects, so a button
    // hidden by one case does not spoil the next.
    SetUp();
    c.prepare();
    const std::string got = run(c.script);
    EXPECT_EQ(got.substr(0, c.expected.size()), c.expected) << c.script;
    // A failed step must have no side effect: a tap refused as covered or disabled may not click.
    EXPECT_EQ(counter->count, 0) << c.script;
  }
}

TEST_F(DriverTest, MalformedScriptsAreUsageErrors) {
  EXPECT_EQ(run("{}"), "usage: a script is a JSON array of steps");
  EXPECT_EQ(run("[{\"fly\": 1}]"), "usage: step 0 (fly): unknown verb");
  EXPECT_EQ(run("[{\"wait\": \"x\"}]"), "usage: step 0 (wait): \"wait\" must be a number of seconds from 0 to 1e7");
  EXPECT_EQ(run("[{\"frames\": 1}, {\"joystick\": [1]}]"), "usage: step 1 (joystick): \"joystick\" needs [x, y], each from -1 to 1");
  // Compares the first 31 characters, which end after "JSON", so the parser's own details are free
  // to vary.
  EXPECT_EQ(run("[not json").substr(0, 31), "usage: script is not valid JSON");
}

TEST_F(DriverTest, UntilCallAndDumpWork) {
  // Shown beforehand, so the until step finds its condition already met.
  cover->setActive(true);
  // The path is pasted into the JSON unescaped, so it must hold no quotes or backslashes.
  const std::string file = ::testing::TempDir() + "belzora-dump.json";
  EXPECT_EQ(run(R"([{"call": "Target#RefProbe.Add", "arg": 5}, {"until": {"active": "Canvas/Cover"}}, {"dump": ")" + file +
                R"("}])"),
            "");
  EXPECT_EQ(counter->count, 5);
  std::string text;
  std::ifstream in(file);
  nlohmann::json d = nlohmann::json::parse(in);
  for (const char* key : {"scene", "frame", "time", "timeScale", "objects", "ui", "prefs", "log"}) EXPECT_TRUE(d.contains(key)) << key;
  // The loop finds its entry by path, not by position. The flag is needed because the check inside
  // would be skipped silently if the entry were absent.
  bool sawTarget = false;
  for (auto& o : d["objects"])
    if (o["path"] == "Target") {
      sawTarget = true;
      EXPECT_EQ(o["components"]["RefProbe"]["count"], 5);
    }
  EXPECT_TRUE(sawTarget);
  bool sawButton = false;
  for (auto& u : d["ui"])
    if (u["path"] == "Canvas/Panel/Go") {
      sawButton = true;
      EXPECT_EQ(u["kind"], "button");
      EXPECT_EQ(u["interactable"], true);
    }
  EXPECT_TRUE(sawButton);
}

TEST_F(DriverTest, TypeTapsTheOnScreenKeyboardIntoTheFocusedField) {
  GameObject* fieldObj = World::get().createObject("Field", &World::get().findByPath("Canvas")->transform());
  auto* rt = fieldObj->addComponent<RectTransform>();
  rt->anchoredPosition = {-300, 200};
  rt->sizeDelta = {300, 60};
  fieldObj->addComponent<Image>();
  auto* field = fieldObj->addComponent<InputField>();
  // Nothing has been tapped yet, so no field has the focus and typing must fail instead of being
  // lost.
  EXPECT_EQ(run(R"([{"type": "ab1"}])").substr(0, 31), "step 0 (type): no input field h");
  EXPECT_EQ(run(R"([{"tap": "Canvas/Field"}, {"type": "ab1"}, {"frames": 1}])"), "");
  EXPECT_EQ(field->text, "ab1");
  // Each run makes a new Driver, yet the complaint is about the key and not about a lacking field:
  // the focus from the script before lives in the UI. The keyboard is asked for exactly "A" and
  // the capital is not replaced by "a".
  EXPECT_EQ(run(R"([{"type": "A"}])"), "step 0 (type): the on-screen keyboard has no key \"A\"");
}

TEST_F(DriverTest, NoMalformedStepReachesTheRun) {
  // Each entry becomes the only step of a script. They cover steps that are not objects, wrong
  // argument types, bad ranges, incomplete conditions and two verbs in one step.
  for (const char* step : {"1", "null", "[]", "{}", "{\"tap\": 5}", "{\"press\": null}", "{\"frames\": -1}", "{\"frames\": 1.5}",
                           "{\"until\": \"x\"}", "{\"until\": {\"text\": \"a\"}}", "{\"until\": {\"scene\": 1}}",
                           "{\"until\": {\"active\": \"a\"}, \"timeout\": \"x\"}", "{\"look\": [1, \"a\"]}", "{\"look\": [1, 2], \"frames\": 0}",
                           "{\"call\": \"NoHash\"}", "{\"call\": \"A#B.C\", \"arg\": [1]}", "{\"dump\": 3}", "{\"type\": 1}", "{\"key\": \"\"}",
                           "{\"tap\": \"A\", \"key\": \"e\"}", "{\"walk_to\": {}}", "{\"teleport\": [1, 2]}", "{\"look_at\": 4}", "{\"wait\": -2}"}) {
    const std::string got = run(std::string("[") + step + "]");
    // The prefix shows that loading refused the step, so no frame of the script ran.
    EXPECT_EQ(got.substr(0, 7), "usage: ") << step << " gave " << got;
  }
}

// Hostile and out-of-range steps: each is refused with one short line (a usage error before the
// run, or a failed step), none runs with a made-up value.
TEST_F(DriverTest, HostileStepsAreRefusedInOneShortLine) {
  // Deep enough to exhaust the stack of a parser that recurses per level, so the depth limit must
  // act before that.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  // Lets the length check below prove that a long name is cut in the message.
  const std::string longPath(200000, 'p');
  struct Case {
    std::function<void()> prepare;
    std::string script;
    std::string expected;   // the start of the line
  };
  // The numbers sit where narrowing would hide them: 4294967297 is 2^32 + 1 and would turn into 1
  // in 32 bits, 18446744073709551615 is 2^64 - 1 and would turn into -1 when signed, and 1e39 is
  // beyond the largest float, about 3.4e38.
  const std::vector<Case> cases = {
      {[] {}, "[" + deep + "]", "usage: script is nested deeper than 16 levels"},
      {[] {}, "[{\"tap\": \"" + longPath + "\"}]", "step 0 (tap): no object \"ppppp"},
      {[] {}, "[{\"fly\": \"" + longPath + "\"}]", "usage: step 0 (fly): unknown verb"},
      {[this] { button->setActive(false); }, R"([{"release": "Canvas/Panel/Go"}])", "step 0 (release): \"Canvas/Panel/Go\" is hidden"},
      {[] {}, R"([{"look": [1, 2], "frames": 4294967297}])", "usage: step 0 (look): \"frames\" must be a whole number from 1"},
      {[] {}, R"([{"frames": 18446744073709551615}])", "usage: step 0 (frames): \"frames\" must be a whole number"},
      {[] {}, R"([{"call": "Target#RefProbe.Add"}])", "step 0 (call): \"RefProbe.Add\" needs an \"arg\" (an int)"},
      {[] {}, R"([{"call": "Target#RefProbe.Add", "arg": 1e39}])", "usage: step 0 (call): \"arg\" must be"},
      {[] {}, R"([{"teleport": [1e39, 0, 0]}])", "usage: step 0 (teleport): \"teleport\" needs an object path or [x, y, z]"},
      {[] {}, R"([{"walk_to": [0, 1e6, 0]}])", "usage: step 0 (walk_to): \"walk_to\" needs an object path or [x, y, z]"},
      {[] {}, R"([{"joystick": [1e39, 0]}])", "usage: step 0 (joystick): \"joystick\" needs [x, y], each from -1 to 1"},
      {[] {}, R"([{"look": [1e39, 0]}])", "usage: step 0 (look): \"look\" needs [dx, dy]"},
      {[] {}, R"([{"wait": 1e300}])", "usage: step 0 (wait): \"wait\" must be a number of seconds"},
      {[] {}, R"([{"until": {"active": "X"}, "timeout": 1e300}])", "usage: step 0 (until): \"timeout\" must be a number of seconds"},
  };
  for (const Case& c : cases) {
    SetUp();
    c.prepare();
    // Fifty frames are plenty, because each case is meant to stop at loading or at its first step.
    const std::string got = run(c.script, 50);
    EXPECT_EQ(got.substr(0, c.expected.size()), c.expected) << c.script.substr(0, 60);
    EXPECT_LT(got.size(), 300u) << c.script.substr(0, 60);
    EXPECT_EQ(counter->count, 0) << c.script.substr(0, 60);
  }
}
