/*
 * Checks how lives refill with time away, using a wall clock that the tests set by hand. A time
 * stamp is kept in the preferences; the counter measures the seconds since that stamp, turns them
 * into minutes and lives, and writes the results back. Tests store lives, minutes and a stamp
 * first, then build the object and run frames, because the counter starts from what is stored. The
 * loops over cases clear the world so that a fresh counter is built for each case.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/core/world.h"
#include "platform/ui/ui.h"
#include "state/Counnter.h"
#include "state/PrefKeys.h"
#include "state_fixture.h"

using namespace bz;

namespace {

class LivesTest : public StateTest {
 protected:
  // A clock stamp and a lives counter with its display, as a menu would carry them.
  void build() {
    // Both components and the display sit on one object, and life_timer is linked before the first
    // frame runs.
    GameObject* o = World::get().createObject("Lives");
    clock = o->addComponent<Counnter>();
    display = o->addComponent<Text>();
    counter = o->addComponent<LifeTimerCounter>();
    counter->life_timer = display;
  }
  // A stamp `seconds` old.
  static void stampAgo(double seconds) {
    // The clock is turned back just for the save and then restored to kNow, so the stamp is old
    // but the test goes on in the present.
    WallClock::set(kNow - int64_t(seconds * WallClock::kTicksPerSecond));
    Counnter::saveStamp(PrefKeys::lastsavedate1);
    WallClock::set(kNow);
  }
  // -100 is no count these tests store or expect, so a missing key cannot pass for zero lives.
  static int storedLives() { return Prefs::getInt(PrefKeys::lives, -100); }
  // These point into the world and own nothing. After clearAll, build() must run before they are
  // used again.
  Counnter* clock = nullptr;
  Text* display = nullptr;
  LifeTimerCounter* counter = nullptr;
};

// Read as a signed number, the set top bit makes the value negative: -9223372036854775808 +
// 638396640000000000 = -8584975396854775808. Unpacking has to drop that bit to give the ticks
// back.
TEST_F(LivesTest, StampIsThePackedLocalFormWithBit63Set) {
  Counnter::saveStamp(PrefKeys::lastsavedate1);
  // 2024-01-01 00:00:00 UTC: 638396640000000000 ticks, with bit 63 set.
  EXPECT_EQ(Prefs::getString(PrefKeys::lastsavedate1), "-8584975396854775808");
  EXPECT_EQ(Counnter::unpack("-8584975396854775808"), kNow);
}

TEST_F(LivesTest, CheckdateMeasuresSecondsSinceTheStampAndAMissingStampIsAges) {
  build();
  frames(1);
  // The key is removed after the first frame, since that frame may have written a stamp of its
  // own. The expected age is about 6.4e10 s, where neighbouring floats lie 4096 apart, hence the
  // wide tolerance of 1e4.
  Prefs::deleteKey(PrefKeys::lastsavedate1);
  // "1": one tick after the start of year 1.
  EXPECT_NEAR(clock->checkdate(), float(double(kNow - 1) / 1e7), 1e4f);
  clock->savedate();
  WallClock::advance(90.5);
  EXPECT_NEAR(clock->checkdate(), 90.5f, 1e-3f);
  // A tick is 100 ns, so 90.5 s are 905,000,000 ticks.
  EXPECT_EQ(clock->differance, int64_t(905'000'000));
  EXPECT_EQ(clock->savelocation, "lastsavedate1");
  // Garbage in the store reads like the missing stamp.
  Prefs::setString(PrefKeys::lastsavedate1, "yesterday");
  EXPECT_GT(clock->checkdate(), 6.0e10f);
}

// With five lives nothing is being waited for, so the old stamp is replaced by the present time.
// Otherwise the 100 s would count towards a life lost later.
TEST_F(LivesTest, FullLivesShowZeroAndRefreshTheStampEveryFrame) {
  Prefs::setInt(PrefKeys::lives, 5);
  stampAgo(100);
  build();
  frames(1);
  EXPECT_EQ(display->text, "00:00");
  EXPECT_EQ(Prefs::getString(PrefKeys::lastsavedate1), std::to_string(Counnter::pack(kNow)));
  WallClock::advance(1.0);
  frames(1);
  EXPECT_EQ(Prefs::getString(PrefKeys::lastsavedate1), std::to_string(Counnter::pack(kNow + WallClock::kTicksPerSecond)));
}

TEST_F(LivesTest, WithFullLivesTheStoredStampIsRewrittenAtMostOnceASecondAndWhenTheAppStops) {
  Prefs::setInt(PrefKeys::lives, 5);
  stampAgo(100);
  build();
  frames(1);
  const std::string first = std::to_string(Counnter::pack(kNow));
  ASSERT_EQ(Prefs::getString(PrefKeys::lastsavedate1), first);
  // Frames of a 60 Hz phone: the stamp moves on in memory, the store keeps its value.
  int changes = 0;
  std::string last = first;
  // 150 frames of 1/60 s make 2.5 s, in which a limit of one write a second allows two.
  for (int i = 1; i <= 150; ++i) {
    WallClock::advance(1.0 / 60.0);
    frames(1);
    const std::string now = Prefs::getString(PrefKeys::lastsavedate1);
    if (now != last) ++changes;
    last = now;
    EXPECT_LT(counter->timer, 0.05f) << "the counter measures from the newest stamp, frame " << i;
  }
  EXPECT_EQ(changes, 2) << "2.5 s of frames write the stamp twice";
  // Focus loss, the app going to the background and quitting each write the newest stamp.
  for (AppEvent e : {AppEvent::FocusLost, AppEvent::Paused, AppEvent::Quitting}) {
    WallClock::advance(0.25);
    frames(1);
    App::notifyLifecycle(e);
    // The expected time is 2.5 s of frames plus 0.25 s for each event so far, so 2.75, 3.0 and
    // 3.25 s after kNow. The tolerance of 2e4 ticks is 2 ms and absorbs rounding in the small
    // steps.
    const int64_t ticks = kNow + int64_t((150.0 / 60.0) * WallClock::kTicksPerSecond) +
                          int64_t(0.25 * WallClock::kTicksPerSecond) * (e == AppEvent::FocusLost ? 1 : e == AppEvent::Paused ? 2 : 3);
    EXPECT_NEAR(double(Counnter::unpack(Prefs::getString(PrefKeys::lastsavedate1))), double(ticks), 2e4) << int(e);
  }
  frames(1);
  std::string file;
  ASSERT_TRUE(readFile(Prefs::filePath(), file));
  EXPECT_NE(file.find(Prefs::getString(PrefKeys::lastsavedate1)), std::string::npos) << "and the file holds it";
  // An erased store forgets the stamp held in memory, as the store itself does.
  Prefs::deleteAll();
  EXPECT_GT(Counnter::secondsSinceStamp(PrefKeys::lastsavedate1), 1e9f);
}

// Lives come back one a frame: 25 minutes are worth two, so 3 goes to 4, then 5, and stays. From
// exactly 50 minutes on, all return in the first frame, while 9:59 gives none.
TEST_F(LivesTest, AbsenceRefillsOneLifePerTenMinutesOrAllAfterFifty) {
  struct Case {
    int lives;
    double awaySeconds;
    std::vector<int> livesPerFrame;
  };
  const Case cases[] = {
      {3, 25 * 60, {4, 5, 5}},
      {1, 25 * 60, {2, 3, 3}},
      {2, 55 * 60, {5, 5}},
      {0, 50 * 60, {5}},
      {4, 9 * 60 + 59, {4, 4}},
  };
  for (const Case& k : cases) {
    World::get().clearAll();
    Prefs::deleteAll();
    // This minute count is static and is changed by running counters, so it is reset for each
    // case.
    LifeTimerCounter::mint = 10;
    Prefs::setInt(PrefKeys::lives, k.lives);
    Prefs::setInt(PrefKeys::mint, 5);
    stampAgo(k.awaySeconds);
    build();
    for (size_t f = 0; f < k.livesPerFrame.size(); ++f) {
      frames(1);
      EXPECT_EQ(storedLives(), k.livesPerFrame[f]) << k.lives << " lives, " << k.awaySeconds << " s, frame " << f;
    }
  }
}

TEST_F(LivesTest, WithNoStampAtAllEveryLifeIsBack) {
  // The missing stamp is ages back, more seconds than an int holds: the count must not wrap.
  for (const char* stored : {static_cast<const char*>(nullptr), "yesterday"}) {
    World::get().clearAll();
    Prefs::deleteAll();
    Prefs::setInt(PrefKeys::lives, 2);
    if (stored) Prefs::setString(PrefKeys::lastsavedate1, stored);
    build();
    frames(1);
    EXPECT_EQ(storedLives(), 5) << (stored ? stored : "no stamp");
    EXPECT_EQ(counter->score, 0);
  }
}

// 61 s is one whole minute. With 0 minutes left it completes a life, and the count restarts at 9.
TEST_F(LivesTest, AMinuteStepWithNoMinutesLeftAddsALifeAndRestartsTheMinutes) {
  Prefs::setInt(PrefKeys::lives, 4);
  Prefs::setInt(PrefKeys::mint, 0);
  stampAgo(61);
  build();
  frames(1);
  EXPECT_EQ(storedLives(), 5);
  EXPECT_EQ(Prefs::getInt(PrefKeys::mint, -1), 9);
  frames(1);
  EXPECT_EQ(display->text, "00:00");
}

TEST_F(LivesTest, OutOfRangeLivesAreCorrectedAndStored) {
  struct Case {
    int stored, corrected;
  };
  // The stamp is 5 s old, too short for a refill, so the change comes from the range check alone.
  for (Case k : {Case{7, 5}, Case{-1, 0}}) {
    World::get().clearAll();
    Prefs::setInt(PrefKeys::lives, k.stored);
    stampAgo(5);
    build();
    frames(1);
    EXPECT_EQ(storedLives(), k.corrected) << k.stored;
  }
}

TEST_F(LivesTest, CountdownDisplayPadsSecondsOnly) {
  struct Case {
    double away;
    const char* shown;
  };
  // With 9 minutes stored the seconds shown are 59 minus the seconds counted.
  for (Case k : {Case{54, "09:05"}, Case{49, "09:10"}, Case{0, "09:59"}}) {
    World::get().clearAll();
    Prefs::setInt(PrefKeys::lives, 3);
    Prefs::setInt(PrefKeys::mint, 9);
    stampAgo(k.away);
    build();
    frames(1);
    EXPECT_EQ(display->text, k.shown) << k.away;
  }
}

// Reading the count must not create the key: the static value of 5 is used, and the store stays
// without one.
TEST_F(LivesTest, WithoutAStoredCountTheInMemoryLivesAreUsed) {
  stampAgo(10);
  build();
  frames(1);
  EXPECT_EQ(LifeTimerCounter::lives, 5);
  EXPECT_FALSE(Prefs::hasKey(PrefKeys::lives));
  EXPECT_EQ(display->text, "00:00");
}

}  // namespace
