#include "platform/data/json_read.h"

namespace bz {

bool parseJsonText(std::string_view text, nlohmann::json& out, std::string& error, int maxDepth) {
  if (!jsonDepthWithin(text, maxDepth)) {
    error = "is nested deeper than " + std::to_string(maxDepth) + " levels";
    return false;
  }
  try {
    out = nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& e) {
    // Parse errors and numbers beyond double range (out_of_range) alike; the library's text
    // quotes the last token read, which outside input can make as long as it likes.
    error = "is not valid JSON: " + excerpt(e.what(), 160);
    return false;
  }
  return true;
}

bool readJsonFile(const std::string& path, nlohmann::json& out, std::string& error, const ReadLimits& limits) {
  std::string text, why;
  if (readBounded(path, text, limits, &why) != ReadResult::Ok) {
    error = excerpt(path, 200) + " " + why;
    return false;
  }
  if (!parseJsonText(text, out, why)) {
    error = excerpt(path, 200) + " " + why;
    return false;
  }
  return true;
}

std::string stringOr(const nlohmann::json& j, const char* key, const std::string& fallback) {
  if (!j.is_object()) return fallback;
  auto it = j.find(key);
  return it != j.end() && it->is_string() ? it->get<std::string>() : fallback;
}

}  // namespace bz
