#include "platform/runner/driver.h"

#include <algorithm>
#include <cmath>

#include "platform/core/untrusted.h"
#include "platform/core/world.h"
#include "platform/data/json_read.h"

namespace bz {

using Json = nlohmann::json;

namespace {
// Every verb, gathered once on first use: no static registration, so no order to depend on.
const DriverVerbTable& verbs() {
  static const DriverVerbTable table = [] {
    DriverVerbTable t;
    addStepVerbs(t);
    addPlayerVerbs(t);
    return t;
  }();
  return table;
}
}  // namespace

GameObject* driverFindObject(const Json& j) {
  if (!j.is_string()) return nullptr;
  return World::get().findByPath(j.get<std::string>());
}

bool driverNumber(const Json& j, double limit, double& out) {
  if (!j.is_number()) return false;
  out = j.get<double>();
  return std::isfinite(out) && std::fabs(out) <= limit;
}

bool driverParseTarget(const Json& j, std::string& path, float xyz[3]) {
  if (j.is_string()) { path = j.get<std::string>(); return true; }
  if (j.is_array() && j.size() == 3) {
    double v[3];
    for (int i = 0; i < 3; ++i)
      if (!driverNumber(j[size_t(i)], kDriverMaxCoordinate, v[i])) return false;
    path.clear();
    for (int i = 0; i < 3; ++i) xyz[i] = float(v[i]);
    return true;
  }
  return false;
}

// ---- script ----------------------------------------------------------------------------------------
bool Driver::load(const std::string& file, std::string& error) {
  std::string text, why;
  if (readBounded(file, text, ReadLimits{kMaxScriptBytes}, &why) != ReadResult::Ok) {
    error = "cannot read script " + excerpt(file, 200) + ": it " + why;
    return false;
  }
  return loadText(text, error);
}

bool Driver::loadText(const std::string& text, std::string& error) {
  Json doc;
  std::string why;
  // A step is a verb and a few arguments: nothing in a script nests deeper than this.
  if (!parseJsonText(text, doc, why, 16)) {
    error = "script " + why;
    return false;
  }
  return parse(doc, error);
}

bool Driver::parse(const Json& doc, std::string& error) {
  if (!doc.is_array()) {
    error = "a script is a JSON array of steps";
    return false;
  }
  steps_.clear();
  for (size_t i = 0; i < doc.size(); ++i) {
    const Json& s = doc[i];
    std::string verb;
    if (s.is_object()) {
      // "frames" is also the length of a look, so it names the verb only when alone.
      std::vector<std::string> found;
      for (auto it = s.begin(); it != s.end(); ++it)
        if (verbs().count(it.key())) found.push_back(it.key());
      if (found.size() > 1) found.erase(std::remove(found.begin(), found.end(), "frames"), found.end());
      if (found.size() > 1) {
        error = "step " + std::to_string(i) + " (" + found[0] + "): more than one verb in one step";
        return false;
      }
      if (!found.empty()) verb = found[0];
    }
    if (verb.empty()) {
      // Only the start of a step is echoed: error lines stay one short line.
      const std::string shown = s.is_object() && !s.empty() ? s.begin().key() : s.dump(-1, ' ', false, Json::error_handler_t::replace);
      error = "step " + std::to_string(i) + " (" + excerpt(shown, 60) + "): unknown verb";
      return false;
    }
    // Check the arguments now, so that a bad script fails before it runs.
    std::string why;
    if (!verbs().at(verb)(s, why)) {
      error = "step " + std::to_string(i) + " (" + verb + "): " + why;
      return false;
    }
    steps_.push_back({verb, s});
  }
  return true;
}

bool Driver::tick() {
  while (!failed_ && index_ < steps_.size()) {
    if (!current_) {
      std::string why;
      current_ = verbs().at(steps_[index_].verb)(steps_[index_].json, why);
      if (!current_) {
        failed_ = true;
        failure_ = "step " + std::to_string(index_) + " (" + steps_[index_].verb + "): " + why;
        return false;
      }
    }
    std::string why;
    StepStatus st = current_->tick(why);
    if (st == StepStatus::Running) return true;
    if (st == StepStatus::Failed) {
      failed_ = true;
      failure_ = "step " + std::to_string(index_) + " (" + steps_[index_].verb + "): " + why;
      current_.reset();
      return false;
    }
    current_.reset();
    ++index_;
  }
  return !failed_ && index_ < steps_.size();
}

}  // namespace bz
