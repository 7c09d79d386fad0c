/*
 * Follows the health bar from the stored offset to the lost level. A test writes a record with
 * storeRecord, then calls build, and the first frames add the offset to a full bar once the day
 * gate lets it through. Damage goes both to the bar and to the record, while a drink changes the
 * bar and the drink count but not the offset. The death tests also check the order of overlay,
 * sounds, enemy cameras and the retry panel five seconds later. Preferences and static flags
 * outlive clearAll, so tests that loop over cases reset those they depend on.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "health_fixture.h"
#include "interaction/TrapScript.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/data/scene_loader.h"

using namespace bz;

namespace {

constexpr float kEps = 1e-4f;

// Alpha is left out of the comparison on purpose of the test: the three health colours are told
// apart by red, green and blue.
bool sameColour(const Color& a, const Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

TEST_F(HealthTest, TheStoredOffsetIsAddedOnceAtTheFirstFramePastTheGate) {
  const Color green = PlayerHealthScript::kHealthy, yellow = PlayerHealthScript::kHurt, red = PlayerHealthScript::kDying;
  // The bar should show 1 + offset, held between 0.1 and 1. For example -0.7 gives 0.3, while -2.5
  // would give -1.5 and is raised to 0.1.
  struct Case { float offset, fill; Color colour; bool offerShown; };
  const Case cases[] = {
      {0.0f, 1.0f, green, false},     // a new record: the bar stays full
      {1.0f, 1.0f, green, false},     // a new game's buffer: the image clamps
      {-0.5f, 0.5f, green, false},    // exactly one half is still green
      {-0.51f, 0.49f, yellow, true},
      {-0.7f, 0.3f, yellow, true},    // exactly 0.3 is yellow
      {-0.75f, 0.25f, red, true},
      {-1.0f, 0.1f, red, true},       // after a death: the retry starts with a tenth, not lost
      {-2.5f, 0.1f, red, true},       // after several
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("offset " + std::to_string(c.offset));
    World::get().clearAll();
    // The record must be on disk before build, as the offset is taken from it in the first frame.
    storeRecord(c.offset);
    build();
    frames(1);
    EXPECT_NEAR(bar->fillAmount(), c.fill, kEps);
    EXPECT_FALSE(h->HealthIncreaseADCheck);
    EXPECT_TRUE(sameColour(bar->color, c.colour));
    EXPECT_EQ(offer->activeSelf(), c.offerShown);
    EXPECT_EQ(days->text, "Days : 00");
    frames(30);
    EXPECT_NEAR(bar->fillAmount(), c.fill, kEps) << "added once only";
  }
}

TEST_F(HealthTest, DamageIsKeptInTheRecordAndCarriedIntoTheNextScene) {
  storeRecord(0.0f);
  build();
  frames(1);
  // One call takes a tenth, so five calls lower the bar from 1 to 0.5 and the offset from 0 to
  // -0.5.
  for (int i = 0; i < 5; ++i) h->DecreaseHealthFunction();   // one blow
  EXPECT_NEAR(bar->fillAmount(), 0.5f, kEps);
  reload();   // what the next scene's components read back from the file
  EXPECT_NEAR(SaveData::Instance->HealthIncreaseAd, -0.5f, kEps);

  World::get().clearAll();
  build();
  frames(1);
  EXPECT_NEAR(bar->fillAmount(), 0.5f, kEps);
  EXPECT_TRUE(offer->activeSelf() == false);   // 0.5 is not below one half
  h->DecreaseHealthFunction();
  // The offer is switched in the frame after the change, not in the call that lowers the bar.
  frames(1);
  EXPECT_NEAR(bar->fillAmount(), 0.4f, kEps);
  EXPECT_TRUE(offer->activeSelf());
}

TEST_F(HealthTest, ADeadlyPlaceTakesTenTenthsStopsTheEnemyAndTheRetryPanelFollowsAfterFiveSeconds) {
  struct Case { const char* modes; bool enemyStops; };
  for (const Case c : {Case{"Easy", true}, Case{"Practice", false}}) {
    SCOPED_TRACE(c.modes);
    World::get().clearAll();
    // The status is kept by the GameManager instance and not by the world, so the first case's
    // loss would still be there in the second.
    GameManager::Instance().GameStatus.clear();
    Prefs::setInt(PrefKeys::playerdrink, 0);
    storeRecord(0.0f, c.modes);
    build();
    auto* enemyScript = enemy->addComponent<EnemyScript>();
    // Set beforehand so that its clearing can be seen. In Practice the enemy is left alone and the
    // flag must stay true.
    enemyScript->StandTimeDelayCheck = true;
    volume("Die", Vec3(4, 1, 0));
    frames(1);

    walkInto(Vec3(4, 0.05f, 0));
    EXPECT_NEAR(bar->fillAmount(), 0.0f, kEps);
    EXPECT_TRUE(die->activeSelf());
    EXPECT_EQ(enemyScript->StandCheck, c.enemyStops);
    EXPECT_EQ(enemyScript->StandTimeDelayCheck, !c.enemyStops);
    EXPECT_EQ(Prefs::getInt(PrefKeys::playerdrink, 0), -1);
    EXPECT_EQ(plays(h->DieSound), 1);
    EXPECT_EQ(plays(h->Belzoralaoughsound) + plays(h->Belzoralaoughsound1), 0) << "no laugh";
    EXPECT_FALSE(bcam->activeSelf());
    reload();
    EXPECT_NEAR(SaveData::Instance->HealthIncreaseAd, -1.0f, kEps);
    // The empty bar loses the level.
    EXPECT_EQ(GameManager::Instance().GameStatus, "Loose");

    // At four seconds the panel must still be hidden, and one second later it must be there.
    frames(4 * 60);
    EXPECT_FALSE(retry->activeSelf());
    frames(60);
    EXPECT_TRUE(retry->activeSelf());
    EXPECT_FALSE(die->activeSelf());
  }
}

TEST_F(HealthTest, WalkingIntoADeadlyPlaceAgainWhileDyingChangesNothing) {
  storeRecord(0.0f);
  build();
  volume("Die", Vec3(4, 1, 0));
  frames(1);
  walkInto(Vec3(4, 0.05f, 0));
  // Walking out and back in enters the volume a second time while the death sequence is still
  // running. A second count would show as an offset of -2, a drink count of -2 or a second sound.
  walkInto(Vec3(0, 0.05f, -10));
  walkInto(Vec3(4, 0.05f, 0));
  reload();
  EXPECT_NEAR(SaveData::Instance->HealthIncreaseAd, -1.0f, kEps);
  EXPECT_EQ(Prefs::getInt(PrefKeys::playerdrink, 0), -1);
  EXPECT_EQ(plays(h->DieSound), 1);
}

TEST_F(HealthTest, TheEmptyBarLosesTheLevelOnce) {
  storeRecord(0.0f);
  build();
  frames(1);
  for (int i = 0; i < 10; ++i) h->DecreaseHealthFunction();
  EXPECT_NEAR(bar->fillAmount(), 0.0f, kEps);
  EXPECT_NE(GameManager::Instance().GameStatus, "Loose") << "the check runs in the next frame";
  frames(1);
  EXPECT_EQ(GameManager::Instance().GameStatus, "Loose");
  // The bar stays empty for two more seconds. If the loss were reported in each of these frames,
  // the log would carry the message searched for below.
  frames(120);
  for (const std::string& l : Log::lines()) EXPECT_EQ(l.find("Game loose being called multiple times"), std::string::npos) << l;
}

TEST_F(HealthTest, ADrinkPutsBackATenthOncePerScene) {
  struct Case { float offset, before, after; int drinkCount; };
  // A drink adds 0.1: 0.7 becomes 0.8, while 0.95 would become 1.05 and is held at 1.
  const Case cases[] = {
      {-0.3f, 0.7f, 0.8f, 1},
      {-0.05f, 0.95f, 1.0f, 1},   // clamped by the bar
      {0.0f, 1.0f, 1.0f, 0},      // full: neither the bar nor the count moves, yet it was the scene's drink
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("offset " + std::to_string(c.offset));
    World::get().clearAll();
    Prefs::setInt(PrefKeys::playerdrink, 0);
    storeRecord(c.offset);
    build();
    GameObject* drink = World::get().createObject("Drink");
    h->DrinkAnim = drink->addComponent<Animator>();
    h->DrinkAnim->controller = "drink";
    frames(1);
    ASSERT_NEAR(bar->fillAmount(), c.before, kEps);
    h->PlayerDrinkFunction();
    EXPECT_TRUE(h->DrinkAnim->getBool("Drink"));
    EXPECT_NEAR(bar->fillAmount(), c.after, kEps);
    EXPECT_EQ(Prefs::getInt(PrefKeys::playerdrink, 0), c.drinkCount);
    // DrinkCheck is set even when the bar was full and nothing was gained, and it is what marks
    // the scene's drink as used.
    EXPECT_EQ(h->DrinkCheck, 1);
    h->PlayerDrinkFunction();
    EXPECT_NEAR(bar->fillAmount(), c.after, kEps) << "a second drink does nothing";
    EXPECT_EQ(Prefs::getInt(PrefKeys::playerdrink, 0), c.drinkCount);
    frames(1);
    reload();
    EXPECT_NEAR(SaveData::Instance->HealthIncreaseAd, c.offset, kEps) << "a drink is not kept in the offset";
  }
}

TEST_F(HealthTest, TheDayGateHoldsTheOffsetBackUntilTheDaysAreBelowItPlusTheDrinks) {
  // After one death the drink count is -1: with no day gone the gate moves once first.
  Prefs::setInt(PrefKeys::playerdrink, -1);
  storeRecord(-0.5f);
  build();
  frames(1);
  // The gate opens when the days are below previousValue plus the drinks. With 0 days and -1
  // drinks, 2 is the smallest value that works: 0 < 2 - 1.
  EXPECT_EQ(h->previousValue, 2);
  EXPECT_NEAR(bar->fillAmount(), 1.0f, kEps) << "held back this frame";
  EXPECT_EQ(days->text, "") << "nor is the day shown";
  frames(1);
  EXPECT_NEAR(bar->fillAmount(), 0.5f, kEps);
  EXPECT_EQ(days->text, "Days : 00");
}

TEST_F(HealthTest, ThreeDaysSinceTheStampAreShownAndTheGateCatchesUpInOneFrame) {
  struct Case { int64_t secondsAgo; int drinks; int days; const char* text; };
  const Case cases[] = {
      {3 * 86400 + 100, 0, 3, "Days : 03"},
      {12 * 86400, 2, 12, "Days : 12"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    World::get().clearAll();
    // The clock is set back to write the stamp and then forward again, so the stamp is really that
    // old when the scene reads it.
    WallClock::set(kNow - c.secondsAgo * WallClock::kTicksPerSecond);
    Counnter::saveStamp(PrefKeys::lastsavedate1);
    WallClock::set(kNow);
    Prefs::setInt(PrefKeys::playerdrink, c.drinks);
    storeRecord(-0.2f);
    build();
    frames(1);
    // The smallest value that opens the gate: for 3 days and no drinks it is 4, for 12 days and 2
    // drinks it is 11, since 12 < 11 + 2.
    EXPECT_EQ(h->previousValue, c.days - c.drinks + 1);
    // The first frame is used up by the gate, so the day text and the offset appear in the second.
    frames(1);
    EXPECT_EQ(int(h->days), c.days);
    EXPECT_EQ(days->text, c.text);
    EXPECT_NEAR(bar->fillAmount(), 0.8f, kEps);
  }
}

TEST_F(HealthTest, WithNoDateStoredTheHealthCheckStillStartsAtOnce) {
  // Without a stamp the days are counted from the earliest date, so the count is huge, and a gate
  // climbing towards it must not delay the offset.
  Prefs::deleteKey(PrefKeys::lastsavedate1);
  storeRecord(-0.5f);
  build();
  frames(2);
  EXPECT_GT(h->days, 700000.0f) << "days since year 1";
  EXPECT_NEAR(bar->fillAmount(), 0.5f, kEps) << "the offset is applied without waiting for the gate";
}

TEST_F(HealthTest, TheSnapTrapPlaysTheDeathSequenceAndTheRetryPanelFollowsAfterFiveSeconds) {
  storeRecord(0.0f);
  build();
  Prefab* trap = Assets::find<Prefab>("Trap");
  ASSERT_NE(trap, nullptr);
  // The trap keeps the tag it has in the prefab, which marks it as one laid by an enemy. That tag
  // brings the extra flash and the removal checked below.
  GameObject* t = instantiate(*trap, Vec3(4, 0, 0), Quat(1, 0, 0, 0));
  auto* snap = t->getComponent<TrapScript>();
  ASSERT_NE(snap, nullptr);
  frames(1);

  walkInto(Vec3(4, 0.05f, 0));
  EXPECT_TRUE(snap->Sprung);
  EXPECT_EQ(plays(snap->Audio), 1);
  EXPECT_EQ(plays(h->AttackAudio), 1);
  EXPECT_EQ(plays(h->DieSound), 3) << "twice by the sequence, once by the laid trap's flash";
  EXPECT_FALSE(hands->activeSelf());
  EXPECT_NEAR(bar->fillAmount(), 1.0f, kEps) << "the bar is left alone";
  // The player never looked at an enemy: no laugh and no jump scare.
  EXPECT_EQ(plays(h->Belzoralaoughsound) + plays(h->Belzoralaoughsound1) + plays(h->Hulveklaughsound), 0);
  EXPECT_FALSE(bcam->activeSelf());
  EXPECT_FALSE(hcam->activeSelf());
  // The laid trap is taken away; its tag also flashed the overlay away.
  EXPECT_TRUE(t->isDestroyed());
  frames(10);
  EXPECT_FALSE(die->activeSelf());
  EXPECT_NEAR(die->getComponent<Image>()->color.a, 0.7f, kEps);
  // One sequence and one flash, each lowering the drink count.
  EXPECT_EQ(Prefs::getInt(PrefKeys::playerdrink, 0), -2);

  // With the ten frames above this makes 290, just under five seconds. The next 20 go past it.
  frames(5 * 60 - 20);
  EXPECT_FALSE(retry->activeSelf());
  frames(20);
  EXPECT_TRUE(retry->activeSelf());
}

TEST_F(HealthTest, StruckDownAfterLookingAtAnEnemyShowsThatEnemysJumpScare) {
  struct Case { bool belzora; int laughcountBefore; const char* laugh; };
  const Case cases[] = {{true, 0, "BelzoraLaugh"}, {true, 7, "BelzoraLaugh1"}, {false, 0, "HulvekLaugh"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.laugh);
    World::get().clearAll();
    // These are static and survive clearAll, so a case would otherwise start with the enemy of the
    // case before.
    PlayerHealthScript::BelzoraBool = PlayerHealthScript::HulvekBool = false;
    // The count picks between Belzora's two laughs: 0 gives the first and 7 the second.
    PlayerHealthScript::laughcount = c.laughcountBefore;
    storeRecord(0.0f);
    build();
    frames(1);
    // The enemy last looked at decides whose camera and laugh are used, so this has to come before
    // the blow.
    target(c.belzora ? enemy : hulvek);
    h->EnemyAttackHealthDecrease();
    EXPECT_EQ(PlayerHealthScript::BelzoraBool, c.belzora);
    EXPECT_EQ(PlayerHealthScript::HulvekBool, !c.belzora);
    for (AudioSource* a : {h->Belzoralaoughsound, h->Belzoralaoughsound1, h->Hulveklaughsound})
      EXPECT_EQ(plays(a), a->gameObject()->name == c.laugh ? 1 : 0) << a->gameObject()->name;
    // The flags are set by the call itself, but the cameras follow in the next frame.
    frames(1);
    EXPECT_EQ(bcam->activeSelf(), c.belzora);
    EXPECT_EQ(hcam->activeSelf(), !c.belzora);
    frames(5 * 60);
    EXPECT_TRUE(retry->activeSelf());
    EXPECT_FALSE(PlayerHealthScript::BelzoraBool);
    EXPECT_FALSE(PlayerHealthScript::HulvekBool);
    EXPECT_EQ(bcam->activeSelf(), c.belzora) << "the camera stays";
    EXPECT_EQ(hcam->activeSelf(), !c.belzora);
  }
}

TEST_F(HealthTest, AdHealthRaisesTheOffsetByAHundredthWhileBelowOne) {
  storeRecord(0.995f);
  build();
  frames(1);
  h->IncreaseHealththroughAd();
  reload();
  EXPECT_NEAR(SaveData::Instance->HealthIncreaseAd, 1.005f, kEps);
  // The limit is tested before adding: 0.995 is below one and becomes 1.005, which is no longer
  // below one and stays.
  h->IncreaseHealththroughAd();
  reload();
  EXPECT_NEAR(SaveData::Instance->HealthIncreaseAd, 1.005f, kEps);
}

TEST_F(HealthTest, SteadyPlayWritesNeitherTheSaveFileNorThePreferences) {
  // Below full, so that the drink at the end really changes something. With a full bar the count
  // would not move.
  storeRecord(-0.3f);
  Prefs::setInt(PrefKeys::playerdrink, 1);
  build();
  frames(2);
  // Whatever the start had to write is on disk now; from here on nothing is.
  const std::string prefsFile = Prefs::filePath();
  // With both files deleted, a write during the 600 frames would show as a file that exists again.
  std::filesystem::remove(savePath());
  std::filesystem::remove(prefsFile);
  frames(600);
  EXPECT_FALSE(std::filesystem::exists(savePath()));
  EXPECT_FALSE(std::filesystem::exists(prefsFile));
  // A drink is a change, and is written.
  h->PlayerDrinkFunction();
  frames(1);
  EXPECT_TRUE(std::filesystem::exists(prefsFile));
}

}  // namespace

namespace {

// A snap trap set in the house (not one the enemy laid): it stays, shut, and catches once.
TEST_F(HealthTest, APlacedSnapTrapShutsOnThePlayerOnce) {
  storeRecord(0.0f);
  build();
  GameObject* t = instantiate(*Assets::find<Prefab>("Trap"), Vec3(4, 0, 0), Quat(1, 0, 0, 0));
  // Without the prefab's tag the trap no longer counts as laid by an enemy, so it is neither
  // removed nor does it flash the overlay.
  t->tag = "Untagged";
  auto* snap = t->getComponent<TrapScript>();
  frames(1);
  EXPECT_FALSE(snap->Anim->getBool("Trap"));
  walkInto(Vec3(4, 0.05f, 0));
  EXPECT_TRUE(snap->Anim->getBool("Trap"));
  EXPECT_EQ(plays(snap->Audio), 1);
  EXPECT_EQ(plays(h->AttackAudio), 1);
  EXPECT_TRUE(die->activeSelf());
  frames(20);
  EXPECT_TRUE(die->activeSelf()) << "no flash: the overlay stays for the whole sequence";
  // Leaving and returning enters the trap again. The sounds still count one play, because a sprung
  // trap does not catch twice.
  walkInto(Vec3(0, 0.05f, -10));
  walkInto(Vec3(4, 0.05f, 0));
  EXPECT_EQ(plays(snap->Audio), 1);
  EXPECT_EQ(plays(h->AttackAudio), 1);
  // The sequence lowers the count once. The laid trap in the earlier test reached -2 because its
  // flash lowered it too.
  EXPECT_EQ(Prefs::getInt(PrefKeys::playerdrink, 0), -1);
  EXPECT_FALSE(t->isDestroyed());
}

}  // namespace
