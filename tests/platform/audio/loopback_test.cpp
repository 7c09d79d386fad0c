/*
 * Measures what the audio device really puts out by mixing it into memory and taking the level at
 * each ear. Tests change sources, listener or settings, then call listen(), which runs a frame to
 * pass the changes to the device and mixes a short stretch of sound. Levels are mostly compared as
 * ratios between two measurements, so the absolute loudness matters little. Device, master volume
 * and pause are global, so TearDown closes or resets them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/app/player_settings.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/clip_store.h"
#include "platform/audio/synth.h"
#include "platform/core/world_fixture.h"
#include "platform/render/camera.h"

using namespace bz;

// What is heard, mixed by OpenAL Soft into our own buffer (no sound card needed).
class LoopbackTest : public WorldTest {
 protected:
  AudioClip* tone = nullptr;
  GameObject* ears = nullptr;
  void SetUp() override {
    WorldTest::SetUp();
    // A skip here keeps the test body from running, but TearDown still runs, so closing must work
    // with no device open.
    if (!AudioDevice::openLoopback(44100)) GTEST_SKIP() << "no ALC_SOFT_loopback here";
    AudioSource::setMasterVolume(1.0f);
    AudioSource::setPaused(false);
    auto c = std::make_unique<AudioClip>();
    c->name = "loopback_tone";
    c->samples.resize(44100);
    // 440 whole cycles fit in the 44100 samples, so the looped tone joins without a click that
    // would disturb the levels.
    for (size_t i = 0; i < c->samples.size(); ++i) c->samples[i] = int16_t(12000 * std::sin(2.0 * glm::pi<double>() * 440.0 * double(i) / 44100.0));
    tone = Assets::add(std::move(c));
    ears = World::get().createObject("Ears");
    ears->addComponent<AudioListener>();
  }
  void TearDown() override {
    // The world goes first, so its sources are torn down while the device is still open.
    WorldTest::TearDown();
    AudioDevice::close();
    AudioSource::setPaused(false);
    AudioSource::setMasterVolume(1.0f);
  }
  // Loops so that it cannot run out during a measurement, and is not started: the test calls
  // play(). With a minDistance of 1, the level of a spatial source at distance d is about 1/d.
  AudioSource* speaker(Vec3 at, bool spatial) {
    GameObject* o = World::get().createObject("Speaker");
    o->transform().setPosition(at);
    auto* s = o->addComponent<AudioSource>();
    s->clip = tone;
    s->loop = true;
    s->spatialBlend = spatial ? 1.0f : 0.0f;
    s->minDistance = 1.0f;
    s->maxDistance = 100.0f;
    return s;
  }
  // Runs a frame (the device mirror), then mixes 100 ms; returns RMS of left and right.
  std::pair<double, double> listen() {
    frames(1);
    std::vector<float> mix(4410 * 2);
    AudioDevice::render(mix.data(), 4410);   // the first block may ramp in
    // Overwrites the first block, so the figures come from the second 100 ms.
    AudioDevice::render(mix.data(), 4410);
    double l = 0, r = 0;
    // Left and right samples alternate, so each ear has 4410 of the 8820 values; hence the divisor
    // below.
    for (size_t i = 0; i < mix.size(); i += 2) { l += mix[i] * mix[i]; r += mix[i + 1] * mix[i + 1]; }
    return {std::sqrt(l / 4410), std::sqrt(r / 4410)};
  }
  // For checks of loudness where the side does not matter.
  static double both(std::pair<double, double> p) { return p.first + p.second; }
};

TEST_F(LoopbackTest, PlayingSourceIsHeardAndStoppedOneIsNot) {
  auto* s = speaker({0, 0, 0}, false);
  // Nothing plays yet, so this shows that the silence threshold holds before it is relied on.
  EXPECT_LT(both(listen()), 1e-4);
  s->play();
  EXPECT_GT(both(listen()), 0.05);
  s->stop();
  EXPECT_LT(both(listen()), 1e-4);
}

// Each way of silencing the game must silence what is heard.
struct Silencer { const char* label; void (*apply)(AudioSource*); };
class LoopbackSilence : public LoopbackTest, public ::testing::WithParamInterface<Silencer> {};
TEST_P(LoopbackSilence, Silences) {
  auto* s = speaker({0, 0, 0}, false);
  s->play();
  // Must be heard first, or the silence below would prove nothing.
  ASSERT_GT(both(listen()), 0.05);
  GetParam().apply(s);
  EXPECT_LT(both(listen()), 1e-4);
}
// The labels become part of the test names, which may hold letters, digits and underscores, hence
// no spaces. The lambdas capture nothing, so they convert to the plain function pointer in
// Silencer.
INSTANTIATE_TEST_SUITE_P(
    Ways, LoopbackSilence,
    ::testing::Values(Silencer{"mute", [](AudioSource* s) { s->mute = true; }},
                      Silencer{"master_volume", [](AudioSource*) { AudioSource::setMasterVolume(0.0f); }},
                      Silencer{"global_pause", [](AudioSource*) { AudioSource::setPaused(true); }},
                      Silencer{"source_pause", [](AudioSource* s) { s->pause(); }},
                      Silencer{"hidden", [](AudioSource* s) { s->gameObject()->setActive(false); }},
                      Silencer{"volume_zero", [](AudioSource* s) { s->volume = 0.0f; }}),
    [](const auto& info) { return std::string(info.param.label); });

// The player's volumes: master over everything, music over the music clips, effects over the
// rest; each scales what is heard from the next frame on.
TEST_F(LoopbackTest, PlayersVolumesScaleMusicAndEffectsApart) {
  AudioSource* effect = speaker({0, 0, 0}, false);
  AudioSource* music = speaker({0, 0, 0}, false);
  music->clip = Assets::find<AudioClip>("music_tension");
  ASSERT_NE(music->clip, nullptr);
  // Measures one source by itself. The second listen() lets the device act on the stop, so this
  // voice does not leak into the next measurement.
  auto level = [&](AudioSource* s) {
    s->play();
    const double heard = both(listen());
    s->stop();
    listen();
    return heard;
  };
  // Taken before any setting changes; the shares below are fractions of these two levels.
  const double effectFull = level(effect), musicFull = level(music);
  ASSERT_GT(effectFull, 0.05);
  ASSERT_GT(musicFull, 0.01);
  struct Case { float master, music, effects, effectShare, musicShare; };
  // Expected shares are master times the group's own volume: in the last case effects give 1 x 0.5
  // = 0.5 and music 1 x 0.25 = 0.25.
  for (const Case c : {Case{1, 0, 1, 1, 0}, Case{1, 1, 0, 0, 1}, Case{0.5f, 1, 1, 0.5f, 0.5f}, Case{0, 1, 1, 0, 0}, Case{1, 0.25f, 0.5f, 0.5f, 0.25f}}) {
    SCOPED_TRACE(testing::Message() << c.master << " " << c.music << " " << c.effects);
    PlayerSettings p;
    p.masterVolume = c.master;
    p.musicVolume = c.music;
    p.effectsVolume = c.effects;
    PlayerSettings::set(p);
    EXPECT_NEAR(level(effect) / effectFull, c.effectShare, 0.05);
    EXPECT_NEAR(level(music) / musicFull, c.musicShare, 0.1);
  }
}

TEST_F(LoopbackTest, GlobalPauseResumesWhereItWas) {
  auto* s = speaker({0, 0, 0}, false);
  s->play();
  listen();
  AudioSource::setPaused(true);
  EXPECT_LT(both(listen()), 1e-4);
  AudioSource::setPaused(false);
  EXPECT_GT(both(listen()), 0.05);
}

TEST_F(LoopbackTest, SoundStartedDuringThePauseWaitsForItsEnd) {
  AudioSource::setPaused(true);
  auto* s = speaker({0, 0, 0}, false);
  s->play();
  // Clip playback and one-shots are started by separate calls, and both must wait.
  s->playOneShot(tone);
  EXPECT_LT(both(listen()), 1e-4);
  AudioSource::setPaused(false);
  EXPECT_GT(both(listen()), 0.05);
}

TEST_F(LoopbackTest, ThreeDSoundFallsOffWithDistance) {
  // At 2 m the level is about 1/2 and at 20 m about 1/20.
  auto* s = speaker({0, 0, 2}, true);
  s->play();
  const double near = both(listen());
  s->transform()->setPosition({0, 0, 20});
  const double far = both(listen());
  // Inverse distance from minDistance 1: ten times the distance, a tenth of the level.
  EXPECT_NEAR(far / near, 0.1, 0.03);
}

TEST_F(LoopbackTest, ListenerFollowsItsObjectAndRightIsRight) {
  auto* s = speaker({3, 0, 0}, true);
  s->play();
  auto heard = listen();
  // A ratio is used because the far ear still hears some of the sound.
  EXPECT_GT(heard.second, heard.first * 1.5) << "+X is to the right of a listener facing +Z";
  // Turn the ears round: now it is on the left.
  ears->transform().setEulerAngles({0, 180, 0});
  heard = listen();
  EXPECT_GT(heard.first, heard.second * 1.5);
  // Walk up to it: louder.
  const double before = both(heard);
  // From 3 m to 0.5 m away, so the rise is well above the factor asked for.
  ears->transform().setPosition({2.5f, 0, 0});
  EXPECT_GT(both(listen()), before * 1.5);
}

TEST_F(LoopbackTest, EarsAreOnTheRenderedCamera) {
  // The ears object faces away; the shown camera is what counts, and switching cameras moves the ears.
  ears->transform().setEulerAngles({0, 180, 0});
  // It keeps the default facing, opposite to the ears, so the louder side tells which of the two
  // is listening.
  GameObject* cam = World::get().createObject("InnerCamera");
  cam->addComponent<Camera>();
  auto* s = speaker({3, 0, 0}, true);
  s->play();
  auto heard = listen();
  EXPECT_GT(heard.second, heard.first * 1.5) << "heard from the camera, which faces +Z";
  cam->setActive(false);
  heard = listen();
  EXPECT_GT(heard.first, heard.second * 1.5) << "no camera shown: the listener object's ears";
}

TEST_F(LoopbackTest, TwoDSoundIgnoresDistance) {
  // If distance counted, going from 50 m to 1 m would raise the level about fiftyfold.
  auto* s = speaker({0, 0, 50}, false);
  s->play();
  const double farAway = both(listen());
  s->transform()->setPosition({0, 0, 1});
  EXPECT_NEAR(both(listen()) / farAway, 1.0, 0.05);
}

TEST_F(LoopbackTest, VoicesGoBackToThePool) {
  std::vector<AudioSource*> many;
  for (int i = 0; i < 20; ++i) { many.push_back(speaker({0, 0, 0}, false)); many.back()->play(); }
  listen();
  EXPECT_EQ(AudioDevice::voicesInUse(), 20);
  for (auto* s : many) s->stop();
  // Voices are handed back when a frame passes the stop on to the device, so the count is read
  // after listen().
  listen();
  EXPECT_EQ(AudioDevice::voicesInUse(), 0);
  // The source itself is stopped, so the one voice counted belongs to the one-shot.
  many[0]->playOneShot(tone);
  listen();
  EXPECT_EQ(AudioDevice::voicesInUse(), 1);
  // The one-shot is still sounding, so its voice has to be freed by the removal of its owner.
  World::get().destroy(many[0]->gameObject());
  listen();
  EXPECT_EQ(AudioDevice::voicesInUse(), 0);
}

namespace {
// The 95th-percentile power over 100 ms windows of what is heard (both ears), in dB: the
// measure the clip table sets the mix by.
double heardLevelDb(const std::vector<float>& mix) {
  const size_t window = 4410, hop = 1102, frames = mix.size() / 2;
  std::vector<double> powers;
  // Windows overlap, each starting about a quarter of a window after the last; a tail too short
  // for a full window is left out.
  for (size_t at = 0; at + window <= frames; at += hop) {
    double sum = 0;
    for (size_t i = at; i < at + window; ++i) sum += 0.5 * (double(mix[2 * i]) * mix[2 * i] + double(mix[2 * i + 1]) * mix[2 * i + 1]);
    powers.push_back(sum / double(window));
  }
  std::sort(powers.begin(), powers.end());
  // Rounds to the nearest rank: with 41 windows, 0.95 x 40 + 0.5 is cut to index 38.
  const double p = powers.empty() ? 0.0 : powers[size_t(0.95 * double(powers.size() - 1) + 0.5)];
  // The logarithm of zero is not finite, so silence gets a fixed floor.
  return p > 1e-20 ? 10.0 * std::log10(p) : -200.0;
}
}  // namespace

TEST_F(LoopbackTest, DoorCreakStandsOutOfTheTensionMusic) {
  // As GamePlay plays them: the music in the head at 0.6, a door creaking a step and a half away.
  AudioSource* music = speaker({0, 0, 0}, false);
  music->clip = Assets::find<AudioClip>("music_tension");
  music->volume = 0.6f;
  music->play();
  // Starts the voice on the device; rendering before this frame would record silence.
  frames(1);
  // Room for the whole clip, two values a frame, so the measure covers all its passages.
  std::vector<float> heard(size_t(music->clip->frames()) * 2);
  AudioDevice::render(heard.data(), int(heard.size() / 2));
  const double musicDb = heardLevelDb(heard);
  music->stop();

  // 1.5 m away, which costs the door about 3.5 dB that it must make up and still stand out.
  AudioSource* door = speaker({1.2f, 0, 0.9f}, true);
  door->clip = Assets::find<AudioClip>("door_creak_open");
  door->loop = false;
  door->maxDistance = 18.0f;
  // Passes the music's stop to the device; the block rendered next is thrown away, so no tail of
  // it counts towards the door.
  frames(1);
  std::vector<float> skip(8820);
  AudioDevice::render(skip.data(), 4410);   // the music's voice lets go
  door->play();
  frames(1);
  // The clips differ in length, so the buffer is resized, and cleared of the music.
  heard.assign(size_t(door->clip->frames()) * 2, 0.0f);
  AudioDevice::render(heard.data(), int(heard.size() / 2));
  const double doorDb = heardLevelDb(heard);
  RecordProperty("music_db", std::to_string(musicDb));
  RecordProperty("door_db", std::to_string(doorDb));
  // Silent music would measure -200 dB and let almost any door pass the check below.
  EXPECT_GT(musicDb, -60.0) << "the music is heard at all";
  // 6 dB is about four times the power, or twice the amplitude.
  EXPECT_GE(doorDb, musicDb + 6.0) << "door " << doorDb << " dB, music " << musicDb << " dB";
}

TEST_F(LoopbackTest, DeviceHoldsTheOnlyCopyOfABuiltInClip) {
  const int index = builtinClipIndex("bell");
  ASSERT_GE(index, 0);
  AudioSource* s = speaker({0, 0, 0}, false);
  s->clip = Assets::find<AudioClip>("bell");
  s->loop = false;
  s->play();
  // The frame run inside listen() hands the clip to the device, so the three checks below have to
  // come after it.
  EXPECT_GT(both(listen()), 0.01) << "the bell is heard";
  // A non-zero buffer shows that the device holds the clip, which is why its samples can be
  // dropped from memory and the bell still be heard.
  EXPECT_NE(s->clip->backendBuffer, 0u);
  EXPECT_TRUE(s->clip->samples.empty());
  EXPECT_FALSE(ClipStore::ready(index)) << "the samples stay only in the device once it has them";
}
