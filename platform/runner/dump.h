#pragma once
// The state dump: one JSON object of the scene, every object and UI control, the preference
// store, the log and the sections the game registers (ARCHITECTURE.md, "The headless driver").
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace bz {

nlohmann::json buildDump();
// Writes the dump to a file (whole, through a temporary file) or to stdout for "-".
bool writeDump(const std::string& target, std::string* error = nullptr);

}  // namespace bz
