// The command line: any arguments give options or one usage error, never a crash.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "fuzz_common.h"
#include "platform/runner/command_line.h"

namespace {
int gStderr = -1, gNull = -1;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::quietLog();
  gStderr = ::dup(2);
  gNull = ::open("/dev/null", O_WRONLY);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Arguments are the input split at NUL bytes.
  std::vector<std::string> args = {"belzora"};
  std::string cur;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      args.push_back(cur);
      cur.clear();
    } else {
      cur += char(data[i]);
    }
  }
  args.push_back(cur);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  bz::Options o;
  // Usage errors print the usage: kept off the fuzzer's own output, which shares stderr.
  std::fflush(stderr);
  ::dup2(gNull, 2);
  const int rc = bz::parseCommandLine(int(args.size()), argv.data(), o);
  std::fflush(stderr);
  ::dup2(gStderr, 2);
  if (rc != 0 && rc != 2) fuzzing::broken("a usage error that is not exit code 2");
  if (rc == 0 && o.seconds >= 0 && !(o.seconds <= 1e7)) fuzzing::broken("--seconds accepted without bound");
  bz::Settings::clear();
  bz::App::setReachabilityOverride(-1);
  return 0;
}
