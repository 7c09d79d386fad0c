#pragma once
// The command line of the belzora executable (ARCHITECTURE.md, "The headless driver").
#include <cstdint>
#include <string>

namespace bz {

// What the command line asks for. --network and --set take effect while parsing (they set
// the app's reachability override and named settings).
struct Options {
  bool headless = false;
  std::string scene;
  std::string dataDir;
  bool seedGiven = false;
  uint64_t seed = 1;
  long long frames = -1;
  double seconds = -1;
  std::string script;
  std::string dump;
  std::string screenshot;
  int width = 1280, height = 720;
  bool validate = false;
  bool help = false;
};

// Fills `o`; 0 when the command line is good, else the usage error's exit code (2), printed.
int parseCommandLine(int argc, char** argv, Options& o);
// Prints "belzora: MSG" and the usage to stderr; returns 2, the exit code of usage errors.
int usageError(const std::string& msg);
void printUsage();

}  // namespace bz
