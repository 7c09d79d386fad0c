#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "platform/audio/audio.h"
#include "platform/audio/synth.h"

using namespace bz;

namespace {
struct Level { double rms; int peak; };
Level measure(const std::vector<int16_t>& s, size_t from = 0, size_t to = SIZE_MAX) {
  to = std::min(to, s.size());
  double sum = 0;
  int peak = 0;
  for (size_t i = from; i < to; ++i) {
    sum += double(s[i]) * s[i];
    peak = std::max(peak, std::abs(int(s[i])));
  }
  return {to > from ? std::sqrt(sum / double(to - from)) / 32767.0 : 0.0, peak};
}
}  // namespace

class BuiltinClip : public ::testing::TestWithParam<std::string> {};

TEST_P(BuiltinClip, IsAudibleAndClean) {
  AudioClip* c = Assets::find<AudioClip>(GetParam());
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->sampleRate, 44100);
  EXPECT_GT(c->length(), 0.2f);
  const Level l = measure(c->samples);
  EXPECT_GT(l.rms, 0.02) << "not near-silent";
  EXPECT_LT(l.peak, 32767) << "normalised below full scale, nothing clipped";
  EXPECT_GT(l.peak, 8000);
  // One-shots fade to nothing so they end without a click.
  const bool loops = c->name.find("music") != std::string::npos || c->name == "water" || c->name == "engine" ||
                     c->name == "cutting" || c->name == "toy_horse" || c->name == "ambience" || c->name.rfind("footsteps_", 0) == 0;
  if (!loops) {
    EXPECT_LT(std::abs(int(c->samples.back())), 64);
  }
}

INSTANTIATE_TEST_SUITE_P(All, BuiltinClip, ::testing::ValuesIn(builtinClipNames()),
                         [](const auto& info) { return info.param; });

TEST(Synth, ListNamesEverySoundTheGameNeedsOnce) {
  const auto& names = builtinClipNames();
  std::set<std::string> unique(names.begin(), names.end());
  EXPECT_EQ(unique.size(), names.size());
  for (const char* n : {"footstep", "heartbeat", "door_creak_open", "door_close", "unlock", "card_beep", "pick_up", "drop_thud",
                        "water", "toy_horse", "bell", "laugh_old_woman", "laugh_old_man", "scream", "shot", "empty_click",
                        "engine", "cutting", "splash", "music_menu", "music_tension", "music_chase", "countdown"})
    EXPECT_TRUE(unique.count(n)) << n;
}

TEST(Synth, SameSoundOnEveryRun) {
  AudioClip a, b;
  ASSERT_TRUE(synthesizeClip("laugh_old_woman", a));
  ASSERT_TRUE(synthesizeClip("laugh_old_woman", b));
  EXPECT_EQ(a.samples, b.samples);
}

TEST(Synth, UnknownNameIsNoClip) {
  AudioClip c;
  EXPECT_FALSE(synthesizeClip("kazoo", c));
  EXPECT_EQ(Assets::find<AudioClip>("kazoo"), nullptr);
}

TEST(Synth, LoopsJoinWithoutAStep) {
  // Where a loop wraps, the jump is no bigger than the jumps inside it.
  for (const char* n : {"water", "engine", "ambience", "music_menu", "music_tension"}) {
    AudioClip* c = Assets::find<AudioClip>(n);
    ASSERT_NE(c, nullptr);
    int biggestStep = 0;
    for (size_t i = 1; i < c->samples.size(); ++i) biggestStep = std::max(biggestStep, std::abs(c->samples[i] - c->samples[i - 1]));
    EXPECT_LE(std::abs(c->samples.front() - c->samples.back()), biggestStep) << n;
  }
}

TEST(Synth, OldManLaughsLowerThanTheOldWoman) {
  // Share of the energy below 250 Hz: his voice lives there, hers (above 300 Hz) does not.
  auto lowShare = [](const AudioClip& c) {
    const float a = std::exp(-2.0f * bz::kPi * 250.0f / 44100.0f);
    float y1 = 0, y2 = 0;
    double low = 0, all = 0;
    for (int16_t s : c.samples) {
      y1 = float(s) + a * (y1 - float(s));
      y2 = y1 + a * (y2 - y1);
      low += double(y2) * y2;
      all += double(s) * s;
    }
    return low / all;
  };
  AudioClip woman, man;
  ASSERT_TRUE(synthesizeClip("laugh_old_woman", woman));
  ASSERT_TRUE(synthesizeClip("laugh_old_man", man));
  EXPECT_GT(lowShare(man), 3.0 * lowShare(woman)) << lowShare(man) << " vs " << lowShare(woman);
}
