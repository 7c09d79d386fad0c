/*
 * Builds small scenes in code, runs a set number of frames and reads back animator flags,
 * positions and the active scene to check how the ending plays out. Objects and script fields are
 * set up before a script's first frame, because that frame already acts on them. Trigger marks are
 * delivered by hand through enter(), without physical contact. The stored task1 and task2 flags
 * decide both which message stays visible and where NavigateTo leads.
 */
#include <gtest/gtest.h>

#include "platform/app/prefs.h"
#include "platform/data/scene_manager.h"
#include "platform/physics/collider.h"
#include "state/PrefKeys.h"
#include "world/CameraFollowScript.h"
#include "world/EndCameraScript.h"
#include "world/EndGameCarScript.h"
#include "world/EndPlayerRunScript.h"
#include "world/cinema_fixture.h"

using namespace bz;

namespace {

class EndingTest : public CinemaTest {
 protected:
  void SetUp() override {
    CinemaTest::SetUp();
    useFixtureAssets("world");
    SceneManager::loadBuildList();
  }
  // The end panel's messages: `n` end texts and `n` next-mission texts, all shown.
  EndGameCarScript* panel(int n = 2) {
    GameObject* p = make("EndPanel");
    auto* s = p->addComponent<EndGameCarScript>();
    for (int i = 0; i < n; ++i) {
      s->endText.push_back(make("End" + std::to_string(i), {0, 0, 0}, p));
      s->nextmissionText.push_back(make("Next" + std::to_string(i), {0, 0, 0}, p));
    }
    return s;
  }
  // Writes two characters per entry. The loop is bounded by endText but also indexes
  // nextmissionText, so both lists need the same length, as panel() gives them.
  static std::string shownTexts(const EndGameCarScript* s) {
    std::string r;
    for (size_t i = 0; i < s->endText.size(); ++i)
      r += std::string(s->endText[i]->activeSelf() ? "E" : "-") + (s->nextmissionText[i]->activeSelf() ? "N" : "-");
    return r;
  }
  static void enter(Component* who, const std::string& tag) {
    who->OnTriggerEnter(volume(tag, {30, 0, 30})->getComponent<Collider>());
  }
};

TEST_F(EndingTest, EndMessagesFollowTheEscapesDone) {
  struct Case {
    int task1, task2;
    const char* shown;   // entry by entry: E end text, N next-mission text, - hidden
  };
  const Case cases[] = {
      {0, 1, "EN----"},   // the car escape
      {1, 0, "--EN--"},   // the main door
      {1, 1, "EN----"},   // both: the car's message wins
      {0, 0, "ENENEN"},   // neither: left as the scene set them
  };
  for (const Case& k : cases) {
    // Both flags are stored before the new panel's first frame, in which it makes its choice.
    // Entry 0 goes with task1 and entry 1 with task2; the third shows that the rest is hidden too.
    World::get().clearAll();
    Prefs::setInt(PrefKeys::task1, k.task1);
    Prefs::setInt(PrefKeys::task2, k.task2);
    EndGameCarScript* s = panel(3);
    frames(1);
    EXPECT_EQ(shownTexts(s), k.shown) << k.task1 << k.task2;
  }
}

TEST_F(EndingTest, EndingCarWaitsATenthThenDrivesAFixedStepAFrameAndKeepsGoingPastTheEndGameMark) {
  GameObject* car = make("Car");
  car->transform().setEulerAngles(Vec3(0, 90, 0));   // its own z runs along world +x
  auto* anim = car->addComponent<Animator>();
  anim->controller = "end_car";
  auto* s = car->addComponent<EndGameCarScript>();
  s->z = 0.05f;
  s->EndGameAnimation = anim;
  frames(5);   // 0.083 s
  EXPECT_FALSE(s->check);
  EXPECT_NEAR(car->transform().position().x, 0.0f, 1e-6f);
  frames(2);
  ASSERT_TRUE(s->check);
  EXPECT_TRUE(anim->getBool("Move"));
  EXPECT_FALSE(anim->getBool("EndGame"));
  // Distance is measured from here because the car may already have moved in the frame that set
  // check. Thirty frames of 1/30 s must give 30 * 0.05 = 1.5 units; 0.05 per second would give
  // only 0.05.
  const float x0 = car->transform().position().x;
  frames(30, 1.0f / 30.0f);
  EXPECT_NEAR(car->transform().position().x - x0, 30 * 0.05f, 1e-4f) << "per frame, not per second";
  EXPECT_NEAR(car->transform().position().z, 0.0f, 1e-4f);

  enter(s, "WayPoint1");
  EXPECT_TRUE(anim->getBool("Move")) << "only the EndGame mark changes the car";
  enter(s, "EndGame");
  EXPECT_TRUE(anim->getBool("EndGame"));
  EXPECT_FALSE(anim->getBool("Move"));
  const float x1 = car->transform().position().x;
  frames(10);
  EXPECT_NEAR(car->transform().position().x - x1, 10 * 0.05f, 1e-4f);
}

TEST_F(EndingTest, NavigateToFollowsItsArgumentUntilBothEscapesAreDoneThenGoesToTheMenu) {
  struct Case {
    int task1, task2, arg;
    const char* scene;   // build list of the fixture: SplashScreen, MainMenu, modeling_house, GamePlay
    bool modeSelected;
  };
  const Case cases[] = {
      {0, 1, 3, "GamePlay", true},
      {1, 0, 2, "modeling_house", true},
      {0, 0, 3, "GamePlay", true},
      {1, 1, 3, "MainMenu", false},
      {1, 1, 2, "MainMenu", false},
  };
  for (const Case& k : cases) {
    World::get().clearAll();
    SaveData::Instance = std::make_unique<SaveData>();
    // Starts as the opposite of the expected value, so a NavigateTo that leaves it alone fails in
    // every row.
    SaveData::Instance->ModeSelected = !k.modeSelected;
    SaveLoad::SaveProgress();
    Prefs::setInt(PrefKeys::task1, k.task1);
    Prefs::setInt(PrefKeys::task2, k.task2);
    EndGameCarScript* s = panel();
    frames(1);
    // The argument counts scenes from 0, so 3 is GamePlay and 2 is modeling_house. The call only
    // leaves the load pending; the next frame makes the scene active.
    s->NavigateTo(k.arg);
    EXPECT_TRUE(SceneManager::loadPending()) << "loads at once, not in the background";
    frames(1);
    EXPECT_EQ(SceneManager::activeSceneName(), k.scene) << k.task1 << k.task2 << " " << k.arg;
    reload();
    EXPECT_EQ(SaveData::Instance->ModeSelected, k.modeSelected) << k.task1 << k.task2;
  }
}

TEST_F(EndingTest, RunnerSetsOffForItsTargetAndItsMarksStartTheRunAndTheSprint) {
  bakeFloor();
  GameObject* target = make("Target", {0, 0, 12});
  auto* r = character<EndPlayerRunScript>("Avatar", {0, 0, -8}, "end_runner");
  r->Target = &target->transform();
  r->Anim = animatorOf(r);
  frames(1);
  ASSERT_NE(r->Agent, nullptr);
  EXPECT_TRUE(r->Agent->hasPath());
  EXPECT_EQ(bools(r->Anim, {"Move", "EndGame"}), "");

  enter(r, "WayPoint2");
  EXPECT_EQ(bools(r->Anim, {"Move", "EndGame"}), "EndGame") << "Move keeps its value";
  // Cleared by hand so that the next call can show that the EndGame tag sets neither flag on the
  // runner.
  r->Anim->setBool("EndGame", false);
  enter(r, "EndGame");
  EXPECT_EQ(bools(r->Anim, {"Move", "EndGame"}), "");
  enter(r, "WayPoint1");
  EXPECT_EQ(bools(r->Anim, {"Move", "EndGame"}), "Move");
  enter(r, "WayPoint2");
  EXPECT_EQ(bools(r->Anim, {"Move", "EndGame"}), "Move EndGame");
  // The distance takes 10 s at full speed and 900 frames are 15 s, which leaves time for speeding
  // up and slowing down.
  frames(900);   // 20 m at 2 m/s
  EXPECT_NEAR(r->transform()->position().z, 12.0f, 0.3f);
}

TEST_F(EndingTest, EndCameraShowsTheEndPanel) {
  GameObject* p = make("EndPanel");
  p->setActive(false);
  auto* cam = make("EndCamera")->addComponent<EndCameraScript>();
  cam->EndPanel = p;
  cam->EndGamePanel();
  EXPECT_TRUE(p->activeSelf());
}

TEST_F(EndingTest, EndingCameraAimsAtTheShownEscapeAndEasesAfterIt) {
  GameObject* car = make("Car", {10, 0, 0});
  GameObject* runner = make("Runner", {0, 0, 10});
  auto* cam = make("Camera", {0, 1, 0})->addComponent<CameraFollowScript>();
  cam->Targets = {&car->transform(), &runner->transform()};
  cam->Offset = Vec3(0, 1, 0);
  auto aimedAt = [&](GameObject* o) {
    // The dot product is the cosine of the angle between the view and the target point: 1 is dead
    // on, 0.999 about 2.6 degrees off. The raise by 1 repeats cam->Offset.
    const Vec3 to = glm::normalize(o->transform().position() + Vec3(0, 1, 0) - cam->transform()->position());
    return glm::dot(cam->transform()->forward(), to);
  };
  car->setActive(false);   // the on-foot ending: the car's ending is hidden
  frames(1);
  EXPECT_NEAR(aimedAt(runner), 1.0f, 1e-4f) << "the first frame takes the aim at once";
  // The runner crosses the picture: the aim follows it, a little behind, and catches up.
  runner->transform().setPosition({10, 0, 10});
  frames(1);
  EXPECT_LT(aimedAt(runner), 0.999f);
  frames(120);
  EXPECT_NEAR(aimedAt(runner), 1.0f, 1e-3f);
  // With the car shown it comes first; a clip turning the camera elsewhere every frame (as the
  // ending camera's does) does not hold it back.
  car->setActive(true);
  for (int i = 0; i < 240; ++i) {
    // The identity rotation wipes out the camera's turn before every frame. The aim can arrive
    // only if the script eases on from an aim it keeps itself, not from the rotation it finds on
    // the transform.
    cam->transform()->setRotation(Quat(1, 0, 0, 0));
    frames(1);
  }
  EXPECT_NEAR(aimedAt(car), 1.0f, 1e-3f);
}

}  // namespace
