#pragma once

namespace bz {

// --validate: loads every scene of the build list and instances every template once, and
// prints the faults found in their data. Returns the exit code: 0 clean, 1 any fault.
int runValidation();

}  // namespace bz
