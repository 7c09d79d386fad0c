/*
 * Plays the intro's steps by calling the script operations directly and checks which objects are
 * shown after each. director() builds the starting state that most tests share, with only the
 * first character visible, and shown() turns the state into one string to compare. The turn and
 * the fades run on over later frames, so tests mix frame counts, for the turn, with seconds, for
 * the delays. The last two tests cover the opening camera's handover and the loading indicator,
 * which need no director.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "enemies/CharacterAIScript.h"
#include "enemies/ThirdCharacterAIScript.h"
#include "platform/audio/audio.h"
#include "platform/core/log.h"
#include "world/AnimationScript.h"
#include "world/LoadingToggleScript.h"
#include "world/StartGameCameraScript.h"
#include "world/cinema_fixture.h"

using namespace bz;

namespace {

// Gives 0 along +z and 90 along +x, within -180 to 180, so the difference of two yaws can jump by
// 360 and has to be wrapped.
float yawOf(const Transform& t) {
  const Vec3 f = t.rotation() * kForward;
  return std::atan2(f.x, f.z) * 180.0f / 3.14159265f;
}

class IntroCinematicTest : public CinemaTest {
 protected:
  // The director with every object it switches, each in the state the scene starts it in.
  AnimationScript* director() {
    auto* a = make("Cinematic")->addComponent<AnimationScript>();
    auto hidden = [&](const char* n) {
      GameObject* o = make(n);
      o->setActive(false);
      return o;
    };
    a->Character = make("Character");
    a->SecondCharacter = hidden("SecondCharacter");
    a->ThirdCharacter = hidden("ThirdCharacter");
    a->SecondCamera = hidden("SecondCamera");
    a->ThirdCamera = hidden("ThirdCamera");
    a->FirstFadeEnd = hidden("FirstFadeEnd");
    a->SecondFadePanel = hidden("SecondFadePanel");
    a->ThirdFadePanel = hidden("ThirdFadePanel");
    a->FourthFadePanel = hidden("FourthFadePanel");
    a->FifthFadePanel = hidden("FifthFadePanel");
    a->audioSound = make("Sound")->addComponent<AudioSource>();
    a->audioSound->clip = Assets::find<AudioClip>("music_tension");
    return a;
  }
  // The names of the switched objects now shown.
  static std::string shown(const AnimationScript* a) {
    std::string s;
    for (GameObject* o : {a->Character, a->SecondCharacter, a->ThirdCharacter, a->SecondCamera, a->ThirdCamera,
                          a->FirstFadeEnd, a->SecondFadePanel, a->ThirdFadePanel, a->FourthFadePanel,
                          a->FifthFadePanel})
      if (o->activeSelf()) s += (s.empty() ? "" : " ") + o->name;
    return s;
  }
};

TEST_F(IntroCinematicTest, TurnIsHalfARevolutionInThirtyFramesWhateverTheFrameRateThenBackStepAndASecondLaterTheFade) {
  for (float dt : {1.0f / 60.0f, 1.0f / 30.0f, 1.0f / 144.0f}) {
    World::get().clearAll();
    AnimationScript* a = director();
    auto* ch = character<CharacterAIScript>("Walker", {0, 0, 0});
    ch->anim = animatorOf(ch);
    a->Character = ch->gameObject();
    frames(1, dt);
    const float yaw0 = yawOf(ch->gameObject()->transform());
    Log::clear();

    a->CharacterRotateFunction();
    EXPECT_EQ(bools(ch->anim, {"Idle", "Start", "BackStep"}), "Start") << dt;
    EXPECT_EQ(logCount("Character Rotate Function"), 1);
    int turnFrames = 0;
    // The limit of 100 turns a BackStep that never comes into a failed count instead of an endless
    // loop. Thirty frames last 0.5 s, 1 s and about 0.21 s at the three rates.
    while (!ch->anim->getBool("BackStep") && turnFrames < 100) {
      frames(1, dt);
      ++turnFrames;
    }
    // The first step turns at once; each later one a frame after the one before.
    EXPECT_EQ(turnFrames, 30) << dt;
    // Adding 720 keeps the dividend positive, since fmod keeps its sign. From yaw 90 to -90 the
    // difference is -180; 540 modulo 360 then gives 180.
    const float turned = std::fmod(yawOf(ch->gameObject()->transform()) - yaw0 + 720.0f, 360.0f);
    EXPECT_NEAR(turned, 180.0f, 1e-3f) << dt;
    EXPECT_EQ(bools(ch->anim, {"Idle", "Start", "BackStep"}), "BackStep") << dt;

    const int toFade = framesUntil([&] { return a->FirstFadeEnd->activeSelf(); }, 1000, dt);
    // The delay is in seconds, unlike the turn, and can end only on a frame, hence the tolerance
    // of one frame.
    EXPECT_NEAR(toFade * dt, 1.0f, dt + 1e-4f) << dt;
  }
}

TEST_F(IntroCinematicTest, FadeOperationsSwapSetUpsInTheirOrder) {
  AnimationScript* a = director();
  frames(1);
  a->FirstFadeEnd->setActive(true);   // where the turn routine leaves it
  struct Step {
    void (AnimationScript::*op)();
    float wait;          // seconds run after the call
    const char* shown;   // what is shown afterwards
  };
  // Each row builds on the state left by the one before, so their order matters. A wait of 0 runs
  // no frame, so those swaps must happen inside the call. The third fade waits: after 54 frames
  // (0.9 s) the old panel is still up, and the null row adds 12 more, to 1.1 s, by which time it
  // has changed.
  const Step steps[] = {
      {&AnimationScript::SecondFadeFunction, 0.0f, "SecondCharacter SecondCamera SecondFadePanel"},
      {&AnimationScript::ThirdFadeFunction, 0.9f, "SecondCharacter SecondCamera SecondFadePanel"},
      {nullptr, 0.2f, "SecondCharacter SecondCamera ThirdFadePanel"},
      {&AnimationScript::FourthFadeFunction, 0.0f, "ThirdCharacter ThirdCamera FourthFadePanel"},
      {&AnimationScript::FifthFadeFunction, 0.0f, "ThirdCharacter ThirdCamera FifthFadePanel"},
  };
  for (const Step& s : steps) {
    if (s.op) (a->*s.op)();
    frames(int(std::lround(s.wait * 60)));
    EXPECT_EQ(shown(a), s.shown);
  }
  EXPECT_TRUE(a->audioSound->playOnAwake);
  EXPECT_TRUE(a->audioSound->isPlaying());
}

TEST_F(IntroCinematicTest, ASlowTurnStillGoingWhenTheSecondSetUpComesLeavesNoLateFadeBehind) {
  AnimationScript* a = director();
  auto* ch = character<CharacterAIScript>("Walker", {0, 0, 0});
  ch->anim = animatorOf(ch);
  a->Character = ch->gameObject();
  frames(1);
  a->CharacterRotateFunction();
  // At 10 frames a second the thirty turns outlast the first set-up's clip.
  frames(12, 0.1f);
  // Only 1.2 s and about twelve of the thirty turns have passed here. The 6 s that follow would be
  // enough for the remaining turns and the one-second delay, so a routine left running would show
  // both BackStep and the first fade.
  a->SecondFadeFunction();
  frames(60, 0.1f);
  EXPECT_FALSE(a->FirstFadeEnd->activeSelf()) << "the second set-up stays in view";
  EXPECT_TRUE(a->SecondFadePanel->activeSelf());
  EXPECT_FALSE(ch->anim->getBool("BackStep"));
}

TEST_F(IntroCinematicTest, DoorAttachSendsTheThirdCharacterOnAndWithoutCharactersTheCallsAreSkipped) {
  AnimationScript* a = director();
  frames(1);
  a->CharacterRotateFunction();   // no CharacterAIScript in the scene
  a->DoorAttachFunction();        // no ThirdCharacterAIScript
  // Forty frames outlast a full turn, so a routine started without a character would have run its
  // course by now. The message is still logged once.
  frames(40);
  EXPECT_EQ(logCount("Character Rotate Function"), 1);

  GameObject* p0 = make("P0"), * p1 = make("P1", {0, 0, 3});
  // This character is made after the director has started and after a skipped call, so a lookup
  // kept from either moment would miss it.
  auto* third = character<ThirdCharacterAIScript>("Third", {0, 0, 0});
  third->Target = {&p0->transform(), &p1->transform()};
  third->anim = animatorOf(third);
  frames(1);
  a->DoorAttachFunction();
  EXPECT_EQ(third->targetIndexValue, 1);
  EXPECT_EQ(bools(third->anim, {"Idle", "Start"}), "Start");
}

TEST_F(IntroCinematicTest, OpeningCameraHandsOverOnceAndGoes) {
  GameObject* shot = make("OpeningShot");
  GameObject* cam = make("Camera", {0, 0, 0}, shot);
  GameObject* player = make("Player");
  player->setActive(false);
  GameObject* canvas = make("Canvas");
  canvas->setActive(false);
  auto* s = shot->addComponent<StartGameCameraScript>();
  s->Camera = cam;
  s->Player = player;
  s->Canvas = canvas;
  frames(1);
  s->GameStartFunction();
  EXPECT_TRUE(player->activeSelf());
  EXPECT_TRUE(canvas->activeSelf());
  EXPECT_FALSE(cam->activeSelf());
  frames(1);
  EXPECT_TRUE(shot->isDestroyed());
  EXPECT_EQ(World::get().findByPath("OpeningShot"), nullptr);
}

TEST_F(IntroCinematicTest, LoadingIndicatorIsShownExactlyWhileItsCarrierIsHidden) {
  GameObject* loading = make("Loading");
  GameObject* carrier = make("SkipButton");
  carrier->setActive(false);
  auto* t = carrier->addComponent<LoadingToggleScript>();
  t->Loading = loading;
  // Never shown yet: nothing to hide, so the indicator keeps the scene's state.
  EXPECT_TRUE(loading->activeSelf());
  // No frame runs between these switches, so the indicator has to follow within setActive itself.
  const bool steps[] = {true, false, true, false};
  for (bool on : steps) {
    carrier->setActive(on);
    EXPECT_EQ(loading->activeSelf(), !on) << on;
  }
  // Hiding a parent hides the carrier as well.
  GameObject* parent = make("Panel");
  carrier->transform().setParent(&parent->transform());
  carrier->setActive(true);
  EXPECT_FALSE(loading->activeSelf());
  // The carrier's own active flag stays true here; only its parent is switched off. The script
  // must therefore react to whether the carrier is in effect active, not to its own flag.
  parent->setActive(false);
  EXPECT_TRUE(loading->activeSelf());
}

}  // namespace
