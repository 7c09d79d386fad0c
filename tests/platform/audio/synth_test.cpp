/*
 * Checks the built-in sounds as samples, as they are heard in the game's mix, and as they are kept
 * by the clip store. The sample tests take their expectations from the built-in clip table, so a
 * newly listed clip is covered without a new test. The mix tests read the JSON assets directly and
 * work out loudness from that same table, with no scene running. The store tests damage or plant
 * files in the cache folder, which a global environment sets up for this process before the first
 * test and removes after the last. They share one clip, so each starts by dropping it from memory
 * and disk.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

#include "platform/audio/audio.h"
#include "platform/audio/clip_store.h"
#include "platform/audio/synth.h"

using namespace bz;

namespace {

// The clips these tests make are kept in a folder of the test run's own.
class ClipCacheEnv : public ::testing::Environment {
 public:
  void SetUp() override {
    // The process id in the name keeps two test runs going at once out of each other's folder.
    dir_ = std::filesystem::temp_directory_path() / ("belzora-clips-" + std::to_string(::getpid()));
    ClipStore::setCacheDirectory(dir_.string());
  }
  void TearDown() override {
    // The store is shut down first, so that it is done with the folder before the folder is
    // deleted.
    ClipStore::shutdown();
    ClipStore::setCacheDirectory("");
    std::error_code ec;
    // With an error code passed in, a failed delete does not throw and so cannot upset the run's
    // result.
    std::filesystem::remove_all(dir_, ec);
  }
  std::filesystem::path dir_;
};
// Registering in a static initializer puts the environment in place before the tests run without a
// main of our own. GoogleTest takes ownership of the pointer and deletes it.
const auto* const kCacheEnv = ::testing::AddGlobalTestEnvironment(new ClipCacheEnv);

// A name with no clip gives one static empty vector, which outlives the call, so callers can hold
// the reference and test for empty.
const std::vector<int16_t>& samplesOf(const std::string& name) {
  AudioClip* c = Assets::find<AudioClip>(name);
  static const std::vector<int16_t> none;
  return c ? c->pcm() : none;
}

// Level of the samples from `from` up to but not including `to`, in dB below full scale: a steady
// 16384 is half of 32767 and gives about -6. `to` is cut to the clip's end, and an empty range or
// pure silence gives -200, since zero has no logarithm.
double rmsDb(const std::vector<int16_t>& s, size_t from, size_t to) {
  to = std::min(to, s.size());
  double sum = 0;
  // Added up in double: 32767 squared is about 1.07e9, so an int total would overflow at the third
  // such sample.
  for (size_t i = from; i < to; ++i) sum += double(s[i]) * s[i];
  const double rms = to > from ? std::sqrt(sum / double(to - from)) / 32767.0 : 0.0;
  return rms > 0 ? 20.0 * std::log10(rms) : -200.0;
}

}  // namespace

// The parameter is a clip name, so each clip in the table passes or fails under its own test name.
class BuiltinClip : public ::testing::TestWithParam<std::string> {};

TEST_P(BuiltinClip, HasItsLengthLevelAndNoOffset) {
  AudioClip* c = Assets::find<AudioClip>(GetParam());
  ASSERT_NE(c, nullptr);
  const BuiltinClipInfo* info = builtinClip(GetParam());
  ASSERT_NE(info, nullptr);
  const std::vector<int16_t>& s = c->pcm();
  EXPECT_EQ(c->sampleRate, 44100);
  EXPECT_EQ(s.size(), size_t(info->frames)) << "the table's length is the clip's";
  EXPECT_GT(c->length(), 0.2f);

  double sum = 0;
  int peak = 0;
  for (int16_t v : s) {
    sum += v;
    // Widened to int, -32768 has the magnitude 32768, so a sample at either end of the range fails
    // the clipping check below.
    peak = std::max(peak, std::abs(int(v)));
  }
  const double mean = sum / double(s.size()) / 32767.0, level = clipLevelDb(s.data(), s.size());
  char figures[64];
  std::snprintf(figures, sizeof figures, "mean %.1e, level %.2f dBFS", mean, level);
  // Goes into the test report, where the figures can be read for clips that pass as well.
  RecordProperty("figures", figures);
  // The mean is a share of full scale, so 1e-4 allows an offset of about three sample steps.
  EXPECT_LT(std::fabs(mean), 1e-4) << "no DC offset";
  EXPECT_LT(peak, 32767) << "nothing clipped";
  // The mix tests below reckon with the table's level and never look at samples, so this check is
  // what ties their sums to the real sound.
  EXPECT_NEAR(level, info->level, 0.5) << "made to its level in the mix";

  if (!info->loop) {
    // Ends without a click, and its length holds the whole sound: what the end fades is already quiet.
    EXPECT_LT(std::abs(int(s.back())), 64);
    // At 44100 Hz these are the last 20 ms, where the fade lies, and the 50 ms before it, which
    // are measured. In a clip of 44100 samples the window runs from 41013 to 43218.
    const size_t fade = 882, tail = 2205;
    // The sizes are unsigned: in a shorter clip the subtraction below would wrap round to a huge
    // start index.
    ASSERT_GT(s.size(), fade + tail);
    EXPECT_LT(rmsDb(s, s.size() - fade - tail, s.size() - fade), info->level - 35.0) << "cut off while still sounding";
  }
}

// The clip name itself becomes the end of the test name, so names in the table must be unique and
// made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(All, BuiltinClip, ::testing::ValuesIn(builtinClipNames()),
                         [](const auto& info) { return info.param; });

// Comparing the set's size with the list's finds a name listed twice. The names below must be
// present, while further clips in the table are allowed.
TEST(Synth, ListNamesEverySoundTheGameNeedsOnce) {
  const auto& names = builtinClipNames();
  std::set<std::string> unique(names.begin(), names.end());
  EXPECT_EQ(unique.size(), names.size());
  for (const char* n : {"footstep", "heartbeat", "door_creak_open", "door_close", "unlock", "card_beep", "pick_up", "drop_thud",
                        "water", "toy_horse", "bell", "laugh_old_woman", "laugh_old_man", "scream", "shot", "empty_click",
                        "engine", "cutting", "splash", "music_menu", "music_tension", "music_chase", "countdown", "ambience"})
    EXPECT_TRUE(unique.count(n)) << n;
}

// The damaged-cache tests below compare a remade clip with the first one sample by sample, which
// works only if synthesis repeats exactly.
TEST(Synth, SameSoundOnEveryRun) {
  const int i = builtinClipIndex("laugh_old_woman");
  ASSERT_GE(i, 0);
  EXPECT_EQ(synthesizeBuiltin(i), synthesizeBuiltin(i));
}

TEST(Synth, UnknownNameIsNoClip) {
  AudioClip c;
  EXPECT_FALSE(synthesizeClip("kazoo", c));
  EXPECT_EQ(Assets::find<AudioClip>("kazoo"), nullptr);
  EXPECT_EQ(builtinClip("kazoo"), nullptr);
}

TEST(Synth, LoopsJoinWithoutAStep) {
  // Where a loop wraps, the jump is no bigger than the jumps inside it.
  for (const BuiltinClipInfo& info : builtinClips()) {
    if (!info.loop) continue;
    const std::vector<int16_t>& s = samplesOf(std::string(info.name));
    ASSERT_FALSE(s.empty());
    int biggestStep = 0;
    // int16_t values are subtracted as int, so even a step from -32768 to 32767 does not overflow.
    for (size_t i = 1; i < s.size(); ++i) biggestStep = std::max(biggestStep, std::abs(s[i] - s[i - 1]));
    // Playback goes from the last sample straight to the first. If the biggest step inside is 900,
    // a clip ending on 100 may start anywhere from -800 to 1000.
    EXPECT_LE(std::abs(s.front() - s.back()), biggestStep) << info.name;
  }
}

TEST(Synth, DoorCreakIsOverWithTheSwing) {
  // A door swings in 1/3 s (DoorRotationLite's default speed of 3): the creak is done by then,
  // and what rings on after is the room, well under it.
  const std::vector<int16_t>& s = samplesOf("door_creak_open");
  // An empty clip would run no window below and stay under the length limit, and so pass unheard.
  ASSERT_FALSE(s.empty());
  const double level = clipLevelDb(s.data(), s.size());
  const size_t swing = 44100 / 3, window = 4410;
  // Windows of 100 ms start 100 ms after the swing ends, at sample 19110, and move on by 25 ms, so
  // they overlap and a short creak cannot fall between two. Within the length allowed below, at
  // most three windows fit.
  for (size_t at = swing + 4410; at + window <= s.size(); at += 1102)
    EXPECT_LT(rmsDb(s, at, at + window), level - 20.0) << "still creaking " << double(at) / 44100.0 << " s in";
  EXPECT_LE(s.size(), size_t(44100 * 0.6));
}

TEST(Synth, OldManLaughsLowerThanTheOldWoman) {
  // Share of the energy below 250 Hz: his voice lives there, hers (above 300 Hz) does not.
  auto lowShare = [](const std::vector<int16_t>& s) {
    // The factor for a one-pole low-pass at 250 Hz, about 0.965: each new output keeps that much
    // of the old one and takes 3.5% from the input.
    const float a = std::exp(-6.2831853f * 250.0f / 44100.0f);
    float y1 = 0, y2 = 0;
    double low = 0, all = 0;
    for (int16_t v : s) {
      // Two such filters in a row fall off twice as steeply above 250 Hz as one, so less of a
      // higher voice leaks into the low share.
      y1 = float(v) + a * (y1 - float(v));
      y2 = y1 + a * (y2 - y1);
      low += double(y2) * y2;
      all += double(v) * v;
    }
    // A ratio, so how loud each clip is makes no difference. An empty or silent clip gives 0/0,
    // and a comparison with not-a-number fails the test.
    return low / all;
  };
  const auto& woman = samplesOf("laugh_old_woman");
  const auto& man = samplesOf("laugh_old_man");
  EXPECT_GT(lowShare(man), 3.0 * lowShare(woman)) << lowShare(man) << " vs " << lowShare(woman);
}

// ---- the mix --------------------------------------------------------------------------------

namespace {

// What an AudioSource sets in its file. The default values also stand for an object that was not
// found, which callers notice because its clip name matches no built-in clip.
struct Placed {
  std::string clip;
  float volume = 1.0f, minDistance = 1.0f;
  bool spatial = false;
  std::string caption;
};

// The AudioSource at `path` in a scene or template file, as the game plays it.
Placed placed(const std::string& file, const std::string& path) {
  std::ifstream in(std::string(BELZORA_SOURCE_DIR) + "/assets/" + file);
  nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
  const nlohmann::json* node = nullptr;
  // A scene file holds a list of root objects under "objects", while a template file is itself the
  // one root. A null level on the first turn marks the template.
  const nlohmann::json* level = doc.contains("objects") ? &doc["objects"] : nullptr;
  size_t from = 0;
  // One path segment a turn. For "Door/OpenSound" the first ends at the slash at 4 and the second
  // at the path's end, 14; `from` is then 15 and the loop stops.
  while (from <= path.size()) {
    const size_t slash = std::min(path.find('/', from), path.size());
    const std::string name = path.substr(from, slash - from);
    if (!level && !node) {
      // In a template the first segment has to be the root's own name; its children are searched
      // from the second segment on.
      node = doc.value("name", "") == name ? &doc : nullptr;
    } else {
      const nlohmann::json* next = nullptr;
      // The search does not stop at a match, so of siblings with the same name the last one is
      // taken.
      for (const auto& o : *level)
        if (o.value("name", "") == name) next = &o;
      node = next;
    }
    if (!node) return {};
    level = node->contains("children") ? &(*node)["children"] : nullptr;
    from = slash + 1;
  }
  // The first AudioSource on the object is the one used. Its spatialBlend is a share, which is cut
  // here to a plain yes or no at one half.
  for (const auto& c : (*node)["components"]) {
    if (c.value("type", "") != "AudioSource") continue;
    return {c.value("clip", ""), c.value("volume", 1.0f), c.value("minDistance", 1.0f), c.value("spatialBlend", 0.0f) >= 0.5f,
            c.value("caption", "")};
  }
  return {};
}

// What reaches the ears from a source `distance` metres away (inverse distance from minDistance).
double heardDb(const Placed& p, float distance) {
  const BuiltinClipInfo* info = builtinClip(p.clip);
  if (!info) return -200.0;
  // The floor keeps the logarithm finite: a volume of 0 counts as -120 dB. At volume 0.5 a clip
  // loses about 6 dB.
  double db = info->level + 20.0 * std::log10(std::max(1e-6f, p.volume));
  // Closer than minDistance a source gets no louder. With a minDistance of 1, a source 4 m away is
  // about 12 dB down.
  if (p.spatial) db -= 20.0 * std::log10(std::max(distance, p.minDistance) / p.minDistance);
  return db;
}

// `file` is relative to the assets folder, `path` joins object names from the root with slashes,
// and `what` only serves the failure messages.
struct MixRow {
  const char* what;
  const char* file;
  const char* path;
  float distance;   // where the player usually is when it plays
};

}  // namespace

TEST(Mix, MusicStaysSixDecibelsUnderTheSoundsThatMatter) {
  const MixRow music[] = {
      {"tension music", "scenes/GamePlay.json", "SFXController/Music", 0},
      {"chase music", "scenes/GamePlay.json", "Enemies/ChaseSting", 0},
  };
  // The distance matters only for sources the file makes spatial; for those, 0 means full level,
  // as heardDb never goes below minDistance.
  const MixRow effects[] = {
      {"door creak", "prefabs/Door.json", "Door/OpenSound", 1.5f},
      {"door closing", "prefabs/Door.json", "Door/CloseSound", 1.5f},
      {"cupboard door", "prefabs/Cupboard.json", "Cupboard/DoorL/OpenSound", 1.0f},
      {"unlock", "prefabs/InteractionUI.json", "InteractionUI/Sounds/UnlockSound", 0},
      {"her footsteps", "prefabs/Belzora.json", "Belzora/Footsteps", 3.0f},
      {"his footsteps", "prefabs/Hulvek.json", "Hulvek/Footsteps", 3.0f},
      {"her laugh nearby", "prefabs/Belzora.json", "Belzora/Laugh", 4.0f},
      {"her laugh", "scenes/GamePlay.json", "SFXController/BelzoraLaugh", 0},
      {"his laugh", "scenes/GamePlay.json", "SFXController/HulvekLaugh", 0},
      {"scream", "prefabs/House.json", "House/Basement/Cellar/ScareDoor/Scream", 2.0f},
      {"heartbeat", "prefabs/Belzora.json", "Belzora", 0},
  };
  for (const MixRow& m : music) {
    const Placed pm = placed(m.file, m.path);
    // Needed before comparing: a missing music clip would count as -200 dB, and every effect would
    // then seem loud enough.
    ASSERT_NE(builtinClip(pm.clip), nullptr) << m.what << ": no clip at " << m.path;
    const double bed = heardDb(pm, m.distance);
    for (const MixRow& e : effects) {
      const Placed pe = placed(e.file, e.path);
      ASSERT_NE(builtinClip(pe.clip), nullptr) << e.what << ": no clip at " << e.path;
      EXPECT_GE(heardDb(pe, e.distance), bed + 6.0) << e.what << " (" << pe.clip << ") against the " << m.what;
    }
  }
}

TEST(Mix, EverySoundThatMattersIsCaptionedAsWhatItIs) {
  struct Row { const char* what; const char* file; const char* path; const char* caption; };
  // The captions are written out here and not read from the clip table, so that a change there or
  // in an asset shows up.
  const Row rows[] = {
      {"her footsteps", "prefabs/Belzora.json", "Belzora/Footsteps", "Footsteps"},
      {"his footsteps", "prefabs/Hulvek.json", "Hulvek/Footsteps", "Footsteps"},
      {"the stone monster's steps", "prefabs/StoneMonster.json", "StoneMonster/Steps", "Heavy footsteps"},
      {"her laugh", "prefabs/Belzora.json", "Belzora/Laugh", "Cackling"},
      {"heartbeat", "prefabs/Belzora.json", "Belzora", "Heartbeat"},
      {"a door opening", "prefabs/Door.json", "Door/OpenSound", "Door opens"},
      {"a door closing", "prefabs/Door.json", "Door/CloseSound", "Door closes"},
      {"a dropped vase landing", "prefabs/Vase.json", "Vase", "Thud"},
      {"the bell", "prefabs/House.json", "House/Ground/Hall/BellSound", "Bell rings"},
      {"the toy horse", "prefabs/House.json", "House/First/Nursery/ToyHorse/ToyHorseSound", "Toy horse rocking"},
      {"the taps", "prefabs/House.json", "House/First/Bathroom/TapSound", "Tap running"},
      {"a scream", "prefabs/House.json", "House/Basement/Cellar/ScareDoor/Scream", "Scream"},
      // Not a thud: the player's own drawer sliding shut.
      {"a drawer", "prefabs/DrawerChest.json", "DrawerChest/Drawer1", "Drawer"},
  };
  for (const Row& r : rows) {
    const Placed p = placed(r.file, r.path);
    const BuiltinClipInfo* info = builtinClip(p.clip);
    ASSERT_NE(info, nullptr) << r.what << ": no clip at " << r.path;
    // A caption set on the source goes before the clip's own, which lets one clip be captioned
    // differently from object to object.
    EXPECT_EQ(p.caption.empty() ? std::string(info->caption) : p.caption, r.caption) << r.what;
  }
}

// ---- the clip store and its disk cache --------------------------------------------------------

class ClipCache : public ::testing::Test {
 protected:
  int index = builtinClipIndex("card_beep");
  // The copy in memory goes as well as the file, or a wait would be answered from memory without
  // touching the disk. The counters are cleared last, so they count only what the test itself
  // causes.
  void SetUp() override {
    ClipStore::release(index);
    std::error_code ec;
    std::filesystem::remove(ClipStore::cacheFile(index), ec);
    ClipStore::resetStats();
  }
  // A fresh start of the game: nothing in memory, the disk as it is.
  ClipStore::Samples again() {
    ClipStore::release(index);
    return ClipStore::wait(index);
  }
};

TEST_F(ClipCache, MadeOnceThenReadBack) {
  ClipStore::Samples first = ClipStore::wait(index);
  ASSERT_TRUE(first);
  EXPECT_EQ(ClipStore::stats().made, 1);
  EXPECT_EQ(ClipStore::stats().written, 1);
  EXPECT_TRUE(std::filesystem::is_regular_file(ClipStore::cacheFile(index)));
  ClipStore::Samples second = again();
  ASSERT_TRUE(second);
  // The first handle is read after the store has released the clip, so it has to keep its samples
  // alive by itself.
  EXPECT_EQ(*second, *first);
  EXPECT_EQ(ClipStore::stats().made, 1) << "read back, not made again";
  EXPECT_EQ(ClipStore::stats().fromCache, 1);
}

TEST_F(ClipCache, WorkerMakesItWhileTheGameGoesOn) {
  EXPECT_FALSE(ClipStore::ready(index));
  ClipStore::request(index);
  ClipStore::Samples s = ClipStore::wait(index);   // joins the worker's work, never makes it twice
  ASSERT_TRUE(s);
  EXPECT_EQ(ClipStore::ready(index), s);
  EXPECT_EQ(ClipStore::stats().made, 1);
}

// Whatever is found in the cache file's place, the clip is made anew and nothing outside is touched.
struct Damage {
  // Becomes the end of the test's name, so only letters, digits and underscores will do.
  const char* label;
  // A plain function pointer, so the lambdas in the table below cannot capture anything; both
  // paths are passed in.
  void (*apply)(const std::string& file, const std::string& outside);
};
class DamagedClipCache : public ClipCache, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedClipCache, IsMadeAnew) {
  // This first wait writes the file that is about to be damaged and gives the samples the remade
  // clip must equal.
  ClipStore::Samples good = ClipStore::wait(index);
  ASSERT_TRUE(good);
  const std::string file = ClipStore::cacheFile(index);
  const std::string outside = (std::filesystem::temp_directory_path() / ("belzora-outside-" + std::to_string(::getpid()))).string();
  { std::ofstream(outside) << "keep"; }
  GetParam().apply(file, outside);
  // Leaves the first making out of the count, so that made == 1 below means the remake.
  ClipStore::resetStats();
  ClipStore::Samples s = again();
  ASSERT_TRUE(s);
  EXPECT_EQ(*s, *good);
  EXPECT_EQ(ClipStore::stats().fromCache, 0);
  EXPECT_EQ(ClipStore::stats().made, 1);
  // Shows whether anything was written through the link to the outside file.
  std::ifstream in(outside);
  std::string text;
  in >> text;
  EXPECT_EQ(text, "keep");
  std::error_code ec;
  std::filesystem::remove(outside, ec);
  std::filesystem::remove(file, ec);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, DamagedClipCache,
    ::testing::Values(
        Damage{"flipped_sample",
               [](const std::string& f, const std::string&) {
                 // Opened for reading and writing, the file keeps its contents and length, so only
                 // a check of the contents can notice the changed byte.
                 std::fstream io(f, std::ios::in | std::ios::out | std::ios::binary);
                 io.seekp(200);
                 io.put('\x55');
               }},
        Damage{"truncated", [](const std::string& f, const std::string&) { std::filesystem::resize_file(f, 1000); }},
        Damage{"grown", [](const std::string& f, const std::string&) { std::ofstream(f, std::ios::app | std::ios::binary) << "tail"; }},
        Damage{"empty", [](const std::string& f, const std::string&) { std::ofstream(f, std::ios::trunc); }},
        Damage{"link_outside",
               [](const std::string& f, const std::string& outside) {
                 // The cache file has to go first, because a link cannot be created over an
                 // existing name.
                 std::filesystem::remove(f);
                 std::filesystem::create_symlink(outside, f);
               }},
        Damage{"fifo",
               [](const std::string& f, const std::string&) {
                 // Opening a fifo to read normally blocks until a writer comes, so a store that
                 // simply opened the path would hang here.
                 std::filesystem::remove(f);
                 ::mkfifo(f.c_str(), 0644);
               }},
        Damage{"folder",
               [](const std::string& f, const std::string&) {
                 std::filesystem::remove(f);
                 std::filesystem::create_directory(f);
               }}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(ClipCache, LinkPlantedAtTheTemporaryNameIsNotFollowed) {
  // Temporary names are unique per process and write; even so, nothing is ever written through a link.
  const std::string file = ClipStore::cacheFile(index);
  // The folder may not exist yet if this test runs alone, and the links need it.
  std::filesystem::create_directories(std::filesystem::path(file).parent_path());
  const std::string outside = (std::filesystem::temp_directory_path() / ("belzora-outside2-" + std::to_string(::getpid()))).string();
  { std::ofstream(outside) << "keep"; }
  // The number the next write will use is not known here, so links are laid at 0 to 255 to meet
  // it.
  for (int k = 0; k < 256; ++k) {
    std::error_code ec;
    std::filesystem::create_symlink(outside, file + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(k), ec);
  }
  ClipStore::Samples s = ClipStore::wait(index);
  ASSERT_TRUE(s);
  std::ifstream in(outside);
  std::string text;
  in >> text;
  EXPECT_EQ(text, "keep");
  // Left in the shared folder, the links would get in the way of later tests. Removing a link
  // leaves its target alone.
  for (auto& e : std::filesystem::directory_iterator(std::filesystem::path(file).parent_path()))
    if (e.is_symlink()) std::filesystem::remove(e.path());
  std::filesystem::remove(outside);
}

TEST_F(ClipCache, TemporaryFilesLeftByAKilledRunAreCleared) {
  const std::string file = ClipStore::cacheFile(index);
  const auto dir = std::filesystem::path(file).parent_path();
  std::filesystem::create_directories(dir);
  // Both names look like another process's temporary files and differ only in the last number, so
  // it is their age that tells them apart.
  const auto stale = dir / "clip-card_beep-0123456789abcdef.pcm.tmp-99999-0";
  const auto fresh = dir / "clip-card_beep-0123456789abcdef.pcm.tmp-99999-1";
  std::ofstream(stale) << "half";
  std::ofstream(fresh) << "being written";
  std::filesystem::last_write_time(stale, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
  ClipStore::setCacheDirectory(dir.string());   // as a new run starts
  // The folder is checked only after a clip has been fetched, so the clearing may happen at either
  // call.
  ASSERT_TRUE(ClipStore::wait(index));
  EXPECT_FALSE(std::filesystem::exists(stale));
  EXPECT_TRUE(std::filesystem::exists(fresh)) << "another running instance may still be writing it";
  std::filesystem::remove(fresh);
}
