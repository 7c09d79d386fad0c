// Driver verbs that move the player: walk_to over the navigation mesh, look_at, teleport, joystick.
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/game_object.h"
#include "platform/core/untrusted.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/nav/nav_mesh.h"
#include "platform/physics/character_controller.h"
#include "platform/runner/driver.h"

namespace bz {
namespace {

using Json = nlohmann::json;

std::string vecText(const Vec3& v) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", v.x, v.y, v.z);
  return buf;
}

CharacterController* findPlayer() {
  for (GameObject* o : World::get().findAllWithTag("Player"))
    if (auto* cc = o->getComponent<CharacterController>(); cc && cc->isActiveAndEnabled()) return cc;
  return nullptr;
}

const char* kNoPlayer = "no active object tagged \"Player\" with a CharacterController";

// The player is often shown by a level's set-up in its Start, which runs in the first frame:
// a player verb given as the first step waits for that frame instead of failing.
bool beforeFirstFrame() { return Time::frameCount() == 0; }

void setWalkAxes(float h, float v) {
  Input::setAxis("Horizontal", Input::Source::Driver, h);
  Input::setAxis("Vertical", Input::Source::Driver, v);
}

// A target given as a path is read when the step starts (the object may move before then).
struct Target {
  std::string path;
  Vec3 xyz{0, 0, 0};
  bool resolve(Vec3& out, std::string& why) const {
    if (path.empty()) { out = xyz; return true; }
    GameObject* o = World::get().findByPath(path);
    if (!o) { why = "no object at \"" + excerpt(path) + "\""; return false; }
    out = o->transform().position();
    return true;
  }
};

bool parseTarget(const Json& s, const char* verb, Target& t, std::string& error) {
  float xyz[3];
  if (!driverParseTarget(s[verb], t.path, xyz)) {
    error = std::string("\"") + verb + "\" needs an object path or [x, y, z], each within 100000";
    return false;
  }
  if (t.path.empty()) t.xyz = Vec3(xyz[0], xyz[1], xyz[2]);
  return true;
}

class JoystickStep : public DriverStep {
 public:
  JoystickStep(Vec2 axes, double seconds) : axes_(axes), seconds_(seconds) {}
  ~JoystickStep() override { setWalkAxes(0, 0); }
  StepStatus tick(std::string&) override {
    if (beforeFirstFrame()) return StepStatus::Running;
    if (!started_) { started_ = true; start_ = Time::unscaledTime(); }
    if (Time::unscaledTime() - start_ >= seconds_ - 1e-6) {
      setWalkAxes(0, 0);
      return StepStatus::Done;
    }
    setWalkAxes(axes_.x, axes_.y);
    return StepStatus::Running;
  }
 private:
  Vec2 axes_;
  double seconds_;
  bool started_ = false;
  double start_ = 0;
};

class WalkToStep : public DriverStep {
 public:
  WalkToStep(Target t, double timeout) : target_(std::move(t)), timeout_(timeout) {}
  ~WalkToStep() override { setWalkAxes(0, 0); }

  StepStatus tick(std::string& why) override {
    if (beforeFirstFrame()) return StepStatus::Running;
    CharacterController* cc = findPlayer();
    if (!cc) { why = kNoPlayer; return fail(); }
    Vec3 pos = cc->transform()->position();
    if (!started_) {
      started_ = true;
      start_ = Time::unscaledTime();
      if (!target_.resolve(goal_, why)) return fail();
      if (!plan(pos, why)) return fail();
      lastProgress_ = start_;
      best_ = horizontal(goal_ - pos);
    }
    float toGoal = horizontal(goal_ - pos);
    if (toGoal <= kArrive && std::fabs(goal_.y - pos.y) < 1.2f) {
      setWalkAxes(0, 0);
      return StepStatus::Done;
    }
    double now = Time::unscaledTime();
    if (now - start_ > timeout_) {
      why = "timed out at " + vecText(pos) + ", " + std::to_string(toGoal) + " from " + vecText(goal_);
      return fail();
    }
    // No progress for a second (pushed by something): plan again from here.
    if (toGoal < best_ - 0.1f) { best_ = toGoal; lastProgress_ = now; }
    else if (now - lastProgress_ > 1.0) {
      lastProgress_ = now;
      if (!plan(pos, why)) return fail();
    }
    while (next_ + 1 < corners_.size() && reached(pos)) ++next_;
    Vec3 d = corners_[next_] - pos;
    d.y = 0;
    float l = glm::length(d);
    if (l < 1e-4f) { setWalkAxes(0, 0); return StepStatus::Running; }
    Vec3 local = glm::inverse(cc->transform()->rotation()) * (d / l);
    // Ease in on the last corner so as not to overshoot it.
    float scale = next_ + 1 == corners_.size() ? std::clamp(l / 0.5f, 0.3f, 1.0f) : 1.0f;
    setWalkAxes(local.x * scale, local.z * scale);
    return StepStatus::Running;
  }

 private:
  // A corner of the path is passed at the corner itself, not cut short: the mesh's corners lie
  // little more than the body's radius off the wall ends they turn round, so heading for the next
  // corner from 0.2 m short of one runs the body into the wall's end, where it stops dead. Within
  // kCornerReach a corner also counts once the body is level with it (a long frame's step past it).
  static constexpr float kArrive = 0.3f, kCorner = 0.05f, kCornerReach = 0.2f;
  static float horizontal(Vec3 v) { v.y = 0; return glm::length(v); }
  bool reached(const Vec3& pos) const {
    const float d = horizontal(corners_[next_] - pos);
    if (d < kCorner) return true;
    if (d >= kCornerReach) return false;
    // The path's first point is where the walk began (or the nearest point of the mesh to it).
    if (next_ == 0) return true;
    Vec3 in = corners_[next_] - corners_[next_ - 1], past = pos - corners_[next_];
    in.y = past.y = 0;
    return glm::dot(in, past) >= 0.0f;
  }
  StepStatus fail() { setWalkAxes(0, 0); return StepStatus::Failed; }
  bool plan(const Vec3& from, std::string& why) {
    corners_.clear();
    next_ = 0;
    if (!NavMesh::hasMesh()) {
      // Without a mesh, walk straight (open ground in small test scenes).
      corners_.push_back(goal_);
      return true;
    }
    if (!NavMesh::calculatePath(from, goal_, corners_)) {
      why = "no path on the navigation mesh from " + vecText(from) + " to " + vecText(goal_);
      return false;
    }
    return true;
  }
  Target target_;
  double timeout_;
  bool started_ = false;
  double start_ = 0, lastProgress_ = 0;
  float best_ = 0;
  Vec3 goal_{0, 0, 0};
  std::vector<Vec3> corners_;
  size_t next_ = 0;
};

class LookAtStep : public DriverStep {
 public:
  explicit LookAtStep(std::string path) : path_(std::move(path)) {}
  StepStatus tick(std::string& why) override {
    if (beforeFirstFrame()) return StepStatus::Running;
    CharacterController* cc = findPlayer();
    if (!cc) { why = kNoPlayer; return StepStatus::Failed; }
    GameObject* o = World::get().findByPath(path_);
    if (!o) { why = "no object at \"" + excerpt(path_) + "\""; return StepStatus::Failed; }
    Transform* cam = cc->cameraPivot();
    Vec3 eye = cam ? cam->position() : cc->transform()->position();
    Vec3 d = o->transform().position() - eye;
    float flat = std::sqrt(d.x * d.x + d.z * d.z);
    if (flat < 1e-5f && std::fabs(d.y) < 1e-5f) return StepStatus::Done;
    if (flat > 1e-5f) cc->setYaw(glm::degrees(std::atan2(d.x, d.z)));
    cc->setPitch(glm::degrees(std::atan2(d.y, flat)));
    return StepStatus::Done;
  }
 private:
  std::string path_;
};

class TeleportStep : public DriverStep {
 public:
  explicit TeleportStep(Target t) : target_(std::move(t)) {}
  StepStatus tick(std::string& why) override {
    if (beforeFirstFrame()) return StepStatus::Running;
    CharacterController* cc = findPlayer();
    if (!cc) { why = kNoPlayer; return StepStatus::Failed; }
    Vec3 p;
    if (!target_.resolve(p, why)) return StepStatus::Failed;
    cc->teleport(p);
    return StepStatus::Done;
  }
 private:
  Target target_;
};

bool readSeconds(const Json& s, const char* key, double& out, double fallback, std::string& error) {
  if (!s.contains(key)) { out = fallback; return true; }
  if (!driverNumber(s[key], 1e7, out) || out < 0) {
    error = std::string("\"") + key + "\" must be a number of seconds from 0 to 1e7";
    return false;
  }
  return true;
}

}  // namespace

void addPlayerVerbs(DriverVerbTable& table) {
  table.emplace("joystick", [](const Json& s, std::string& e) -> std::unique_ptr<DriverStep> {
    const Json& a = s["joystick"];
    double x, y;
    // The stick's axes run from -1 to 1, as a finger on the joystick gives them.
    if (!a.is_array() || a.size() != 2 || !driverNumber(a[0], 1.0, x) || !driverNumber(a[1], 1.0, y)) {
      e = "\"joystick\" needs [x, y], each from -1 to 1";
      return nullptr;
    }
    double secs;
    if (!readSeconds(s, "seconds", secs, 1.0, e)) return nullptr;
    return std::make_unique<JoystickStep>(Vec2(float(x), float(y)), secs);
  });
  table.emplace("walk_to", [](const Json& s, std::string& e) -> std::unique_ptr<DriverStep> {
    Target t;
    if (!parseTarget(s, "walk_to", t, e)) return nullptr;
    double timeout;
    if (!readSeconds(s, "timeout", timeout, 30.0, e)) return nullptr;
    return std::make_unique<WalkToStep>(t, timeout);
  });
  table.emplace("look_at", [](const Json& s, std::string& e) -> std::unique_ptr<DriverStep> {
    if (!s["look_at"].is_string()) { e = "\"look_at\" needs an object path"; return nullptr; }
    return std::make_unique<LookAtStep>(s["look_at"].get<std::string>());
  });
  table.emplace("teleport", [](const Json& s, std::string& e) -> std::unique_ptr<DriverStep> {
    Target t;
    if (!parseTarget(s, "teleport", t, e)) return nullptr;
    return std::make_unique<TeleportStep>(t);
  });
}

}  // namespace bz
