#pragma once
// The headless driver: runs a JSON script of steps, one verb each, between frames.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace bz {

class GameObject;

enum class StepStatus { Running, Done, Failed };

// One running step. tick() is called once before every frame until it is Done or Failed;
// on failure it fills `why`.
class DriverStep {
 public:
  virtual ~DriverStep() = default;
  virtual StepStatus tick(std::string& why) = 0;
};

// Builds a step from its JSON object; returns nullptr and fills `error` when the step's
// arguments are malformed (a usage error, found before the run starts).
using DriverVerbFactory = std::function<std::unique_ptr<DriverStep>(const nlohmann::json& step, std::string& error)>;
using DriverVerbTable = std::map<std::string, DriverVerbFactory>;

// The verbs, by family: waiting, the UI and keys, calls and dumps (verbs.cpp); moving the
// player over the navigation mesh (player_verbs.cpp).
void addStepVerbs(DriverVerbTable& table);
void addPlayerVerbs(DriverVerbTable& table);

// Parses a script (a JSON array of one-verb objects). False with a message on usage errors.
class Driver {
 public:
  bool load(const std::string& file, std::string& error);
  bool loadText(const std::string& text, std::string& error);
  // Called before each frame. Returns false once the script has ended (or failed).
  bool tick();
  bool failed() const { return failed_; }
  const std::string& failure() const { return failure_; }
  bool finished() const { return index_ >= steps_.size(); }

 private:
  bool parse(const nlohmann::json& doc, std::string& error);
  struct Entry { std::string verb; nlohmann::json json; };
  std::vector<Entry> steps_;
  std::unique_ptr<DriverStep> current_;
  size_t index_ = 0;
  bool failed_ = false;
  std::string failure_;
};

// Helpers for verbs.
GameObject* driverFindObject(const nlohmann::json& pathOrNull);
// Positions in a script lie within this distance of the origin: the house is a few tens of
// metres, and a float far beyond it has no precision left for physics.
constexpr double kDriverMaxCoordinate = 1e5;
constexpr size_t kMaxScriptBytes = size_t(16) << 20;
// A finite number no larger than `limit` in magnitude; false for anything else.
bool driverNumber(const nlohmann::json& j, double limit, double& out);
// Parses "PATH" or [x, y, z] (each within kDriverMaxCoordinate); false if neither.
bool driverParseTarget(const nlohmann::json& j, std::string& path, float xyz[3]);

}  // namespace bz
