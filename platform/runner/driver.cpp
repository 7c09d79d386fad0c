#include "platform/runner/driver.h"

#include <algorithm>

#include "platform/app/files.h"
#include "platform/core/world.h"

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

bool driverParseTarget(const Json& j, std::string& path, float xyz[3]) {
  if (j.is_string()) { path = j.get<std::string>(); return true; }
  if (j.is_array() && j.size() == 3 && j[0].is_number() && j[1].is_number() && j[2].is_number()) {
    path.clear();
    for (int i = 0; i < 3; ++i) xyz[i] = j[size_t(i)].get<float>();
    return true;
  }
  return false;
}

// ---- script ----------------------------------------------------------------------------------------
bool Driver::load(const std::string& file, std::string& error) {
  std::string text;
  if (!readFile(file, text)) {
    error = "cannot read script " + file;
    return false;
  }
  return loadText(text, error);
}

bool Driver::loadText(const std::string& text, std::string& error) {
  Json doc = Json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    error = "script is not valid JSON";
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
      std::string shown = s.is_object() && !s.empty() ? s.begin().key() : s.dump();
      error = "step " + std::to_string(i) + " (" + shown + "): unknown verb";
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
