// Files and values from outside the game: bounded reads, writes that never go through a planted
// link, the preference store's entries, failing writes, and settings that are no numbers.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "platform/app/app.h"
#include "platform/app/files.h"
#include "platform/app/player_settings.h"
#include "platform/app/prefs.h"
#include "platform/core/assets.h"
#include "platform/core/game_object.h"
#include "platform/data/load_context.h"
#include "platform/data/scene_manager.h"
#include "platform/core/log.h"
#include "platform/core/untrusted.h"
#include "platform/data/json_read.h"
#include "world_fixture.h"

using namespace bz;
namespace fs = std::filesystem;

namespace {
class OutsideInputTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    char tmpl[] = "/tmp/belzora-outside-XXXXXX";
    // mkdtemp fills in the six X characters in place, so the template must be a writable array and
    // not a pointer to a literal.
    dir = mkdtemp(tmpl);
  }
  void TearDown() override {
    WorldTest::TearDown();
    Prefs::open(dir);   // leave no store pointing at a folder about to go
    PlayerSettings::open(dir);
    // The overload that takes an error_code reports a failed removal there instead of throwing out
    // of TearDown.
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  // Opens the path the ordinary way, truncating what is there. The unnamed stream is destroyed at
  // the end of the statement, so the bytes are flushed and the file closed before the next line
  // reads it.
  static void write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
  static std::string text(const std::string& path) {
    std::string s;
    readFile(path, s);
    return s;
  }
  std::string dir;
};
}  // namespace

// Runs readBounded over each kind of directory entry in one folder and checks both the result code
// and that a refusal gives its reason.
TEST_F(OutsideInputTest, ReadsTakeRegularFilesWithinTheirLimitOnly) {
  write(dir + "/small", "abc");
  // An assertion, because without the FIFO its case would only report a missing file.
  ASSERT_EQ(::mkfifo((dir + "/fifo").c_str(), 0644), 0);
  fs::create_directory(dir + "/folder");
  fs::create_symlink(dir + "/small", dir + "/link");
  struct Case {
    std::string file;
    ReadLimits limits;
    ReadResult expected;
  };
  // The limits are a byte count and whether a symbolic link may be followed. The same link reads
  // Ok with the defaults and is NotAFile once the flag is false, and the three bytes of "abc" are
  // over a limit of 2.
  const Case cases[] = {
      {"small", {}, ReadResult::Ok},
      {"missing", {}, ReadResult::Missing},
      {"fifo", {}, ReadResult::NotAFile},   // returns at once: a FIFO is never waited on
      {"folder", {}, ReadResult::NotAFile},
      {"link", {}, ReadResult::Ok},
      {"link", {1024, false}, ReadResult::NotAFile},
      {"small", {2, true}, ReadResult::TooLarge},
  };
  for (const Case& c : cases) {
    std::string out, why;
    EXPECT_EQ(readBounded(dir + "/" + c.file, out, c.limits, &why), c.expected) << c.file << ": " << why;
    // The reason is asked for on refusals only, since a successful read has nothing to explain.
    if (c.expected != ReadResult::Ok) EXPECT_FALSE(why.empty()) << c.file;
  }
}

// Checks parseJsonText on text that is well formed but unacceptable as well as on broken text. In
// each case the reason must stay under 300 bytes, however long the input is.
TEST_F(OutsideInputTest, JsonTextIsRefusedWhenTooDeepOrBeyondNumberRangeWithAShortReason) {
  struct Case {
    std::string text;
    bool ok;
  };
  // The bracket runs are balanced and so valid JSON, refused for depth alone. 1e400 is valid
  // syntax too, but the largest double is about 1.8e308. The name of 100000 digits is followed by
  // a trailing comma, so the error comes right after a very long token and would show a reason
  // that quotes it.
  const Case cases[] = {
      {R"({"a": [1, {"b": "[[[["}]})", true},   // brackets in strings do not count
      {std::string(200, '[') + std::string(200, ']'), false},
      {std::string(100000, '[') + std::string(100000, ']'), false},
      {R"({"x": 1e400})", false},
      {R"({"x": -1e400})", false},
      {"{\"name\": \"" + std::string(100000, '9') + "\", }", false},
      {"", false},
  };
  for (const Case& c : cases) {
    nlohmann::json j;
    std::string why;
    // Only the first 40 characters go into the failure message, as some cases are 200000
    // characters long.
    EXPECT_EQ(parseJsonText(c.text, j, why), c.ok) << c.text.substr(0, 40);
    EXPECT_LT(why.size(), 300u) << "the reason echoes the text";
  }
}

// The limit counts bytes of the source, and the three dots come on top of it. In the last case
// "ab" and a two-byte character make four bytes, so a limit of 3 falls inside that character and
// the excerpt stops after "ab".
TEST_F(OutsideInputTest, ExcerptsAreShortSingleLinesOfValidText) {
  EXPECT_EQ(excerpt("short"), "short");
  EXPECT_EQ(excerpt(std::string(1000, 'a'), 10), "aaaaaaaaaa...");
  // Each control character turns into one question mark, so a line break in outside text cannot
  // start a new line in the log.
  EXPECT_EQ(excerpt("a\nb\x01"), "a?b?");
  // 0xff and 0xfe never occur in valid UTF-8, and each is replaced on its own, leaving the
  // readable rest in place.
  EXPECT_EQ(excerpt("\xff\xfe ok"), "?? ok");
  // A two-byte character is never cut in half.
  EXPECT_EQ(excerpt("ab\xc3\xa9", 3), "ab...");
}

TEST_F(OutsideInputTest, WritesNeverFollowAPlantedLinkAndLeaveNoTemporaryFile) {
  const std::string outside = dir + "/outside.txt";
  write(outside, "keep me");
  const std::string target = dir + "/prefs.json";
  // Links at the old fixed temporary name, at every name this process may pick next, and at
  // the target itself.
  constexpr int kPlanted = 3000;
  // All the links lead to outside.txt, so a write that opened one of them would change that file's
  // text, which is checked twice below.
  fs::create_symlink(outside, target + ".tmp");
  for (int n = 0; n < kPlanted; ++n)
    fs::create_symlink(outside, target + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(n));
  fs::create_symlink(outside, target);
  std::string err;
  // The results are not checked, because with so many names taken a write may fail or succeed.
  // What must hold either way is that outside.txt is untouched and that a target which became a
  // regular file holds the new text.
  for (int i = 0; i < 8; ++i) writeFileAtomic(target, "new " + std::to_string(i), &err);
  EXPECT_EQ(text(outside), "keep me");
  // symlink_status looks at the entry itself. Plain status would follow a link still standing at
  // the target and report outside.txt as a regular file.
  if (fs::is_regular_file(fs::symlink_status(target))) EXPECT_EQ(text(target).substr(0, 4), "new ");
  // Nothing of ours is left behind; the planted links are the start-up clean-up's to remove.
  EXPECT_EQ(removeStaleTemporaries(dir), kPlanted + 1);
  // The count above is the 3000 numbered links plus the one at ".tmp", and the link at the target
  // does not have a temporary name. A temporary file left by one of the eight writes would have
  // made it larger.
  for (const auto& e : fs::directory_iterator(dir)) EXPECT_FALSE(isTemporaryName(e.path().filename().string())) << e.path();
  // Asked again after the clean-up, which must remove the links and not what they point at.
  EXPECT_EQ(text(outside), "keep me");
}

// Claiming the folder as the sole instance also sweeps it, whereas a shared claim must leave
// temporaries alone, since they may belong to a write the other instance has under way.
TEST_F(OutsideInputTest, TheFirstInstanceRemovesStaleTemporariesAndASecondOneSaysItShares) {
  // Names ending in ".tmp", or in ".tmp-" with two numbers, count as temporary, also inside
  // navmesh_cache. "notes.tmp-draft" has no numbers after the dash and must survive the sweep.
  write(dir + "/SavedGame.json.tmp-99999-3", "half");
  write(dir + "/prefs.json.tmp", "half");
  fs::create_directory(dir + "/navmesh_cache");
  write(dir + "/navmesh_cache/navmesh-1.bin.tmp-4-0", "half");
  write(dir + "/notes.tmp-draft", "not ours");
  EXPECT_EQ(DataFolderLock::claim(dir), DataFolderLock::Claim::Sole);
  EXPECT_FALSE(fs::exists(dir + "/SavedGame.json.tmp-99999-3"));
  EXPECT_FALSE(fs::exists(dir + "/prefs.json.tmp"));
  EXPECT_FALSE(fs::exists(dir + "/navmesh_cache/navmesh-1.bin.tmp-4-0"));
  EXPECT_TRUE(fs::exists(dir + "/notes.tmp-draft"));

  // Another running instance holds the folder: a child process claims it while we do.
  write(dir + "/prefs.json.tmp-12-0", "in flight");
  // The new temporary was written after the parent's sweep, so only the child's claim could remove
  // it.
  const pid_t child = ::fork();
  // The child reports through its exit status, and _exit ends it at once, without running the test
  // framework's remaining work or exit handlers a second time.
  if (child == 0) _exit(DataFolderLock::claim(dir) == DataFolderLock::Claim::Shared && fs::exists(dir + "/prefs.json.tmp-12-0") ? 0 : 1);
  int status = 0;
  ::waitpid(child, &status, 0);
  // WEXITSTATUS means something only when the child exited normally, hence the test of WIFEXITED
  // before it.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // Gives up the claim before TearDown removes the folder.
  DataFolderLock::release();
}

// Each round puts one bad entry among three good ones and opens the store twice: first to see the
// bad entry dropped with its reason and the others kept, then to see that the rewritten file loads
// without complaint.
TEST_F(OutsideInputTest, APreferenceEntryOutOfRangeIsDroppedAloneAndNeverWrittenAsNull) {
  struct Case {
    const char* entry;
    const char* why;
  };
  // The largest float is about 3.4e38, so -3.5e38 is just past it although a double holds it.
  // 4294967296 is 2 to the 32nd, which would wrap to 0 in 32 bits, and -2147483649 is one below
  // the smallest int. 18446744073709551615 is the largest unsigned 64-bit value and would turn
  // into -1 if read as signed.
  const Case cases[] = {
      {R"({"float": 1e300})", "beyond float range"},
      {R"({"float": -3.5e38})", "beyond float range"},
      {R"({"int": 4294967296})", "out of the 32-bit range"},
      {R"({"int": -2147483649})", "out of the 32-bit range"},
      {R"({"int": 18446744073709551615})", "out of the 32-bit range"},
      {R"({"int": 1.5})", "not a whole number"},
      {R"({"double": 1})", "unknown kind"},
  };
  for (const Case& c : cases) {
    write(dir + "/prefs.json", std::string(R"({"GDPR": {"int": 1}, "PurchaseCutter": {"int": 2}, "bad": )") + c.entry +
                                   R"(, "vol": {"float": 0.5}})");
    Log::clear();
    Prefs::open(dir);
    // Two wordings are accepted because the reasons read differently: an entry "is beyond float
    // range" but "has an unknown kind".
    EXPECT_TRUE(Log::contains("\"bad\" is " + std::string(c.why)) || Log::contains("\"bad\" has an " + std::string(c.why)))
        << c.entry;
    EXPECT_FALSE(Prefs::hasKey("bad")) << c.entry;
    EXPECT_EQ(Prefs::getInt("GDPR", 0), 1) << c.entry;
    EXPECT_EQ(Prefs::getInt("PurchaseCutter", 0), 2) << c.entry;
    EXPECT_FLOAT_EQ(Prefs::getFloat("vol"), 0.5f) << c.entry;
    // The store is rewritten clean at once and the next start finds nothing wrong.
    Prefs::flushIfDirty();
    // Cleared so that a line about damage can come only from the second open.
    Log::clear();
    Prefs::open(dir);
    EXPECT_FALSE(Log::contains("damaged")) << c.entry;
    EXPECT_EQ(Prefs::getInt("GDPR", 0), 1) << c.entry;
  }
  // A value that JSON cannot hold is refused when set, so the file never carries a null.
  Prefs::setFloat("vol", std::numeric_limits<float>::infinity());
  Prefs::setFloat("vol2", std::nanf(""));
  Prefs::save();
  // A refused set leaves the earlier value in place: "vol" keeps the 0.5 read from the last
  // round's file, while "vol2" never had a value and so has no key.
  EXPECT_FLOAT_EQ(Prefs::getFloat("vol"), 0.5f);
  EXPECT_FALSE(Prefs::hasKey("vol2"));
  // The JSON library writes a number that is not finite as null, so a null in the text would mean
  // that one had reached the store.
  EXPECT_EQ(text(dir + "/prefs.json").find("null"), std::string::npos);
}

// The preference store and the player's settings file alike.
TEST_F(OutsideInputTest, AStoreThatIsNoFileOrTooLargeIsSetAsideWithoutWaiting) {
  // Holds what differs between the two stores as functions, so that one loop can put both through
  // the same cases.
  struct Store {
    const char* file;
    const char* elsewhere;   // what a planted link points at
    std::string damaged;     // the start of the line that says so
    // True when the store holds nothing from the planted file. The linked files contain valid
    // values, lives 3 and a field of view of 80, so following the link would make this false.
    std::function<bool()> fresh;
    std::function<void()> change;
    std::function<void()> save;
  };
  const Store stores[] = {
      {"prefs.json", R"({"lives": {"int": 3}})", "preference store " + dir + "/prefs.json is damaged",
       [] { return !Prefs::hasKey("lives"); }, [] { Prefs::setInt("lives", 4); }, [] { Prefs::save(); }},
      {"settings.json", R"({"version": 1, "fieldOfView": 80})", "settings.json: ",
       [] { return PlayerSettings::current() == PlayerSettings{}; },
       [] {
         PlayerSettings p;
         p.fieldOfView = 85;
         PlayerSettings::set(p);
       },
       [] { PlayerSettings::save(); }},
  };
  struct Case {
    const char* what;
    std::function<void(const std::string&, const Store&)> make;
  };
  // The long string and the nested brackets are both valid JSON, so size and depth are the reasons
  // to refuse them. The string alone has 1048576 characters, and the JSON around it takes the file
  // over 1 MB.
  const Case cases[] = {
      {"FIFO", [](const std::string& p, const Store&) { ::mkfifo(p.c_str(), 0644); }},
      {"link", [this](const std::string& p, const Store& s) {
         write(dir + "/elsewhere.json", s.elsewhere);
         fs::create_symlink(dir + "/elsewhere.json", p);
       }},
      {"over 1 MB", [](const std::string& p, const Store&) { write(p, "{\"s\": {\"string\": \"" + std::string(1 << 20, 'x') + "\"}}"); }},
      {"deep", [](const std::string& p, const Store&) { write(p, std::string(5000, '[') + std::string(5000, ']')); }},
  };
  for (const Store& store : stores) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(store.file) + ", " + c.what);
      const std::string file = dir + "/" + store.file;
      std::error_code ec;
      // Removes the entry itself and does not follow a link, so elsewhere.json stays for the check
      // after the inner loop.
      fs::remove(file, ec);
      c.make(file, store);
      Log::clear();
      // The round before may have left fieldOfView at 85, and fresh() compares the current
      // settings with the defaults.
      PlayerSettings::set(PlayerSettings{});
      Prefs::open(dir);
      PlayerSettings::open(dir);
      EXPECT_TRUE(Log::contains(store.damaged));
      EXPECT_TRUE(fileExists(file + ".damaged")) << "set aside";
      EXPECT_TRUE(store.fresh());
      store.change();
      store.save();
      // Saving must put a regular file in place. Without symlink_status a link to a regular file
      // would pass here as well.
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file)));
    }
    EXPECT_EQ(text(dir + "/elsewhere.json"), store.elsewhere) << "nothing written through the link";
  }
  // Puts the process-wide settings back to the defaults after the last round set them to 85.
  PlayerSettings::set(PlayerSettings{});
}

TEST_F(OutsideInputTest, AWriteThatKeepsFailingIsLoggedOnceAMinute) {
  // A file where the data folder should be: every write fails, even for root.
  write(dir + "/blocked", "x");
  Prefs::open(dir + "/blocked");
  Log::clear();
  // Counts the matching lines in the whole log by adding the comparison's 0 or 1, so the second
  // total below includes the first report.
  auto errors = [] {
    int n = 0;
    for (const std::string& l : Log::lines()) n += l.find("[error] preferences not saved") != std::string::npos;
    return n;
  };
  // A new value each frame keeps the store in need of saving, so the failure recurs. At 60 frames
  // a second these are 10 seconds, well within the first minute.
  for (int i = 0; i < 600; ++i) {
    Prefs::setInt("frame", i);
    frames(1);
  }
  EXPECT_EQ(errors(), 1);
  // With the 600 frames before, this makes 3800, or about 63 seconds: past one minute since the
  // first report but far from two, so exactly one more line is due.
  for (int i = 0; i < 3200; ++i) {
    Prefs::setInt("frame", i);
    frames(1);
  }
  EXPECT_EQ(errors(), 2);   // 63 s of frames: once more, with the count of failures between
  EXPECT_TRUE(Log::contains("more failures since the last report"));
}

TEST_F(OutsideInputTest, SettingsThatAreNoFiniteNumbersFallBackWithOneLine) {
  struct Case {
    const char* value;
    float expected;
  };
  // Everything but the first value must give the fallback of 2.0. 1e39 is finite as a double but
  // beyond a float, and "3x" is refused whole instead of being read as 3.
  const Case cases[] = {{"0.75", 0.75f}, {"inf", 2.0f}, {"nan", 2.0f}, {"1e39", 2.0f}, {"", 2.0f}, {"3x", 2.0f}};
  for (const Case& c : cases) {
    Settings::set("test.value", c.value);
    EXPECT_FLOAT_EQ(Settings::getFloat("test.value", 2.0f), c.expected) << c.value;
  }
  // Too large even for 64 bits. The result must be the fallback of 7, neither clamped nor wrapped.
  Settings::set("test.count", "4294967296000000000000");
  EXPECT_EQ(Settings::getInt("test.count", 7), 7);
  Settings::set("test.count", "-12");
  EXPECT_EQ(Settings::getInt("test.count", 7), -12);
  EXPECT_TRUE(Log::contains("setting test.value=inf is not a finite number"));
  // Drops the two test settings so that later tests do not see them.
  Settings::clear();
}

// Scene and template files that the parser or the builder once threw on: each is one line in
// the log, and the game goes on (in the background loader too).
TEST_F(OutsideInputTest, SceneFilesThatOnceAbortedTheLoaderAreFaultsAndTheSceneStays) {
  fs::create_directories(dir + "/scenes");
  fs::create_directories(dir + "/prefabs");
  // The scene each round starts from. Seeing its name still active afterwards shows that a refused
  // load left the running scene alone.
  write(dir + "/scenes/Good.json", R"({"name": "Good", "objects": [{"name": "Keeper"}]})");
  // A template with a number as name, a layer of 2 to the 32nd and a child whose name is a list.
  // NameNotString brings it in through its "prefab" entry, so faults inside templates are covered
  // too.
  write(dir + "/prefabs/Odd.json", R"({"name": 42, "layer": 4294967296, "children": [{"name": ["x"]}]})");
  struct Case {
    const char* name;
    std::string text;
    bool loads;   // builds (with faults) rather than being refused whole
  };
  // The first three are refused whole: a number beyond a double, nesting that is too deep, and an
  // object without an "objects" list. The last two are sound JSON with unusable values. In Wide,
  // 3.5e38 and 1e39 fit a double but not a float.
  const Case cases[] = {
      {"Huge", R"({"objects": [{"name": "A", "position": [1e400, 0, 0]}]})", false},
      {"Deep", R"({"objects": [)" + std::string(5000, '[') + std::string(5000, ']') + "]}", false},
      {"NotAScene", R"({"name": "template only"})", false},
      {"NameNotString", R"({"objects": [{"name": 7, "children": [{"name": {"a": 1}}]}, {"name": null, "prefab": "Odd"}]})", true},
      {"Wide", R"({"objects": [{"name": "A", "position": [3.5e38, 1e39, 0], "layer": 4294967296}]})", true},
  };
  setenv("BELZORA_ASSETS", dir.c_str(), 1);
  Assets::clear();
  for (const Case& c : cases) write(dir + "/scenes/" + c.name + ".json", c.text);
  for (const Case& c : cases) {
    ASSERT_TRUE(SceneManager::loadSceneImmediate("Good"));
    Log::clear();
    // Sets the count back so that totalDataFaults below covers this load alone.
    resetDataFaults();
    EXPECT_EQ(SceneManager::loadSceneImmediate(c.name), c.loads) << c.name;
    EXPECT_TRUE(Log::contains("[error]")) << c.name;
    EXPECT_EQ(SceneManager::activeSceneName(), c.loads ? c.name : "Good") << c.name;
    if (c.loads) {
      EXPECT_GT(totalDataFaults(), 0) << c.name;
      World::get().visit([&](GameObject* o) {
        // Casting 1e39 to a float would give infinity, which then spreads through every transform
        // below it, so each object's world position is checked.
        const Vec3 p = o->transform().position();
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << c.name << ": " << o->path();
        EXPECT_EQ(o->layer, 0) << c.name << ": " << o->path();
        return true;
      });
    }
    // The same file read on the loading thread.
    SceneManager::loadSceneImmediate("Good");
    // Loads the same case through the asynchronous path, which must end in the same active scene
    // as the immediate load.
    AsyncOperation* op = SceneManager::loadSceneAsync(c.name);
    ASSERT_NE(op, nullptr);
    // The loading thread needs real time, not frames.
    for (int i = 0; i < 5000 && !op->isDone; ++i) {
      // The frame lets the main thread do its share and the sleep gives the loader real time, up
      // to 5000 rounds or at least 5 seconds.
      frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Must hold for refused files too, otherwise code that waits for the operation would wait for
    // good.
    EXPECT_TRUE(op->isDone) << c.name;
    EXPECT_EQ(SceneManager::activeSceneName(), c.loads ? c.name : "Good") << c.name;
  }
  // Names that reach outside the scenes folder, or none at all.
  for (const char* name : {"../prefabs/Odd", "", "/etc/passwd", ".hidden", "a\nb"}) {
    SceneManager::loadSceneImmediate("Good");
    Log::clear();
    EXPECT_FALSE(SceneManager::loadSceneImmediate(name)) << name;
    SceneManager::loadScene(name);
    // Gives a load put off by loadScene its chance to run before the active scene is checked.
    frames(1);
    EXPECT_EQ(SceneManager::activeSceneName(), "Good") << name;
    EXPECT_TRUE(Log::contains("cannot load scene")) << name;
  }
  // Drops what was read from this folder, which TearDown is about to delete.
  Assets::clear();
}
