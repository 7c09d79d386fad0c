#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/component.h"
#include "platform/core/live_list.h"
#include "platform/core/math.h"
#include "platform/core/value.h"
#include "platform/anim/particle_system.h"
#include "platform/core/assets.h"

namespace bz {

class Transform;

// Keyframed transforms of a rig's child parts (characters are rigs of primitives), plus events.
// File assets/animations/NAME.anim.json:
//   { "length": 1.0, "loop": true,
//     "tracks": [ { "path": "Body/LeftLeg",                  // relative to the animator's object
//                   "rotation": [[0, 20,0,0], [0.5, -20,0,0], [1, 20,0,0]],   // [t, Euler degrees]
//                   "position": [[t, x,y,z], ...], "scale": [[t, x,y,z], ...] } ],
//     "events": [ { "time": 0.5, "function": "FootStepSoundFunction", "arg": 1 } ] }
// "path": "" animates the animator's own object. Keys are linear (rotations slerped).
class AnimationClip : public Asset {
 public:
  static constexpr const char* kAssetKind = "animation";
  struct Vec3Key { float t; Vec3 v; };
  struct QuatKey { float t; Quat q; };
  struct Track {
    std::string path;
    std::vector<Vec3Key> position, scale;
    std::vector<QuatKey> rotation;
  };
  struct Event { float time = 0; std::string function; Value arg; };
  float length = 1.0f;
  bool loop = false;
  std::vector<Track> tracks;
  std::vector<Event> events;   // sorted by time

  // Parses the JSON form above; faults go to `error` and the clip keeps what parsed.
  bool parse(const nlohmann::json& j, std::string& error);
  static Vec3 sample(const std::vector<Vec3Key>& keys, float t);
  static Quat sample(const std::vector<QuatKey>& keys, float t);
};

// States, transitions and parameters of an animator. File assets/animations/NAME.controller.json:
//   { "parameters": { "Walk": false, "Idle": true },          // bools with their defaults
//     "triggers": [ "Hit" ],
//     "defaultState": "Idle",                                 // first state when absent
//     "states": [ { "name": "Idle", "clip": "belzora_idle", "speed": 1 },
//                 { "name": "Open", "clip": { ...inline clip... } } ],
//     "transitions": [
//       { "from": "Idle", "to": "Walk", "when": ["Walk", "!Idle"], "duration": 0.2 },
//       { "from": "*", "to": "Attack", "when": ["Attack"] },            // from any other state
//       { "from": "Attack", "to": "Idle", "exitTime": 1.0 } ] }       // after a full pass
// A transition fires when every condition holds ("P" true, "!P" false, a trigger set) and, if it
// has an exitTime, the state has played that share of its clip. Listed order is priority.
class AnimatorController : public Asset {
 public:
  static constexpr const char* kAssetKind = "controller";
  struct Condition { std::string param; bool value = true; bool trigger = false; };
  struct Transition {
    int from = -1;   // -1: any state
    int to = 0;
    std::vector<Condition> conditions;
    float exitTime = -1.0f;   // < 0: none
    float duration = 0.0f;    // cross-fade seconds
  };
  struct State {
    std::string name;
    const AnimationClip* clip = nullptr;
    float speed = 1.0f;
  };
  std::map<std::string, bool, std::less<>> parameters;
  std::vector<std::string> triggers;
  std::vector<State> states;
  std::vector<Transition> transitions;
  int defaultState = 0;
  std::vector<std::unique_ptr<AnimationClip>> inlineClips;

  bool parse(const nlohmann::json& j, std::string& error);
  int stateIndex(std::string_view name) const;
};

// Installs the asset providers that read controllers and clips from assets/animations.
void installAnimationProviders();

// State machine driving clips on a rig; bool parameters steer its transitions.
// The controller (states, clips, transitions, events) is an asset defined in scene data
// (platform/anim); this class is the part game code talks to. Showing the object again
// brings back the default state and the controller's parameter defaults.
class Animator : public Component {
 public:
  std::string controller;   // controller asset name
  float speed = 1.0f;
  bool applyRootMotion = false;

  void setBool(std::string_view name, bool v);
  bool getBool(std::string_view name) const;
  void setTrigger(std::string_view name);
  void resetTrigger(std::string_view name);
  void play(std::string_view stateName);
  std::string currentState() const { return state_; }
  float stateTime() const { return stateTime_; }
  bool isInTransition() const { return fadeFrom_ >= 0; }

  void OnEnable() override;
  void OnDisable() override;

  // One animation step of dt scaled seconds: transitions, time and events, pose (AnimatorSystem).
  void step(float dt);
  const AnimatorController* controllerAsset() const { return ctrl_; }

  std::map<std::string, bool, std::less<>> bools_;
  std::string state_;
  float stateTime_ = 0.0f;   // seconds played in the current state (not wrapped)

 private:
  struct Binding { Transform* target; const AnimationClip::Track* track; };
  void bind();
  void enter(int state, float fade);
  void fireEvents(const AnimationClip& clip, float from, float to, bool inclusiveStart);
  void sample(int state, float time, float weight);
  const std::vector<Binding>& bindingsFor(const AnimationClip* clip);

  const AnimatorController* ctrl_ = nullptr;
  int stateIndex_ = -1;
  bool justEntered_ = false;
  int fadeFrom_ = -1;
  float fadeFromTime_ = 0.0f, fadeElapsed_ = 0.0f, fadeDuration_ = 0.0f;
  std::vector<std::string> triggersSet_;
  std::map<const AnimationClip*, std::vector<Binding>> bindings_;
  uint64_t enterSerial_ = 0;
  std::vector<std::string> unreceived_;   // event names already reported as having no receiver
  LiveLink live_;   // in the animation system's list while live
};

}  // namespace bz
