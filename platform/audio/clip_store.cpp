#include "platform/audio/clip_store.h"

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <mutex>
#include <thread>

#include "platform/app/app.h"
#include "platform/app/files.h"
#include "platform/audio/synth.h"
#include "platform/core/fnv.h"

#ifndef BELZORA_SYNTH_HASH
#error "the build defines BELZORA_SYNTH_HASH (the synthesiser's source hash) for this file"
#endif

namespace bz::ClipStore {

namespace {

constexpr uint32_t kMagic = 0x4c435a42;   // "BZCL"
constexpr uint32_t kVersion = 1;
constexpr size_t kHeaderBytes = 32;       // magic, version, key, rate, frames, checksum

// What a cached clip must have been made from: the synthesiser's source (hashed by the build),
// the compiler that built it, the clip's name and length.
uint64_t keyOf(const BuiltinClipInfo& c) {
  uint64_t h = kFnvStart;
  const std::string_view src = BELZORA_SYNTH_HASH, cc = __VERSION__;
  h = fnv(h, src.data(), src.size());
  h = fnv(h, cc.data(), cc.size());
  h = fnv(h, c.name.data(), c.name.size());
  const uint32_t v[3] = {kVersion, uint32_t(c.frames), 44100u};
  return fnv(h, v, sizeof v);
}

enum class State { Idle, Queued, Working, Ready };

struct Slot {
  State state = State::Idle;
  Samples pcm;
};

struct Store {
  std::mutex m;
  std::condition_variable changed;
  std::vector<Slot> slots;
  std::deque<int> queue;
  std::thread worker;
  bool stop = false;
  std::string dirOverride;
  std::string dir;            // the folder the worker uses, fixed when it starts a clip
  bool swept = false;         // stale temporary files cleared once per process
  Stats stats;
  Store() : slots(builtinClips().size()) {}
  // Joined here too, so a run that never shut the audio system down does not end in terminate.
  ~Store() {
    {
      std::lock_guard<std::mutex> l(m);
      stop = true;
    }
    changed.notify_all();
    if (worker.joinable()) worker.join();
  }
};

Store& store() {
  static Store s;
  return s;
}

std::string defaultDir() {
  if (const char* e = std::getenv("BELZORA_CLIP_CACHE"); e && *e) return e;
  return (std::filesystem::path(App::persistentDataPath()) / "clip_cache").string();
}

std::string fileFor(const std::string& dir, int index) {
  const BuiltinClipInfo& c = builtinClips()[size_t(index)];
  char hex[24];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(keyOf(c)));
  return (std::filesystem::path(dir) / ("clip-" + std::string(c.name) + "-" + hex + ".pcm")).string();
}

enum class Read { Missing, Good, Bad };

// Only a regular file of exactly the expected size, whose header names this clip and whose
// checksum holds, is taken. A link is not followed; a FIFO does not block.
Read readCached(const std::string& file, int index, std::vector<int16_t>& out) {
  const BuiltinClipInfo& c = builtinClips()[size_t(index)];
  const size_t payload = size_t(c.frames) * sizeof(int16_t);
  std::string bytes;
  ReadLimits limits;
  limits.maxBytes = kHeaderBytes + payload;
  limits.followLinks = false;
  const ReadResult r = readBounded(file, bytes, limits);
  if (r == ReadResult::Missing) return Read::Missing;
  if (r != ReadResult::Ok || bytes.size() != kHeaderBytes + payload) return Read::Bad;
  uint32_t magic, version, rate, frames;
  uint64_t key, sum;
  std::memcpy(&magic, bytes.data(), 4);
  std::memcpy(&version, bytes.data() + 4, 4);
  std::memcpy(&key, bytes.data() + 8, 8);
  std::memcpy(&rate, bytes.data() + 16, 4);
  std::memcpy(&frames, bytes.data() + 20, 4);
  std::memcpy(&sum, bytes.data() + 24, 8);
  const char* pcm = bytes.data() + kHeaderBytes;
  if (magic != kMagic || version != kVersion || key != keyOf(c) || rate != 44100 || frames != uint32_t(c.frames) ||
      fnv(kFnvStart, pcm, payload) != sum)
    return Read::Bad;
  out.resize(size_t(c.frames));
  std::memcpy(out.data(), pcm, payload);
  return Read::Good;
}

// Temporary files a killed run left behind (older than a minute: a live writer is quicker).
void sweepStale(const std::string& dir) {
  std::error_code ec;
  const auto now = std::filesystem::file_time_type::clock::now();
  for (auto it = std::filesystem::directory_iterator(dir, ec); !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.rfind("clip-", 0) != 0 || !isTemporaryName(name)) continue;
    std::error_code e2;
    if (!it->is_regular_file(e2) || it->is_symlink(e2)) continue;
    const auto age = now - it->last_write_time(e2);
    if (!e2 && age > std::chrono::minutes(1)) std::filesystem::remove(it->path(), e2);
  }
}

// Written whole through the atomic writer (an exclusive temporary name of this process, never
// through a link, flushed, renamed over the target). Older files of the same clip (made by an
// earlier synthesiser) are removed, so the cache holds at most one file per clip.
bool writeCached(const std::string& dir, const std::string& file, int index, const std::vector<int16_t>& pcm) {
  if (!makeDirs(dir)) return false;
  const BuiltinClipInfo& c = builtinClips()[size_t(index)];
  const size_t payload = pcm.size() * sizeof(int16_t);
  std::string bytes(kHeaderBytes, '\0');
  const uint32_t magic = kMagic, version = kVersion, rate = 44100, frames = uint32_t(pcm.size());
  const uint64_t key = keyOf(c), sum = fnv(kFnvStart, pcm.data(), payload);
  std::memcpy(bytes.data(), &magic, 4);
  std::memcpy(bytes.data() + 4, &version, 4);
  std::memcpy(bytes.data() + 8, &key, 8);
  std::memcpy(bytes.data() + 16, &rate, 4);
  std::memcpy(bytes.data() + 20, &frames, 4);
  std::memcpy(bytes.data() + 24, &sum, 8);
  bytes.append(reinterpret_cast<const char*>(pcm.data()), payload);
  if (!writeFileAtomic(file, bytes)) return false;
  std::error_code ec;
  const std::string prefix = "clip-" + std::string(c.name) + "-";
  const std::string keep = std::filesystem::path(file).filename().string();
  for (auto it = std::filesystem::directory_iterator(dir, ec); !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name == keep || name.rfind(prefix, 0) != 0 || name.size() != keep.size()) continue;
    std::error_code e2;
    std::filesystem::remove(it->path(), e2);
  }
  return true;
}

// Reads the clip back from disk or makes it (and keeps it on disk). Runs without the lock.
Samples produce(int index, const std::string& dir, bool sweep, Stats& delta) {
  if (sweep) sweepStale(dir);
  const std::string file = fileFor(dir, index);
  auto pcm = std::make_shared<std::vector<int16_t>>();
  const Read r = readCached(file, index, *pcm);
  if (r == Read::Good) {
    ++delta.fromCache;
    return pcm;
  }
  if (r == Read::Bad) ++delta.rejected;
  *pcm = synthesizeBuiltin(index);
  ++delta.made;
  if (writeCached(dir, file, index, *pcm)) ++delta.written;
  return pcm;
}

void merge(Stats& into, const Stats& d) {
  into.made += d.made;
  into.fromCache += d.fromCache;
  into.written += d.written;
  into.rejected += d.rejected;
}

bool valid(int index) { return index >= 0 && size_t(index) < store().slots.size(); }

// Under the lock: the folder to use, and whether this is the first clip of the run.
std::string takeDir(Store& s, bool& sweep) {
  if (s.dir.empty()) s.dir = s.dirOverride.empty() ? defaultDir() : s.dirOverride;
  sweep = !s.swept;
  s.swept = true;
  return s.dir;
}

void workerLoop() {
  Store& s = store();
  std::unique_lock<std::mutex> l(s.m);
  for (;;) {
    s.changed.wait(l, [&] { return s.stop || !s.queue.empty(); });
    if (s.stop) return;
    const int index = s.queue.front();
    s.queue.pop_front();
    Slot& slot = s.slots[size_t(index)];
    if (slot.state != State::Queued) continue;
    slot.state = State::Working;
    bool sweep = false;
    const std::string dir = takeDir(s, sweep);
    l.unlock();
    Stats delta;
    Samples pcm = produce(index, dir, sweep, delta);
    l.lock();
    merge(s.stats, delta);
    slot.pcm = std::move(pcm);
    slot.state = State::Ready;
    s.changed.notify_all();
  }
}

}  // namespace

void request(int index, bool urgent) {
  if (!valid(index)) return;
  Store& s = store();
  {
    std::lock_guard<std::mutex> l(s.m);
    Slot& slot = s.slots[size_t(index)];
    if (slot.state == State::Idle) {
      slot.state = State::Queued;
      if (urgent) s.queue.push_front(index);
      else s.queue.push_back(index);
    } else if (slot.state == State::Queued && urgent) {
      std::erase(s.queue, index);
      s.queue.push_front(index);
    } else {
      return;
    }
    if (!s.worker.joinable()) {
      s.stop = false;
      s.worker = std::thread(workerLoop);
    }
  }
  s.changed.notify_all();
}

Samples ready(int index) {
  if (!valid(index)) return nullptr;
  Store& s = store();
  std::lock_guard<std::mutex> l(s.m);
  const Slot& slot = s.slots[size_t(index)];
  return slot.state == State::Ready ? slot.pcm : nullptr;
}

Samples wait(int index) {
  if (!valid(index)) return nullptr;
  Store& s = store();
  std::unique_lock<std::mutex> l(s.m);
  Slot& slot = s.slots[size_t(index)];
  if (slot.state == State::Working) s.changed.wait(l, [&] { return slot.state != State::Working; });
  if (slot.state == State::Ready) return slot.pcm;
  if (slot.state == State::Queued) std::erase(s.queue, index);
  slot.state = State::Working;
  bool sweep = false;
  const std::string dir = takeDir(s, sweep);
  l.unlock();
  Stats delta;
  Samples pcm = produce(index, dir, sweep, delta);
  l.lock();
  merge(s.stats, delta);
  slot.pcm = pcm;
  slot.state = State::Ready;
  s.changed.notify_all();
  return pcm;
}

void release(int index) {
  if (!valid(index)) return;
  Store& s = store();
  std::lock_guard<std::mutex> l(s.m);
  Slot& slot = s.slots[size_t(index)];
  if (slot.state != State::Ready) return;
  slot.pcm.reset();
  slot.state = State::Idle;
}

void setCacheDirectory(const std::string& dir) {
  Store& s = store();
  std::lock_guard<std::mutex> l(s.m);
  s.dirOverride = dir;
  s.dir.clear();
  s.swept = false;
  // What was made stays good (the same synthesiser made it); only where it is kept changes.
}

std::string cacheDirectory() {
  Store& s = store();
  std::lock_guard<std::mutex> l(s.m);
  if (!s.dir.empty()) return s.dir;
  return s.dirOverride.empty() ? defaultDir() : s.dirOverride;
}

std::string cacheFile(int index) { return valid(index) ? fileFor(cacheDirectory(), index) : std::string(); }

Stats stats() {
  Store& s = store();
  std::lock_guard<std::mutex> l(s.m);
  return s.stats;
}

void resetStats() {
  Store& s = store();
  std::lock_guard<std::mutex> l(s.m);
  s.stats = Stats{};
}

void shutdown() {
  Store& s = store();
  {
    std::lock_guard<std::mutex> l(s.m);
    s.stop = true;
    // What was still waiting goes back to idle: a later run of the audio system asks again.
    for (int i : s.queue) s.slots[size_t(i)].state = State::Idle;
    s.queue.clear();
  }
  s.changed.notify_all();
  if (s.worker.joinable()) s.worker.join();
  std::lock_guard<std::mutex> l(s.m);
  s.stop = false;
}

}  // namespace bz::ClipStore
