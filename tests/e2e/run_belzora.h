#pragma once
// Runs the built game binary with arguments (no shell) and collects what it printed.
#include <spawn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

struct RunResult {
  int exitCode = -1;
  std::string out, err;
};

inline std::string slurp(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline RunResult runBelzora(const std::vector<std::string>& args) {
  static int serial = 0;
  const std::string base = "/tmp/belzora-e2e-" + std::to_string(::getpid()) + "-" + std::to_string(++serial);
  const std::string outPath = base + ".out", errPath = base + ".err";
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&fa, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<char*> argv;
  std::string exe = BELZORA_EXE;
  argv.push_back(exe.data());
  std::vector<std::string> copy = args;
  for (auto& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  RunResult r;
  if (posix_spawn(&pid, exe.c_str(), &fa, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  posix_spawn_file_actions_destroy(&fa);
  r.out = slurp(outPath);
  r.err = slurp(errPath);
  std::remove(outPath.c_str());
  std::remove(errPath.c_str());
  return r;
}

// Every temporary file and folder the tests make, removed when the test program ends with every
// test passed; after a failure they stay for a look (a run's dumps are tens of megabytes, and
// a shared /tmp fills up within a day otherwise).
class TempPaths {
 public:
  static TempPaths& get() {
    static TempPaths paths;
    return paths;
  }
  std::string add(std::string p) {
    for (const std::string& known : paths_)
      if (known == p) return known;
    return paths_.emplace_back(std::move(p));
  }
  ~TempPaths() {
    const ::testing::UnitTest* t = ::testing::UnitTest::GetInstance();
    if (t && t->Failed()) {
      if (!paths_.empty()) std::fprintf(stderr, "e2e: temporary files kept after a failure: /tmp/belzora-e2e-%d-*\n", int(::getpid()));
      return;
    }
    std::error_code ec;
    for (const std::string& p : paths_) std::filesystem::remove_all(p, ec);
  }

 private:
  std::vector<std::string> paths_;
};

inline std::string writeTemp(const std::string& name, const std::string& text) {
  const std::string p = TempPaths::get().add("/tmp/belzora-e2e-" + std::to_string(::getpid()) + "-" + name);
  std::ofstream(p) << text;
  return p;
}

inline std::string tempDir(const std::string& name) {
  const std::string p = TempPaths::get().add("/tmp/belzora-e2e-" + std::to_string(::getpid()) + "-" + name);
  ::mkdir(p.c_str(), 0755);
  return p;
}
