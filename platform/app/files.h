#pragma once
#include <string>
#include <string_view>

#include "platform/core/untrusted.h"

namespace bz {

// Whole-file text I/O. readFile reads regular files only (never blocking on a FIFO), at most
// 64 MB; use readBounded for a tighter limit or to refuse links.
bool readFile(const std::string& path, std::string& out);

// Writes a whole file so that a crash leaves either the old or the new complete version: the
// text goes to a temporary file of this process ("<path>.tmp-<pid>-<n>", created exclusively,
// never through a link), is flushed, renamed over the target, and the folder is flushed.
bool writeFileAtomic(const std::string& path, const std::string& content, std::string* error = nullptr);
bool fileExists(const std::string& path);
// Moves a damaged file aside ("<path>.damaged", replacing an older one); false if it cannot.
bool setFileAside(const std::string& path, std::string* newPath = nullptr);
bool makeDirs(const std::string& dir);

// True for the names writeFileAtomic gives its temporary files (and the fixed ".tmp" of older
// versions of the game).
bool isTemporaryName(std::string_view fileName);
// Removes the temporary files a killed process left in `dir` and its subfolders; returns how
// many. Only safe while no other process writes there (see DataFolderLock).
int removeStaleTemporaries(const std::string& dir);

// One running game per data folder does the start-up cleaning: the first instance to start
// holds the folder's lock file exclusively while it removes stale temporary files, then keeps
// it shared for as long as it runs. A second instance on the same folder says so in one line
// and leaves the temporary files alone (its own writes never collide: their names are unique).
class DataFolderLock {
 public:
  enum class Claim { Sole, Shared, Unlocked };
  static Claim claim(const std::string& dir);
  static void release();
};

// A write that keeps failing (read-only folder, full disk) is logged once, then at most once a
// minute of game time with the number of failures in between; a success closes the episode.
class WriteFailureLog {
 public:
  // Lines read "<what>: <why>", e.g. "preferences not saved: cannot create ...".
  explicit WriteFailureLog(std::string what) : what_(std::move(what)) {}
  void failed(std::string_view why);
  void succeeded();
  bool failing() const { return failing_; }
  // Game time of the last failure, for pacing retries.
  double lastFailure() const { return lastFailure_; }

 private:
  std::string what_;
  bool failing_ = false;
  double lastLogged_ = 0, lastFailure_ = 0;
  int unlogged_ = 0;
};

}  // namespace bz
