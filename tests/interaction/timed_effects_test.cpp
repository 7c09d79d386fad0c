/*
 * Steps frames through time-driven scripts and checks what they show, hide or play at given
 * moments. Sixty frames make one second, so frame counts stand for durations, and checks near a
 * deadline leave a few frames of slack because summed steps may not land on it exactly. Where a
 * script acts on being shown, the test builds its object inactive or toggles it with setActive, so
 * that the fields are wired before the script runs.
 */
#include <gtest/gtest.h>

#include "interaction/Drinkscript.h"
#include "interaction/Eyerubbing.h"
#include "interaction/FootStepAnimationSCRIPT.h"
#include "interaction/FuelFillBarScript.h"
#include "interaction/ScreenOff.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio.h"
#include "platform/core/assets.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/core/world_fixture.h"
#include "platform/ui/ui.h"

using namespace bz;

namespace {

class TimedEffectsTest : public WorldTest {
 protected:
  static AudioSource* sound(GameObject* o, const char* clip) {
    auto* a = o->addComponent<AudioSource>();
    a->clip = Assets::find<AudioClip>(clip);
    return a;
  }
};

TEST_F(TimedEffectsTest, TheFuelGaugeFillsInTwoSecondsThenOffersTheButtonAndStaysFull) {
  GameObject* panel = World::get().createObject("FuelFillPanel");
  GameObject* button = World::get().createObject("FillButton", &panel->transform());
  button->setActive(false);
  auto* bar = World::get().createObject("Gauge", &panel->transform())->addComponent<Image>();
  bar->setFillAmount(0.0f);
  auto* gauge = panel->addComponent<FuelFillBarScript>();
  gauge->BarImage = bar;
  gauge->FillButton = button;
  frames(60);   // one second
  EXPECT_NEAR(bar->fillAmount(), 0.5f, 0.02f);
  EXPECT_FALSE(button->activeSelf());
  // 122 frames in total, two more than the 120 that make two seconds, so rounding in the summed
  // steps cannot leave the gauge just short of full.
  frames(62);
  EXPECT_FLOAT_EQ(bar->fillAmount(), 1.0f);
  EXPECT_TRUE(button->activeSelf());
  // Shown again before the fuel is poured: full at once, the button with it.
  panel->setActive(false);
  // Hidden by hand so that the check below proves the script offers it again, not that it was
  // merely left on.
  button->setActive(false);
  panel->setActive(true);
  frames(1);
  // One frame of filling from empty would give only about 1/120, so a full bar here means the
  // progress outlived the hiding.
  EXPECT_FLOAT_EQ(bar->fillAmount(), 1.0f);
  EXPECT_TRUE(button->activeSelf());
}

TEST_F(TimedEffectsTest, TheEyeRubbingGaugeFillsInTenSecondsOverAndOver) {
  GameObject* parent = World::get().createObject("Gauge");
  auto* fill = World::get().createObject("Fill", &parent->transform())->addComponent<Image>();
  fill->setFillAmount(0.0f);
  GameObject* figure = World::get().createObject("Figure");
  auto* rub = figure->addComponent<Eyerubbing>();
  rub->RefillImage = fill;
  rub->RefillImageParent = parent;
  frames(300);
  // 300 frames are 5 of the 10 seconds, hence half full.
  EXPECT_NEAR(fill->fillAmount(), 0.5f, 0.01f);
  EXPECT_TRUE(parent->activeSelf());
  // Full: emptied and hidden for that frame, shown again on the next.
  int restartedAt = -1;
  // The bound of 400 ends the search if the gauge never restarts; restartedAt then stays -1 and
  // the assertion after the loop fails.
  for (int i = 0; i < 400 && restartedAt < 0; ++i) {
    frames(1);
    if (!parent->activeSelf()) restartedAt = i;
  }
  ASSERT_GE(restartedAt, 0);
  // The count begins after the first 300 frames, so i = 299 is frame 600, the ten-second mark.
  // Three frames either way allow for rounding.
  EXPECT_NEAR(restartedAt, 300, 3);
  EXPECT_FLOAT_EQ(fill->fillAmount(), 0.0f);
  frames(1);
  EXPECT_TRUE(parent->activeSelf());
}

TEST_F(TimedEffectsTest, TheEyeRubbingFigureShufflesToAPatrolPoint) {
  for (int i = 0; i < 3; ++i) World::get().createObject("WayPoint" + std::to_string(i))->tag = "WayPoint";
  GameObject* figure = World::get().createObject("Figure");
  // Kept inactive until the animator has its controller and the script its anim, since both are
  // needed once the figure is shown.
  figure->setActive(false);
  auto* anim = figure->addComponent<Animator>();
  anim->controller = "eye_rubbing";
  auto* rub = figure->addComponent<Eyerubbing>();
  rub->anim = anim;
  figure->setActive(true);
  frames(1);
  EXPECT_EQ(rub->WayPoints.size(), 3u);
  // Any of 0, 1 or 2 passes: the test asks only that value is a valid index into the three
  // WayPoints.
  EXPECT_GE(rub->value, 0);
  EXPECT_LT(rub->value, 3);
  EXPECT_TRUE(anim->getBool("walk"));
}

TEST_F(TimedEffectsTest, AGuardedScreenGoesOffSixSecondsAfterEachShow) {
  GameObject* screen = World::get().createObject("Screen");
  GameObject* guard = World::get().createObject("Guard");
  // Inactive before the script is added, so its time is measured from the setActive(true) in each
  // round and not from creation.
  guard->setActive(false);
  guard->addComponent<ScreenOff>()->Screen = screen;
  // The second round shows that the countdown starts afresh with each showing.
  for (int round = 0; round < 2; ++round) {
    screen->setActive(true);
    guard->setActive(true);
    // 354 frames are 5.9 seconds, just before the limit. The 8 that follow bring it to 362, just
    // past the 360 of six seconds.
    frames(59 * 6);
    EXPECT_TRUE(screen->activeSelf()) << round;
    frames(8);
    EXPECT_FALSE(screen->activeSelf()) << round;
    guard->setActive(false);
  }
  // Hidden before its time, it leaves the screen alone.
  screen->setActive(true);
  guard->setActive(true);
  frames(120);
  guard->setActive(false);
  // Two seconds shown plus ten hidden is well beyond six, so a countdown that kept running while
  // the guard was hidden would have switched the screen off.
  frames(600);
  EXPECT_TRUE(screen->activeSelf());
}

TEST_F(TimedEffectsTest, AnimationEventsPlayTheirSounds) {
  GameObject* walker = World::get().createObject("Walker");
  auto* steps = walker->addComponent<FootStepAnimationSCRIPT>();
  steps->audioSource = sound(walker, "footstep");
  steps->FootStepSoundFunction();
  EXPECT_TRUE(steps->audioSource->isPlaying());

  GameObject* drink = World::get().createObject("Drink");
  auto* anim = drink->addComponent<Animator>();
  anim->controller = "drink";
  auto* sip = drink->addComponent<Drinkscript>();
  sip->DrinkAnim = anim;
  sip->DrinkSound = sound(drink, "drink");
  frames(1);
  // The two handlers are called directly here, in clip order: the first only raises the Drink
  // flag, the second clears it and starts the sound.
  sip->DrinkAnimationTrue();
  EXPECT_TRUE(anim->getBool("Drink"));
  EXPECT_FALSE(sip->DrinkSound->isPlaying());
  sip->DrinkFunction();
  EXPECT_FALSE(anim->getBool("Drink"));
  EXPECT_TRUE(sip->DrinkSound->isPlaying());
}

// The drinking clip itself calls both at its start and its end.
TEST_F(TimedEffectsTest, TheDrinkingClipRunsTheSipThroughToTheSwallow) {
  GameObject* drink = World::get().createObject("Drink");
  World::get().createObject("Model", &drink->transform());
  drink->setActive(false);   // the controller is taken when the animator is first shown
  auto* anim = drink->addComponent<Animator>();
  anim->controller = "drink";
  auto* sip = drink->addComponent<Drinkscript>();
  sip->DrinkAnim = anim;
  sip->DrinkSound = sound(drink, "drink");
  drink->setActive(true);
  frames(1);
  EXPECT_EQ(anim->currentState(), "Rest");
  // Only the flag is set by hand. The test calls neither handler, so the later clearing and the
  // sound must come from the clip's events.
  anim->setBool("Drink", true);
  frames(30);
  EXPECT_EQ(anim->currentState(), "Drinking");
  EXPECT_TRUE(anim->getBool("Drink"));
  EXPECT_FALSE(sip->DrinkSound->isPlaying());
  // 120 frames since the flag was set, or 2 seconds, which leaves room for the transition into the
  // clip before its end event.
  frames(90);   // the clip lasts 1.6 s
  EXPECT_FALSE(anim->getBool("Drink"));
  EXPECT_TRUE(sip->DrinkSound->isPlaying());
  // With the flag cleared the animator still needs a few frames to return to Rest.
  frames(5);
  EXPECT_EQ(anim->currentState(), "Rest");
}

}  // namespace
