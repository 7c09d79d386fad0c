#pragma once
// The samples of the built-in clips, made only when a sound device will play them. Making one
// takes up to a few hundred milliseconds, so it happens on a worker thread, and each clip made is
// kept on disk (<data folder>/clip_cache, BELZORA_CLIP_CACHE overrides) under a hash of the
// synthesiser's own source: the next start reads it back in a fraction of a millisecond. Once the
// device holds a clip, the CPU copy is let go.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace bz::ClipStore {

using Samples = std::shared_ptr<const std::vector<int16_t>>;

// Asks the worker for built-in clip `index`; `urgent` puts it first (a source is waiting).
void request(int index, bool urgent = false);
// The samples if they are made, else null (never blocks).
Samples ready(int index);
// The samples, made or read on this thread now unless the worker already has them in hand.
Samples wait(int index);
// Forgets the CPU copy; a later ask reads the disk cache again.
void release(int index);

void setCacheDirectory(const std::string& dir);   // empty: back to the default
std::string cacheDirectory();
// The file clip `index` is kept in.
std::string cacheFile(int index);

struct Stats {
  int made = 0;        // synthesised
  int fromCache = 0;   // read back from disk
  int written = 0;     // cache files written
  int rejected = 0;    // cache files found damaged, foreign or of the wrong size
};
Stats stats();
void resetStats();

// Waits for the worker to finish what it is doing and stops it (the audio system's shutdown).
void shutdown();

}  // namespace bz::ClipStore
