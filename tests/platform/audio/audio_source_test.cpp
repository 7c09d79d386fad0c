/*
 * Checks the play state and clock of audio sources without opening a device. Each test sets up a
 * source on a half-second clip, calls play, pause or stop, steps frames of 1/60 s and reads
 * isPlaying and time. The pause flag and master volume are shared by all sources, so the fixture
 * sets them before each test.
 */
#include <gtest/gtest.h>

#include "platform/audio/audio.h"
#include "platform/core/world_fixture.h"

using namespace bz;

// A clip of plain samples, so timings are exact.
class AudioSourceTest : public WorldTest {
 protected:
  AudioClip* clip = nullptr;
  void SetUp() override {
    WorldTest::SetUp();
    // Both settings are static and outlive the test world, so a value left by an earlier test
    // would carry over.
    AudioSource::setPaused(false);
    AudioSource::setMasterVolume(1.0f);
    auto c = std::make_unique<AudioClip>();
    c->name = "test_half_second";
    c->sampleRate = 1000;
    // 500 samples at 1000 a second last 0.5 s, or 30 frames.
    c->samples.assign(500, 1000);
    // The asset store takes ownership; the sources use the plain pointer it returns.
    clip = Assets::add(std::move(c));
  }
  void TearDown() override {
    AudioSource::setPaused(false);
    WorldTest::TearDown();
  }
  // The object stays hidden while the fields are set, so playOnAwake finds its clip. With active
  // false it is handed over still hidden.
  AudioSource* makeSource(bool loop = false, bool playOnAwake = false, bool active = true) {
    GameObject* o = World::get().createObject("Speaker");
    o->setActive(false);
    auto* s = o->addComponent<AudioSource>();
    s->clip = clip;
    s->loop = loop;
    s->playOnAwake = playOnAwake;
    o->setActive(active);
    return s;
  }
};

TEST_F(AudioSourceTest, OneShotPlayEndsWhenTheClipIsOver) {
  auto* s = makeSource();
  s->play();
  frames(20);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_NEAR(s->time(), 20.0f / 60.0f, 1e-4f);
  // 32 frames in all are 0.53 s, just past the clip's end.
  frames(12);
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, LoopWrapsAndKeepsPlaying) {
  auto* s = makeSource(true);
  s->play();
  frames(40);
  EXPECT_TRUE(s->isPlaying());
  // 0.667 s less one pass of 0.5 s leaves 0.167 s.
  EXPECT_NEAR(s->time(), 40.0f / 60.0f - 0.5f, 1e-3f);
}

TEST_F(AudioSourceTest, SoundGoesOnWhileGameTimeIsFrozenButNotWhilePaused) {
  auto* s = makeSource(true);
  s->play();
  Time::setTimeScale(0.0f);
  frames(6);
  EXPECT_NEAR(s->time(), 0.1f, 1e-3f) << "the pause menu freezes the game, the level-failed sound plays on";
  AudioSource::setPaused(true);
  frames(30);
  EXPECT_NEAR(s->time(), 0.1f, 1e-3f);
  AudioSource::setPaused(false);
  frames(6);
  EXPECT_NEAR(s->time(), 0.2f, 1e-3f);
}

TEST_F(AudioSourceTest, PauseHoldsThePlaceAndStopRewinds) {
  auto* s = makeSource();
  s->play();
  frames(6);
  s->pause();
  EXPECT_FALSE(s->isPlaying());
  frames(30);
  s->unPause();
  EXPECT_TRUE(s->isPlaying());
  // Still the 6 frames played before the pause; the 30 paused frames add nothing.
  EXPECT_NEAR(s->time(), 0.1f, 1e-3f);
  s->stop();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(s->time(), 0.0f);
}

TEST_F(AudioSourceTest, PlayDelayedWaitsThenPlays) {
  auto* s = makeSource();
  s->playDelayed(0.25f);
  frames(12);
  EXPECT_EQ(s->time(), 0.0f);
  // 18 frames are 0.3 s, so after the 0.25 s delay about 0.05 s has played.
  frames(6);
  EXPECT_GT(s->time(), 0.0f);
  EXPECT_LT(s->time(), 0.1f);
}

TEST_F(AudioSourceTest, ShownObjectPlaysOnAwakeAndHiddenOneFallsSilent) {
  // The pattern of sound objects that are shown to play (a hit sound, the countdown).
  auto* s = makeSource(false, true, false);
  EXPECT_FALSE(s->isPlaying());
  s->gameObject()->setActive(true);
  EXPECT_TRUE(s->isPlaying());
  frames(6);
  // Hidden with 0.4 s of the clip left, so it is the hiding that silences it and not the clip's
  // end.
  s->gameObject()->setActive(false);
  EXPECT_FALSE(s->isPlaying());
  s->gameObject()->setActive(true);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_EQ(s->time(), 0.0f) << "starts over";
}

TEST_F(AudioSourceTest, PlayWithoutClipDoesNothing) {
  auto* s = makeSource();
  s->clip = nullptr;
  s->play();
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, MasterVolumeIsClamped) {
  AudioSource::setMasterVolume(3.0f);
  EXPECT_EQ(AudioSource::masterVolume(), 1.0f);
  AudioSource::setMasterVolume(-1.0f);
  EXPECT_EQ(AudioSource::masterVolume(), 0.0f);
  // TearDown resets the pause flag but not the volume, so it is put back here.
  AudioSource::setMasterVolume(1.0f);
}

TEST_F(AudioSourceTest, OneShotsLayerAndLeaveWhenDone) {
  auto* s = makeSource();
  s->playOneShot(clip, 0.5f);
  s->playOneShot(clip, 0.5f);
  // The second shot plays alongside the first and does not replace it.
  EXPECT_EQ(s->oneShots_.size(), 2u);
  frames(40);
  EXPECT_TRUE(s->oneShots_.empty());
}
