/*
 * Runs the three intro characters and checks what each waypoint volume does to animator flags,
 * texts, door, gate, sound and loading screen. Tests about walking bake a floor first and let the
 * agent carry the character into a volume; the others call the trigger handler directly, so
 * nothing has to move. In each test the script's references are set before the first frame is run,
 * since the checks right after that frame already expect the starting state. Waits are counted in
 * frames, at 60 to the second.
 */
#include <gtest/gtest.h>

#include "enemies/CharacterAIScript.h"
#include "enemies/SecondCharacterAIScript.h"
#include "enemies/ThirdCharacterAIScript.h"
#include "platform/audio/audio.h"
#include "platform/core/log.h"
#include "platform/physics/collider.h"
#include "state/StartandEndCheck.h"
#include "world/cinema_fixture.h"

using namespace bz;

namespace {

class IntroCharactersTest : public CinemaTest {
 protected:
  // What a volume of `tag` reports when it touches a character.
  static void enter(Component* who, const std::string& tag) {
    // The volume is made at (30, 0, 30), far from the characters, which stand near the origin, so
    // the only contact is the direct call below.
    GameObject* v = volume(tag, {30, 0, 30});
    who->OnTriggerEnter(v->getComponent<Collider>());
  }
};

TEST_F(IntroCharactersTest, FirstCharacterWalksToItsMarkWhereTheTextShowsItStandsAndTheGateCloses) {
  bakeFloor();
  GameObject* mark = make("Mark", {0, 0, 8});
  // Centred at z 7, a metre short of the mark at z 8, so the character meets the volume while
  // still under way.
  volume("WayPoint1", {0, 1, 7}, {3, 2, 1});
  GameObject* text = make("OhNoText");
  text->setActive(false);
  GameObject* gate = make("Gate");
  auto* gateAnim = gate->addComponent<Animator>();
  auto* c = character<CharacterAIScript>("Character", {0, 0, -4});
  c->player = &mark->transform();
  c->anim = animatorOf(c);
  c->GateAnim = gateAnim;
  c->OhNoText = text;
  frames(1);
  // The test never assigns Agent; it must be the one on the character's own object.
  ASSERT_EQ(c->Agent, c->gameObject()->getComponent<NavMeshAgent>());
  EXPECT_EQ(bools(c->anim, {"Idle", "Start", "BackStep"}), "Start") << "walks in from the first frame";

  const int n = framesUntil([&] { return text->activeSelf(); });
  ASSERT_GT(n, 0) << "never reached WayPoint1";
  EXPECT_LT(c->transform()->position().z, 7.0f) << "arrives when it meets the volume, short of the mark";
  EXPECT_EQ(bools(c->anim, {"Idle", "Start", "BackStep"}), "Idle");
  EXPECT_TRUE(gateAnim->getBool("Close"));
  // It goes on to its mark: every frame it is sent there again.
  frames(240);
  EXPECT_NEAR(c->transform()->position().z, 8.0f, 0.3f);
}

TEST_F(IntroCharactersTest, EachCharacterHearsOnlyItsOwnWaypoints) {
  GameObject* text = make("OhNoText");
  text->setActive(false);
  GameObject* door = make("Door");
  auto* doorAnim = door->addComponent<Animator>();
  doorAnim->controller = "door";
  auto* first = character<CharacterAIScript>("Character", {0, 0, 0});
  first->anim = animatorOf(first);
  first->OhNoText = text;
  auto* second = character<SecondCharacterAIScript>("SecondCharacter", {2, 0, 0});
  second->anim = animatorOf(second);
  auto* third = character<ThirdCharacterAIScript>("ThirdCharacter", {4, 0, 0});
  third->anim = animatorOf(third);
  third->DoorAnim = doorAnim;
  frames(1);

  struct Case {
    Component* who;
    const char* tag;
    // Lists the flags that are set, so "Start" also means that Idle is off.
    const char* bools;   // the animator afterwards
    bool textShown;
  };
  // "WayPoint" is the start of every other tag, so those rows catch a match by prefix. Only the
  // first character's WayPoint1 may show the text.
  const Case cases[] = {
      {first, "WayPoint2", "Start", false},  {first, "WayPoint3", "Start", false},
      {first, "WayPoint", "Start", false},   {first, "WayPoint1", "Idle", true},
      {second, "WayPoint1", "Start", false}, {second, "WayPoint3", "Start", false},
      {second, "WayPoint2", "Idle", false},  {third, "WayPoint1", "Start", false},
      {third, "WayPoint", "Start", false},
  };
  for (const Case& k : cases) {
    Animator* a = animatorOf(k.who);
    // Back to the walking state before each row; otherwise the Idle left by the first character's
    // WayPoint1 could pass for the result of a later row.
    a->setBool("Start", true);
    a->setBool("Idle", false);
    text->setActive(false);
    enter(k.who, k.tag);
    EXPECT_EQ(bools(a, {"Idle", "Start"}), k.bools) << k.who->name() << " " << k.tag;
    EXPECT_EQ(text->activeSelf(), k.textShown) << k.who->name() << " " << k.tag;
  }
  // 1.5 s, longer than the door's one-second delay, so a countdown started by a wrong tag would
  // have run out by now.
  frames(90);
  EXPECT_FALSE(doorAnim->getBool("DoorOpen")) << "the third character never met WayPoint2";
}

TEST_F(IntroCharactersTest, SecondCharacterHidesTheFirstOnesTextAndWalksOnceToItsTarget) {
  bakeFloor();
  GameObject* text = make("OhNoText");
  GameObject* target = make("Target", {5, 0, 5});
  auto* c = character<SecondCharacterAIScript>("SecondCharacter", {-5, 0, -5});
  c->Target = &target->transform();
  c->anim = animatorOf(c);
  c->OhNoText = text;
  frames(1);
  EXPECT_FALSE(text->activeSelf());
  ASSERT_NE(c->Agent, nullptr);
  EXPECT_TRUE(c->Agent->hasPath());
  // Sent once: moving the target later does not change where it goes.
  target->transform().setPosition({-5, 0, 5});
  frames(600);
  const Vec3 p = c->transform()->position();
  EXPECT_NEAR(p.x, 5.0f, 0.3f);
  EXPECT_NEAR(p.z, 5.0f, 0.3f);
}

TEST_F(IntroCharactersTest, ThirdCharacterOpensTheDoorASecondAfterEachArrivalAtTheDoor) {
  GameObject* door = make("Door");
  auto* doorAnim = door->addComponent<Animator>();
  doorAnim->controller = "door";
  auto* c = character<ThirdCharacterAIScript>("ThirdCharacter", {0, 0, 0});
  c->anim = animatorOf(c);
  c->DoorAnim = doorAnim;
  frames(1);
  // The second pass shows that the delay starts afresh on a repeated arrival. DoorOpen is cleared
  // first because the pass before leaves it set.
  for (int pass = 0; pass < 2; ++pass) {
    doorAnim->setBool("DoorOpen", false);
    enter(c, "WayPoint2");
    EXPECT_EQ(bools(c->anim, {"Idle", "Start"}), "Idle");
    frames(57);   // 0.95 s
    EXPECT_FALSE(doorAnim->getBool("DoorOpen")) << pass;
    // 61 frames in all, about 1.02 s, just past the delay.
    frames(4);
    EXPECT_TRUE(doorAnim->getBool("DoorOpen")) << pass;
  }
}

TEST_F(IntroCharactersTest, ThirdCharacterWalksItsPointsAndAtTheLastClosesTheDoorSilencesTheIntroAndShowsLoading) {
  bakeFloor();
  // Emptied so that a record found after the first frame must have been loaded since.
  SaveData::Instance.reset();
  GameObject* p0 = make("Porch", {0, 0, 4});
  GameObject* p1 = make("Hall", {0, 0, 10});
  GameObject* loading = make("Loading");
  loading->setActive(false);
  GameObject* checkObj = make("Check");
  auto* check = checkObj->addComponent<StartandEndCheck>();
  // The character is not handed this object, only the door and the sound.
  check->Loading = loading;
  GameObject* door = make("Door");
  auto* doorAnim = door->addComponent<Animator>();
  doorAnim->controller = "door";
  GameObject* soundObj = make("IntroSound");
  auto* sound = soundObj->addComponent<AudioSource>();
  sound->loop = true;
  sound->play();
  auto* c = character<ThirdCharacterAIScript>("ThirdCharacter", {0, 0, -4});
  c->Target = {&p0->transform(), &p1->transform()};
  c->anim = animatorOf(c);
  c->DoorAnim = doorAnim;
  c->audioSource = sound;
  volume("WayPoint2", {0, 1, 3.5f}, {2, 2, 0.6f});
  volume("WayPoint3", {0, 1, 9.5f}, {2, 2, 0.6f});
  frames(1);
  EXPECT_NE(SaveData::Instance, nullptr) << "loads the progress record when it starts";
  EXPECT_EQ(c->targetIndexValue, 0);
  EXPECT_EQ(bools(c->anim, {"Idle", "Start"}), "Start");

  // This wait covers both the walk to the first volume and the second's delay before the door
  // opens.
  ASSERT_GT(framesUntil([&] { return doorAnim->getBool("DoorOpen"); }), 0);
  EXPECT_EQ(bools(c->anim, {"Idle", "Start"}), "Idle");
  // Two more seconds would be enough to show it setting off for the hall at z 10 by itself.
  frames(120);
  EXPECT_NEAR(c->transform()->position().z, 4.0f, 0.3f) << "stands at the door until told to go on";
  EXPECT_FALSE(loading->activeSelf());

  // Called by hand here; it moves the index on to the second point and sets the walking flags
  // again.
  c->NextPathSetFunction();
  EXPECT_EQ(c->targetIndexValue, 1);
  EXPECT_EQ(bools(c->anim, {"Idle", "Start"}), "Start");
  ASSERT_GT(framesUntil([&] { return loading->activeSelf(); }), 0);
  EXPECT_TRUE(doorAnim->getBool("DoorClose"));
  EXPECT_EQ(bools(c->anim, {"Idle", "Start"}), "Idle");
  EXPECT_FALSE(sound->isPlaying());
  EXPECT_TRUE(sound->mute);
  // Exactly one line: an ending that ran twice would fail here.
  EXPECT_EQ(logCount("loading screen takes over"), 1);
}

}  // namespace
