/*
 * Reads, replaces and tidies files so that an interrupted write leaves the old file in place. New
 * text goes to a uniquely named temporary file, is flushed and then renamed over the target; the
 * same name pattern later identifies what a killed process left behind. The folder lock, kept in
 * one process-wide descriptor, guards that start-up sweep, which could otherwise delete a file
 * another instance is still writing. Repeated write failures are counted and logged at intervals
 * of game time.
 */
#include "platform/app/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/time.h"

namespace bz {

namespace fs = std::filesystem;

bool readFile(const std::string& path, std::string& out) { return readBounded(path, out) == ReadResult::Ok; }

namespace {

constexpr const char* kTmpMark = ".tmp-";

std::string parentOf(const std::string& path) {
  const fs::path p(path);
  return p.has_parent_path() ? p.parent_path().string() : std::string(".");
}

// A rename is only durable once the folder holding the name is flushed too.
void syncFolder(const std::string& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // Best effort: by now the rename has succeeded, so a folder that cannot be opened is not
  // reported.
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

std::string errnoText(const char* what, const std::string& path) { return std::string(what) + " " + path + ": " + std::strerror(errno); }

}  // namespace

bool writeFileAtomic(const std::string& path, const std::string& content, std::string* error) {
  // Atomic, so two threads writing at once get different names; with pid 812 the first write of
  // prefs.json uses "prefs.json.tmp-812-0".
  static std::atomic<unsigned> serial{0};
  std::string tmp;
  int fd = -1;
  // O_EXCL | O_NOFOLLOW: a file or link already at the name (planted, or left by a process that
  // had our pid before) is never written through; another name is tried instead.
  for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
    tmp = path + kTmpMark + std::to_string(::getpid()) + "-" + std::to_string(serial++);
    fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    // Only a name already taken is worth another try; a missing folder would fail the same way
    // each time.
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    if (error) *error = errnoText("cannot create", tmp);
    return false;
  }
  // Common exit once the temporary file exists. The message is built first, while errno still
  // holds the cause, and the target stays untouched.
  auto abandon = [&](const char* what) {
    if (error) *error = errnoText(what, tmp);
    if (fd >= 0) ::close(fd);
    ::unlink(tmp.c_str());
    return false;
  };
  size_t done = 0;
  while (done < content.size()) {
    // write may take only part of the text: if 4096 of 10000 bytes go out, the next round starts
    // at offset 4096.
    const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return abandon("cannot write");
    }
    done += size_t(n);
  }
  // Flushed before the rename, or a crash could leave the final name on a file whose contents
  // never reached the disk.
  if (::fsync(fd) != 0) return abandon("cannot flush");
  const int closed = ::close(fd);
  // The descriptor is gone even when close reports an error, so abandon must not close that number
  // again.
  fd = -1;
  if (closed != 0) return abandon("cannot flush");
  // rename replaces whatever is at `path` (a planted link included) without following it.
  if (std::rename(tmp.c_str(), path.c_str()) != 0) {
    if (error) *error = errnoText("cannot replace", path);
    ::unlink(tmp.c_str());
    return false;
  }
  syncFolder(parentOf(path));
  return true;
}

bool fileExists(const std::string& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

bool setFileAside(const std::string& path, std::string* newPath) {
  const std::string aside = path + ".damaged";
  std::error_code ec;
  // A failure here is ignored: the rename below resets ec and alone decides the result.
  fs::remove(aside, ec);
  fs::rename(path, aside, ec);
  if (ec) return false;
  syncFolder(parentOf(path));
  if (newPath) *newPath = aside;
  return true;
}

bool makeDirs(const std::string& dir) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  return fs::is_directory(dir, ec);
}

bool isTemporaryName(std::string_view name) {
  // Older versions of the game wrote every file through "<name>.tmp".
  if (name == "prefs.json.tmp" || name == "SavedGame.json.tmp") return true;
  // Both numbers must be there: "prefs.json.tmp-812-0" passes, while ".tmp-812-0", "a.tmp-812-"
  // and "a.tmp-8x-1" do not.
  const size_t mark = name.rfind(kTmpMark);
  if (mark == std::string_view::npos || mark == 0) return false;
  const std::string_view rest = name.substr(mark + std::strlen(kTmpMark));
  const size_t dash = rest.find('-');
  if (dash == std::string_view::npos || dash == 0 || dash + 1 == rest.size()) return false;
  for (size_t i = 0; i < rest.size(); ++i)
    if (i != dash && (rest[i] < '0' || rest[i] > '9')) return false;
  return true;
}

int removeStaleTemporaries(const std::string& dir) {
  int removed = 0;
  const auto sweep = [&](const fs::path& d) {
    std::vector<fs::path> subdirs;
    std::error_code ec;
    for (fs::directory_iterator it(d, ec), end; !ec && it != end; it.increment(ec)) {
      const fs::directory_entry& e = *it;
      std::error_code kindEc;
      // Asks for the link's own type, so a link to a folder is not entered.
      const fs::file_status st = e.symlink_status(kindEc);
      if (fs::is_directory(st)) {
        subdirs.push_back(e.path());
        continue;
      }
      if (!isTemporaryName(e.path().filename().string())) continue;
      // A temporary name holding anything but a file or a link was not made by us: left alone.
      if (!fs::is_regular_file(st) && !fs::is_symlink(st)) continue;
      if (::unlink(e.path().c_str()) == 0) ++removed;
    }
    return subdirs;
  };
  // The data folder and its own folders (the navigation cache), no deeper.
  for (const fs::path& sub : sweep(dir)) sweep(sub);
  return removed;
}

// ---- the data folder's lock --------------------------------------------------------------------
namespace {
int gLockFd = -1;
}

DataFolderLock::Claim DataFolderLock::claim(const std::string& dir) {
  // flock treats two opens of one file as rivals even within a process, so an earlier claim has to
  // go first.
  release();
  const std::string file = dir + "/.lock";
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    if (fd >= 0) ::close(fd);
    logWarning("data folder " + excerpt(dir, 200) + ": no lock file (" + excerpt(file, 200) +
               " cannot be used); stale temporary files are left in place");
    return Claim::Unlocked;
  }
  gLockFd = fd;
  // Getting the exclusive lock shows that no other instance holds even a shared one. Relaxing it
  // to shared afterwards still makes a later instance's exclusive attempt fail.
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
    if (const int n = removeStaleTemporaries(dir))
      log("data folder " + dir + ": removed " + std::to_string(n) + " temporary file" + (n == 1 ? "" : "s") +
          " left by an interrupted write");
    ::flock(fd, LOCK_SH);
    return Claim::Sole;
  }
  logWarning("data folder " + excerpt(dir, 200) +
             " is in use by another running instance of the game; both keep their own temporary files, and the "
             "last to save wins");
  // Shared, so that a later instance sees this one running too.
  ::flock(fd, LOCK_SH);
  return Claim::Shared;
}

void DataFolderLock::release() {
  if (gLockFd >= 0) ::close(gLockFd);
  gLockFd = -1;
}

// ---- write failures ----------------------------------------------------------------------------
void WriteFailureLog::failed(std::string_view why) {
  const double now = Time::unscaledTime();
  lastFailure_ = now;
  // With failures at 10, 30 and 75 s, the first is logged, the second only counted, and the third
  // logged with "1 more failure".
  if (failing_ && now - lastLogged_ < 60.0) {
    ++unlogged_;
    return;
  }
  std::string line = what_ + ": " + std::string(why);
  if (unlogged_ > 0) line += " (" + std::to_string(unlogged_) + " more failure" + (unlogged_ == 1 ? "" : "s") + " since the last report)";
  else if (!failing_) line += " (reported again at most once a minute while it keeps failing)";
  logError(line);
  failing_ = true;
  lastLogged_ = now;
  unlogged_ = 0;
}

void WriteFailureLog::succeeded() {
  if (failing_) log(what_ + ": writing works again");
  failing_ = false;
  unlogged_ = 0;
}

}  // namespace bz
