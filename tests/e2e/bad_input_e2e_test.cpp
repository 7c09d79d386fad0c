// The game binary given wrong, huge or hostile values on its command line and in its scripts:
// one clear line and exit code 2, never a run that does not end or a silent default.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "run_belzora.h"

TEST(BadInputEndToEnd, WrongCommandLineValuesAreUsageErrors) {
  // A plain file used as a parent folder: no folder can be created beneath it, whatever the user's
  // rights.
  const std::string notADir = writeTemp("plain-file", "x");
  struct Case {
    std::vector<std::string> args;
    std::string says;
  };
  // The number rows include values that a plain conversion accepts: nan, inf and 1e300 all parse
  // as doubles, and "100x100junk" starts with a valid size. Each must be refused, not clamped or
  // cut short.
  const Case cases[] = {
      {{"--seconds", "nan"}, "--seconds needs a number of seconds"},
      {{"--seconds", "inf"}, "--seconds needs a number of seconds"},
      {{"--seconds", "1e300"}, "--seconds needs a number of seconds"},
      {{"--seconds", ""}, "--seconds needs a value"},
      {{"--seconds", "-1"}, "--seconds needs a number of seconds"},
      {{"--frames", "99999999999999999999"}, "--frames needs a whole number"},
      {{"--size", "100x100junk"}, "--size needs WxH"},
      {{"--size", "x100"}, "--size needs WxH"},
      {{"--size", "100x"}, "--size needs WxH"},
      {{"--scene", "../prefabs/Door"}, "--scene ../prefabs/Door: a scene name has no folder parts"},
      {{"--scene", ""}, "--scene needs a value"},
      {{"--scene", "NoSuchScene", "--headless", "--frames", "1"}, "cannot load scene \"NoSuchScene\""},
      {{"--data-dir", ""}, "--data-dir needs a value"},
      {{"--data-dir", notADir + "/sub"}, "is not a folder and cannot be made one"},
      {{"--seed", "-3"}, "--seed needs a whole number"},
      {{"--script", ""}, "--script needs a value"},
      {{"--dump", ""}, "--dump needs a value"},
  };
  for (const Case& c : cases) {
    RunResult r = runBelzora(c.args);
    const std::string what = c.args[0] + " " + c.args[1];
    // A row with more than two arguments has a well-formed command line and fails later, while
    // loading the scene, which gives exit code 1. A lone option with a bad value gives 2.
    EXPECT_EQ(r.exitCode, c.args.size() > 2 ? 1 : 2) << what << "\n" << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << what << "\n" << r.err;
  }
}

TEST(BadInputEndToEnd, HostileScriptsEndInOneShortLine) {
  const std::string data = tempDir("bad-script-data");
  struct Case {
    std::string script;
    int exitCode;
    std::string says;
  };
  // Exit code 2 means the script was refused when read, 1 that a step failed while running. The
  // first row opens 100001 brackets against a limit of 16; in the last, 1e39 is a valid double but
  // exceeds the largest float, about 3.4e38.
  const Case cases[] = {
      {"[" + std::string(100000, '[') + std::string(100000, ']') + "]", 2, "script is nested deeper than 16 levels"},
      {"[{\"tap\": \"" + std::string(200000, 'x') + "\"}]", 1, "step 0 (tap): no object \"xxx"},
      {R"([{"teleport": [1e39, 0, 0]}])", 2, "step 0 (teleport): \"teleport\" needs an object path or [x, y, z]"},
  };
  for (const Case& c : cases) {
    const std::string file = writeTemp("hostile.json", c.script);
    RunResult r = runBelzora({"--headless", "--scene", "Demo", "--data-dir", data, "--script", file});
    EXPECT_EQ(r.exitCode, c.exitCode) << c.says << "\n" << r.err.substr(0, 400);
    // Standard error may hold other output, so the message is cut out from its prefix to the end
    // of its line.
    const size_t at = r.err.find("belzora: ");
    ASSERT_NE(at, std::string::npos) << r.err.substr(0, 400);
    const std::string line = r.err.substr(at, r.err.find('\n', at) - at);
    EXPECT_NE(line.find(c.says), std::string::npos) << line;
    // The object name in the second row has 200000 characters, so the message must shorten it to
    // stay below 300.
    EXPECT_LT(line.size(), 300u) << line.substr(0, 300);
  }
  // A FIFO given as the script is refused at once instead of waiting for a writer.
  const std::string fifo = tempDir("fifo-dir") + "/script.json";
  // mkfifo() fails if the name already exists, for instance from an earlier run.
  std::filesystem::remove(fifo);
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  // Opening a FIFO for reading normally blocks until a writer appears, and none ever does here, so
  // the file type has to be checked first.
  RunResult r = runBelzora({"--headless", "--script", fifo});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("is not a regular file"), std::string::npos) << r.err;
}

TEST(BadInputEndToEnd, PlayerVerbsInTheFirstStepWaitForTheLevelToShowThePlayer) {
  // The script has no leading wait: its first step needs the player at once, and exit code 0 shows
  // that no step failed.
  const std::string script = writeTemp("first-step.json", R"([{"teleport": [0.5, 0.1, 0.5]}, {"joystick": [0, 1], "seconds": 0.2}])");
  RunResult r = runBelzora({"--headless", "--scene", "GamePlay", "--data-dir", tempDir("first-step-data"), "--script", script});
  EXPECT_EQ(r.exitCode, 0) << r.err.substr(r.err.size() > 2000 ? r.err.size() - 2000 : 0);
}

TEST(BadInputEndToEnd, ADumpNeverWritesThroughALinkAtItsTemporaryName) {
  const std::string dir = tempDir("dump-dir");
  const std::string outside = dir + "/outside.txt";
  std::filesystem::remove(outside);
  { std::ofstream(outside) << "keep"; }
  const std::string dump = dir + "/state.json";
  std::error_code ec;
  // create_symlink() throws if the name is taken, so a leftover is removed first; the error code
  // keeps this removal from throwing.
  std::filesystem::remove(dump + ".tmp", ec);
  // Opening this name for writing in the ordinary way would follow the link and overwrite "keep"
  // in the other file.
  std::filesystem::create_symlink(outside, dump + ".tmp");
  RunResult r = runBelzora({"--headless", "--scene", "Demo", "--frames", "2", "--data-dir", tempDir("dump-data"), "--dump", dump});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(slurp(outside), "keep");
  // Leaving the link's target alone is not enough: the dump must still arrive under its real name.
  EXPECT_NE(slurp(dump).find("\"scene\""), std::string::npos);
}

// The validator reads every template through the same loader as the game: a template it once
// aborted on (exit 134) is a fault line and exit code 1.
TEST(BadInputEndToEnd, TheValidatorReportsTemplatesThatOnceAbortedIt) {
  struct Case {
    const char* text;
    const char* says;
  };
  // 1e400 is beyond the range of a double, so the first row fails as a number; the second has
  // valid JSON with the wrong types for its names.
  const Case cases[] = {
      {R"({"name": "Bad", "children": [{"name": "A", "position": [1e400, 0, 0]}]})", "validate: template Bad cannot be read"},
      {R"({"name": 5, "children": [{"name": ["x"]}]})", "name: expected a string"},
  };
  for (const Case& c : cases) {
    const std::string assets = tempDir("validate-assets");
    // The recursive copy reports an error for files that already exist, so it needs an empty place
    // to go.
    std::filesystem::remove_all(assets);
    std::filesystem::copy(std::string(BELZORA_SOURCE_DIR) + "/assets", assets, std::filesystem::copy_options::recursive);
    // The stream is a temporary that closes at the end of the statement, so the template is
    // complete on disk before the binary starts.
    std::ofstream(assets + "/prefabs/Bad.json") << c.text;
    // The child process inherits this variable; it is removed right after the run so that later
    // tests find the normal assets.
    setenv("BELZORA_ASSETS", assets.c_str(), 1);
    RunResult r = runBelzora({"--validate", "--data-dir", tempDir("validate-data")});
    unsetenv("BELZORA_ASSETS");
    EXPECT_EQ(r.exitCode, 1) << c.text << "\n" << r.err.substr(0, 2000);
    EXPECT_NE((r.out + r.err).find(c.says), std::string::npos) << c.text << "\n" << r.out << r.err;
  }
}
