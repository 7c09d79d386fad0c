// Crash consistency of the two files the game keeps: a child process saves the progress file and
// the preference store in a loop and is killed with SIGKILL at a random moment; the next start
// must find each file whole (the last version saved or the one being saved), verify it without a
// reset, and trip over no temporary file. BELZORA_KILLS sets how many kills (default 300);
// BELZORA_KILL_SEED the seed of the moments.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <set>
#include <thread>

#include <nlohmann/json.hpp>

#include "platform/app/app.h"
#include "platform/app/files.h"
#include "platform/app/prefs.h"
#include "platform/core/log.h"
#include "state/SaveData.h"
#include "state/SaveLoad.h"

using namespace bz;
namespace fs = std::filesystem;

namespace {

long envNumber(const char* name, long def) {
  const char* v = std::getenv(name);
  return v && *v ? std::strtol(v, nullptr, 10) : def;
}

// What one child said before it died: each value it began to save, and each it finished saving
// (both files), in order.
struct Heard {
  std::vector<long> begun, done;
};

// A value as the files hold it (the level and the counter are 32-bit).
long stored(long n) { return n % 2000000000; }

// The child: saves value after value, telling the parent on a pipe before and after each save.
[[noreturn]] void saveForever(const std::string& dir, long first, long step, int out) {
  Log::setEcho(false);
  App::setPersistentDataPath(dir);   // the start's clean-up is under fire too
  Prefs::open(dir);
  SaveData::Instance = std::make_unique<SaveData>();
  SaveLoad::LoadProgress();
  for (long n = first;; n += step) {
    char line[32];
    int len = std::snprintf(line, sizeof line, "b%ld\n", n);
    (void)!::write(out, line, size_t(len));
    SaveData::Instance->Level = int32_t(stored(n));
    SaveData::Instance->HealthIncreaseAd = float(n % 1000) / 1000.0f;
    SaveLoad::SaveProgress();
    Prefs::setInt("counter", int(stored(n)));
    Prefs::setString("note", "save " + std::to_string(n));
    Prefs::save();
    len = std::snprintf(line, sizeof line, "d%ld\n", n);
    (void)!::write(out, line, size_t(len));
  }
}

struct Child {
  pid_t pid = -1;
  int pipe = -1;
};

Child spawn(const std::string& dir, long first, long step) {
  int fds[2];
  if (::pipe(fds) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    saveForever(dir, first, step, fds[1]);
  }
  ::close(fds[1]);
  return {pid, fds[0]};
}

Heard killAndHear(const Child& c) {
  ::kill(c.pid, SIGKILL);
  int status = 0;
  ::waitpid(c.pid, &status, 0);
  Heard h;
  std::string text;
  char buf[4096];
  for (ssize_t n; (n = ::read(c.pipe, buf, sizeof buf)) > 0;) text.append(buf, size_t(n));
  ::close(c.pipe);
  size_t at = 0;
  for (size_t nl; (nl = text.find('\n', at)) != std::string::npos; at = nl + 1) {
    const long v = std::strtol(text.c_str() + at + 1, nullptr, 10);
    (text[at] == 'b' ? h.begun : h.done).push_back(v);
  }
  return h;
}

class SaveKillTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::setEcho(false);
    char tmpl[] = "/tmp/belzora-kill-XXXXXX";
    dir = mkdtemp(tmpl);
    seed = uint32_t(envNumber("BELZORA_KILL_SEED", long(std::random_device{}())));
    rng.seed(seed);
    std::printf("kill moments seeded with BELZORA_KILL_SEED=%u\n", seed);
  }
  void TearDown() override {
    DataFolderLock::release();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  // A random moment: now and then during the start, mostly within the first few saves (a save
  // is two flushed writes and two flushed renames, some milliseconds on a disk).
  std::chrono::microseconds moment() {
    const int spread = std::uniform_int_distribution<int>(0, 9)(rng) == 0 ? 500 : saveMicros * 4;
    return std::chrono::microseconds(std::uniform_int_distribution<int>(0, spread)(rng));
  }
  // How long one round of saves takes here, from a child left to save for a while.
  void measureSaves() {
    const Child c = spawn(dir, 1, 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const Heard h = killAndHear(c);
    saveMicros = std::clamp(int(300000 / std::max<size_t>(1, h.done.size())), 50, 50000);
    std::printf("one round of saves takes about %d us here\n", saveMicros);
  }
  int saveMicros = 1000;

  // The next start, as the game makes it: it must remove any temporary file, find both files
  // whole and verified, and say nothing of damage or a reset. Returns the values found.
  std::pair<long, long> nextStart(const std::string& when) {
    Log::clear();
    App::setPersistentDataPath(dir);   // claims the folder and removes what a kill left
    EXPECT_FALSE(Log::contains("in use by another running instance")) << when << ": the folder was not claimed alone";
    for (const auto& e : fs::recursive_directory_iterator(dir))
      EXPECT_FALSE(isTemporaryName(e.path().filename().string())) << when << ": " << e.path() << " is left";
    Prefs::open(dir);
    SaveData::Instance = std::make_unique<SaveData>();
    SaveLoad::LoadProgress();
    for (const std::string& l : Log::lines()) {
      EXPECT_EQ(l.find("Resetting your progress"), std::string::npos) << when << ": " << l;
      EXPECT_EQ(l.find("damaged"), std::string::npos) << when << ": " << l;
      EXPECT_EQ(l.find("[error]"), std::string::npos) << when << ": " << l;
    }
    EXPECT_FALSE(fs::exists(dir + "/SavedGame.json.damaged")) << when;
    EXPECT_FALSE(fs::exists(dir + "/prefs.json.damaged")) << when;
    // Both are complete JSON texts (the load above already checked the digest).
    for (const char* f : {"/SavedGame.json", "/prefs.json"}) {
      std::string text;
      if (!readFile(dir + f, text)) continue;   // not written yet: killed before the first save
      EXPECT_FALSE(nlohmann::json::parse(text, nullptr, false).is_discarded()) << when << ": " << f;
    }
    DataFolderLock::release();
    return {SaveData::Instance->Level, Prefs::getInt("counter", 0)};
  }

  std::string dir;
  uint32_t seed = 0;
  std::mt19937 rng;
};

// What a file may hold after a kill: the last value the child finished saving (or, when it
// finished none, what was there before), or the one it had begun to save.
bool oneOf(long found, long before, const Heard& h) {
  const long last = h.done.empty() ? before : stored(h.done.back());
  const long begun = h.begun.empty() ? before : stored(h.begun.back());
  return found == last || found == begun;
}

}  // namespace

TEST_F(SaveKillTest, EveryKillLeavesTheLastSavedOrTheNewCompleteFiles) {
  const long kills = envNumber("BELZORA_KILLS", 300);
  measureSaves();
  long progress = 1, counter = 0, finished = 0;
  std::tie(progress, counter) = nextStart("before the first kill");
  long next = progress + 1;
  for (long k = 0; k < kills && !HasFailure(); ++k) {
    const Child c = spawn(dir, next, 1);
    ASSERT_GT(c.pid, 0);
    std::this_thread::sleep_for(moment());
    const Heard h = killAndHear(c);
    finished += long(h.done.size());
    const std::string when = "kill " + std::to_string(k) + " (seed " + std::to_string(seed) + ")";
    const auto [p, q] = nextStart(when);
    EXPECT_TRUE(oneOf(p, progress, h)) << when << ": progress holds " << p << ", held " << progress << ", began " << (h.begun.empty() ? -1 : h.begun.back()) << ", saved " << (h.done.empty() ? -1 : h.done.back());
    EXPECT_TRUE(oneOf(q, counter, h)) << when << ": preferences hold " << q;
    progress = p;
    counter = q;
    next = (h.begun.empty() ? next : h.begun.back()) + 1;
  }
  // The moments, scaled to the measured length of a save, reach past the first save.
  EXPECT_GT(finished, 0);
  std::printf("%ld kills, %ld saves finished between them\n", kills, finished);
}

TEST_F(SaveKillTest, TwoInstancesOnOneFolderLeaveOneOfTheirCompleteFiles) {
  const long rounds = std::max(1L, envNumber("BELZORA_KILLS", 300) / 3);
  measureSaves();
  long progress = 1, counter = 0;
  std::tie(progress, counter) = nextStart("before the first kill");
  for (long r = 0; r < rounds && !HasFailure(); ++r) {
    // Values of the two never meet: one counts odd numbers, the other even ones; a round saves
    // far fewer than 100000 values, and 20000 rounds stay below the 32-bit wrap.
    const long base = 1 + r * 100000;
    const Child a = spawn(dir, base, 2);
    const Child b = spawn(dir, base + 1, 2);
    ASSERT_GT(a.pid, 0);
    ASSERT_GT(b.pid, 0);
    std::this_thread::sleep_for(moment());
    const Heard ha = killAndHear(a);
    std::this_thread::sleep_for(moment() / 4);
    const Heard hb = killAndHear(b);
    const std::string when = "round " + std::to_string(r) + " (seed " + std::to_string(seed) + ")";
    const auto [p, q] = nextStart(when);
    // Last writer wins: each file holds a value one of them saved or was saving, or the old one.
    std::set<long> possible = {progress, counter};
    for (const Heard* h : {&ha, &hb})
      for (long v : h->begun) possible.insert(stored(v));
    EXPECT_TRUE(possible.count(p)) << when << ": progress holds " << p;
    EXPECT_TRUE(possible.count(q)) << when << ": preferences hold " << q;
    progress = p;
    counter = q;
  }
}
