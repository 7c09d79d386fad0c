#pragma once
// JSON from outside the game (scene data, scripts, configuration): parsed without exceptions
// escaping, nesting bounded, numbers within double range.
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/core/untrusted.h"

namespace bz {

// False with a one-line reason (never the whole text) when `text` is not JSON this game takes;
// the reason reads on from a name: "<file> is not valid JSON: ...".
bool parseJsonText(std::string_view text, nlohmann::json& out, std::string& error, int maxDepth = kMaxJsonDepth);
// Reads and parses a file; `error` starts with the file's path.
bool readJsonFile(const std::string& path, nlohmann::json& out, std::string& error, const ReadLimits& limits = {});

// The string at `key` of an object, else `fallback` (missing, or not a string).
std::string stringOr(const nlohmann::json& j, const char* key, const std::string& fallback);

}  // namespace bz
