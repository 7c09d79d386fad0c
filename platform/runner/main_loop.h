#pragma once

namespace bz {

// The whole program: command line, start-up, the frame loop, the driver, shut-down.
// Returns the process exit code (0 ok, 1 a failed step or validation fault, 2 usage error).
int runMain(int argc, char** argv);

}  // namespace bz
