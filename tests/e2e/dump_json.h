#pragma once
// Reading a run's state dump (the driver's JSON) in end-to-end tests.
#include <string>

#include <nlohmann/json.hpp>

namespace dump {

using Json = nlohmann::json;

// The dumped object at `path`, or nullptr.
inline const Json* object(const Json& d, const std::string& path) {
  for (const Json& o : d["objects"])
    if (o["path"] == path) return &o;
  return nullptr;
}
inline bool active(const Json& d, const std::string& path) {
  const Json* o = object(d, path);
  return o && (*o)["active"].get<bool>();
}
// The dumped UI control at `path` (an empty object when there is none).
inline const Json& control(const Json& d, const std::string& path) {
  static const Json none = Json::object();
  for (const Json& c : d["ui"])
    if (c["path"] == path) return c;
  return none;
}
inline bool logHas(const Json& d, const std::string& needle) {
  for (const Json& l : d["log"])
    if (l.get<std::string>().find(needle) != std::string::npos) return true;
  return false;
}

}  // namespace dump
