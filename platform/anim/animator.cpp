/*
 * Loads animation clips and state-machine controllers from JSON and plays them on an object's
 * transforms. Parsing goes on past most errors, keeps what is usable and reports the first
 * message. When enabled, an Animator finds its controller, fills in default parameters, binds
 * tracks to transforms and enters the default state. Each step then takes at most one transition,
 * advances time, fires clip events and writes the pose, in that order. Event handlers may switch
 * the state or hide the object, so enterSerial_ tells the code after them whether to carry on.
 */
#include "platform/anim/animator.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/anim_system.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/data/field_json.h"
#include "platform/data/json_read.h"

namespace bz {

// ---- clips ---------------------------------------------------------------------------------

namespace {

bool readKeys3(const Json& j, std::vector<AnimationClip::Vec3Key>& out, std::string& error) {
  if (!j.is_array()) { error = "keys must be a list of [t, x, y, z]"; return false; }
  for (const Json& k : j) {
    if (!k.is_array() || k.size() != 4 || !k[0].is_number() || !k[1].is_number() || !k[2].is_number() || !k[3].is_number()) {
      error = "a key must be [t, x, y, z]";
      return false;
    }
    out.push_back({k[0].get<float>(), Vec3(k[1].get<float>(), k[2].get<float>(), k[3].get<float>())});
  }
  // sample() searches by bisection and needs ascending times. The stable sort keeps file order for
  // equal times, so two inner keys at t = 1 make a jump: motion runs towards the first and
  // continues from the second.
  std::stable_sort(out.begin(), out.end(), [](auto& a, auto& b) { return a.t < b.t; });
  return true;
}

// "!Run" gives param "Run" with value false. Names are checked against the controller's triggers
// and parameters, so both must be read before any transition; a name in both lists counts as a
// trigger.
bool parseCondition(const Json& c, AnimatorController& ctrl, AnimatorController::Condition& out, std::string& error) {
  if (!c.is_string() || c.get<std::string>().empty()) { error = "a condition is \"Param\" or \"!Param\""; return false; }
  std::string s = c.get<std::string>();
  out.value = s[0] != '!';
  out.param = out.value ? s : s.substr(1);
  out.trigger = std::find(ctrl.triggers.begin(), ctrl.triggers.end(), out.param) != ctrl.triggers.end();
  if (!out.trigger && !ctrl.parameters.count(out.param)) {
    error = "condition on unknown parameter \"" + out.param + "\"";
    return false;
  }
  return true;
}

}  // namespace

bool AnimationClip::parse(const Json& j, std::string& error) {
  if (!j.is_object()) { error = "a clip is a JSON object"; return false; }
  bool ok = true;
  // Keeps only the first message but lets parsing continue, so the caller can still use the rest
  // of a faulty clip.
  auto fail = [&](std::string msg) { if (ok) error = std::move(msg); ok = false; };
  // Read before the events, whose times are checked against it.
  if (j.contains("length")) {
    if (j["length"].is_number() && j["length"].get<float>() > 0) length = j["length"].get<float>();
    else fail("\"length\" must be a positive number");
  }
  if (j.contains("loop")) {
    if (j["loop"].is_boolean()) loop = j["loop"].get<bool>(); else fail("\"loop\" must be a bool");
  }
  if (j.contains("tracks")) {
    if (!j["tracks"].is_array()) fail("\"tracks\" must be a list");
    else for (const Json& tj : j["tracks"]) {
      if (!tj.is_object()) { fail("a track is an object"); continue; }
      Track tr;
      if (tj.contains("path") && tj["path"].is_string()) tr.path = tj["path"].get<std::string>();
      std::string e;
      if (tj.contains("position") && !readKeys3(tj["position"], tr.position, e)) fail(tr.path + ".position: " + e);
      if (tj.contains("scale") && !readKeys3(tj["scale"], tr.scale, e)) fail(tr.path + ".scale: " + e);
      if (tj.contains("rotation")) {
        std::vector<Vec3Key> euler;
        if (!readKeys3(tj["rotation"], euler, e)) fail(tr.path + ".rotation: " + e);
        for (auto& k : euler) tr.rotation.push_back({k.t, quatFromEuler(k.v)});
        // Neighbouring keys on the same hemisphere so slerp takes the short way.
        for (size_t i = 1; i < tr.rotation.size(); ++i)
          if (glm::dot(tr.rotation[i - 1].q, tr.rotation[i].q) < 0) tr.rotation[i].q = -tr.rotation[i].q;
      }
      tracks.push_back(std::move(tr));
    }
  }
  if (j.contains("events")) {
    if (!j["events"].is_array()) fail("\"events\" must be a list");
    else for (const Json& ej : j["events"]) {
      if (!ej.is_object() || !ej.contains("function") || !ej["function"].is_string()) {
        fail("an event needs \"function\"");
        continue;
      }
      Event ev;
      ev.function = ej["function"].get<std::string>();
      if (ej.contains("time")) {
        if (ej["time"].is_number()) ev.time = ej["time"].get<float>(); else fail("event time must be a number");
      }
      // An event outside the clip is reported but kept at the nearest end: with length 1.0, a time
      // of 1.4 becomes 1.0.
      if (ev.time < 0 || ev.time > length) {
        fail("event \"" + ev.function + "\" lies outside the clip");
        ev.time = std::clamp(ev.time, 0.0f, length);
      }
      if (ej.contains("arg")) {
        const Json& a = ej["arg"];
        if (a.is_boolean()) ev.arg = a.get<bool>();
        else if (a.is_number_integer()) ev.arg = a.get<int>();
        else if (a.is_number()) ev.arg = a.get<float>();
        else if (a.is_string()) ev.arg = a.get<std::string>();
        else if (!a.is_null()) fail("event arg must be a bool, number or string");
      }
      events.push_back(std::move(ev));
    }
    // fireEvents() walks the list in order, so this makes events fire by time; those at equal
    // times keep their file order.
    std::stable_sort(events.begin(), events.end(), [](auto& a, auto& b) { return a.time < b.time; });
  }
  return ok;
}

Vec3 AnimationClip::sample(const std::vector<Vec3Key>& keys, float t) {
  if (keys.empty()) return Vec3(0);
  if (t <= keys.front().t) return keys.front().v;
  if (t >= keys.back().t) return keys.back().v;
  // The guards above leave t strictly between the first and last key, so `it` is neither begin nor
  // end and `it - 1` exists. With value 0 at t = 1 and 10 at t = 3, t = 1.5 gives u = 0.25 and the
  // result 2.5.
  auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float x, const Vec3Key& k) { return x < k.t; });
  const Vec3Key& b = *it;
  const Vec3Key& a = *(it - 1);
  float span = b.t - a.t;
  float u = span > 0 ? (t - a.t) / span : 1.0f;
  return a.v + (b.v - a.v) * u;
}

// Same search as for vectors, but slerp turns at an even rate between keys. Without keys the
// result is the identity, written w first.
Quat AnimationClip::sample(const std::vector<QuatKey>& keys, float t) {
  if (keys.empty()) return Quat(1, 0, 0, 0);
  if (t <= keys.front().t) return keys.front().q;
  if (t >= keys.back().t) return keys.back().q;
  auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float x, const QuatKey& k) { return x < k.t; });
  const QuatKey& b = *it;
  const QuatKey& a = *(it - 1);
  float span = b.t - a.t;
  float u = span > 0 ? (t - a.t) / span : 1.0f;
  return glm::slerp(a.q, b.q, u);
}

// ---- controllers ---------------------------------------------------------------------------

int AnimatorController::stateIndex(std::string_view name) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == name) return int(i);
  return -1;
}

// The order of sections matters: conditions need the parameters and triggers, while the default
// state and the transitions need the finished state list to turn names into indices.
bool AnimatorController::parse(const Json& j, std::string& error) {
  if (!j.is_object()) { error = "a controller is a JSON object"; return false; }
  bool ok = true;
  auto fail = [&](std::string msg) { if (ok) error = std::move(msg); ok = false; };
  if (j.contains("parameters")) {
    if (!j["parameters"].is_object()) fail("\"parameters\" must map names to bools");
    else for (auto& [k, v] : j["parameters"].items()) {
      if (v.is_boolean()) parameters[k] = v.get<bool>(); else fail("parameter \"" + k + "\" must be a bool");
    }
  }
  if (j.contains("triggers") && j["triggers"].is_array())
    for (const Json& t : j["triggers"]) if (t.is_string()) triggers.push_back(t.get<std::string>());
  // Nothing can play without a state, so unlike the other errors this one ends parsing.
  if (!j.contains("states") || !j["states"].is_array() || j["states"].empty()) {
    fail("a controller needs at least one state");
    return false;
  }
  for (const Json& sj : j["states"]) {
    State st;
    if (!sj.is_object() || !sj.contains("name") || !sj["name"].is_string()) { fail("a state needs a \"name\""); continue; }
    st.name = sj["name"].get<std::string>();
    if (sj.contains("speed") && sj["speed"].is_number()) st.speed = sj["speed"].get<float>();
    if (sj.contains("clip")) {
      const Json& c = sj["clip"];
      if (c.is_string()) {
        st.clip = Assets::find<AnimationClip>(c.get<std::string>());
        if (!st.clip) fail("state \"" + st.name + "\": no animation \"" + c.get<std::string>() + "\"");
      } else if (c.is_object()) {
        auto clip = std::make_unique<AnimationClip>();
        // Gives inline clips a name such as "Door/Open", by which log messages can identify them.
        clip->name = name + "/" + st.name;
        std::string e;
        if (!clip->parse(c, e)) fail("state \"" + st.name + "\": " + e);
        // The state holds a plain pointer while inlineClips owns the clip. The clip lives on the
        // heap, so its address stays valid when that vector grows.
        st.clip = clip.get();
        inlineClips.push_back(std::move(clip));
      } else {
        fail("state \"" + st.name + "\": \"clip\" is a name or an inline clip");
      }
    }
    states.push_back(std::move(st));
  }
  if (j.contains("defaultState")) {
    // An unknown or non-string name gives -1 and leaves defaultState unchanged.
    int d = j["defaultState"].is_string() ? stateIndex(j["defaultState"].get<std::string>()) : -1;
    if (d < 0) fail("unknown \"defaultState\"");
    else defaultState = d;
  }
  if (j.contains("transitions")) {
    if (!j["transitions"].is_array()) fail("\"transitions\" must be a list");
    else for (const Json& tj : j["transitions"]) {
      Transition tr;
      // A transition without "from" may start in any state, the same as "*".
      std::string from = tj.value("from", std::string("*"));
      std::string to = tj.value("to", std::string());
      tr.from = from == "*" ? -1 : stateIndex(from);
      tr.to = stateIndex(to);
      // -1 stands both for any state and for a name not found, so the text is compared too;
      // otherwise a misspelt source would become an any-state transition.
      if ((from != "*" && tr.from < 0) || tr.to < 0) { fail("transition " + from + " -> " + to + ": unknown state"); continue; }
      if (tj.contains("exitTime") && tj["exitTime"].is_number()) tr.exitTime = tj["exitTime"].get<float>();
      // A negative duration becomes 0, which enter() treats as a hard cut.
      if (tj.contains("duration") && tj["duration"].is_number()) tr.duration = std::max(0.0f, tj["duration"].get<float>());
      bool condOk = true;
      if (tj.contains("when")) {
        const Json& w = tj["when"];
        // "when" may be one condition or a list, in which case all of them must hold.
        auto add = [&](const Json& c) {
          Condition cond;
          std::string e;
          if (parseCondition(c, *this, cond, e)) tr.conditions.push_back(cond);
          else { fail("transition " + from + " -> " + to + ": " + e); condOk = false; }
        };
        if (w.is_array()) for (const Json& c : w) add(c);
        else add(w);
      }
      // One bad condition discards the whole transition; kept without it, the transition would
      // fire too readily.
      if (!condOk) continue;
      // A negative exitTime means there is none. With no conditions either, the transition would
      // be taken at the first chance in every step.
      if (tr.conditions.empty() && tr.exitTime < 0) {
        fail("transition " + from + " -> " + to + " has neither conditions nor an exitTime");
        continue;
      }
      transitions.push_back(std::move(tr));
    }
  }
  return ok;
}

void installAnimationProviders() {
  Assets::setProvider<AnimationClip>([](std::string_view name) -> std::unique_ptr<AnimationClip> {
    Json j;
    std::string error;
    // An unreadable file yields null, whereas a readable clip with errors is logged and still
    // returned with whatever was parsed.
    if (!readJsonFile(assetPath("animations/" + std::string(name) + ".anim.json"), j, error)) return nullptr;
    auto clip = std::make_unique<AnimationClip>();
    if (!clip->parse(j, error)) logError("animation \"" + std::string(name) + "\": " + error);
    return clip;
  });
  Assets::setProvider<AnimatorController>([](std::string_view name) -> std::unique_ptr<AnimatorController> {
    Json j;
    std::string error;
    if (!readJsonFile(assetPath("animations/" + std::string(name) + ".controller.json"), j, error)) return nullptr;
    auto ctrl = std::make_unique<AnimatorController>();
    // Set before parse(), which builds the inline clips' names from it.
    ctrl->name = std::string(name);
    if (!ctrl->parse(j, error)) logError("animator controller \"" + std::string(name) + "\": " + error);
    // Every entry of a non-empty "states" list may have been rejected. enter() indexes the list
    // without a check, so a controller without states must not be handed out.
    if (ctrl->states.empty()) return nullptr;
    return ctrl;
  });
}

namespace {
// Constructing this global registers both providers during static initialisation, so no start-up
// code has to call the function.
struct AnimationProvidersInstaller {
  AnimationProvidersInstaller() { installAnimationProviders(); }
} installAnimationProvidersAtStart;
}  // namespace

// ---- animator ------------------------------------------------------------------------------

void Animator::setBool(std::string_view name, bool v) {
  auto it = bools_.find(name);
  if (it != bools_.end()) it->second = v;
  else bools_.emplace(std::string(name), v);
}

// An unknown name reads as false.
bool Animator::getBool(std::string_view name) const {
  auto it = bools_.find(name);
  return it != bools_.end() && it->second;
}

// Setting a trigger twice before it is used counts once. It stays set until a transition consumes
// it, resetTrigger() removes it or the animator is disabled.
void Animator::setTrigger(std::string_view name) {
  if (std::find(triggersSet_.begin(), triggersSet_.end(), name) == triggersSet_.end()) triggersSet_.emplace_back(name);
}

void Animator::resetTrigger(std::string_view name) {
  std::erase_if(triggersSet_, [&](const std::string& s) { return s == name; });
}

// Cuts to the state without a fade, and restarts it if it is already current. Before a controller
// has been found the call does nothing.
void Animator::play(std::string_view stateName) {
  if (!ctrl_) return;
  int i = ctrl_->stateIndex(stateName);
  if (i < 0) {
    logWarning("Animator on " + gameObject()->path() + ": no state \"" + std::string(stateName) + "\"");
    return;
  }
  enter(i, 0.0f);
}

void Animator::OnEnable() {
  if (!ctrl_ && !controller.empty()) {
    // Looked up only while ctrl_ is null, so enabling again keeps the controller already loaded.
    ctrl_ = Assets::find<AnimatorController>(controller);
    if (!ctrl_) logWarning("Animator on " + gameObject()->path() + ": no controller \"" + controller + "\"");
  }
  if (ctrl_) {
    // try_emplace leaves existing values alone, so a bool the game set before enabling wins over
    // the controller's default.
    for (auto& [k, v] : ctrl_->parameters) bools_.try_emplace(k, v);
    bind();
    enter(ctrl_->defaultState, 0.0f);
  }
  // From here on AnimSystem steps this animator, until OnDisable() leaves the list. Without a
  // controller it is still listed, but step() returns at once.
  if (auto* anim = World::get().system<AnimSystem>()) anim->animators().add(this, live_);
}

void Animator::OnDisable() {
  live_.leave();
  // Hidden and shown again means a fresh start: default state, default parameters.
  bools_.clear();
  if (ctrl_) for (auto& [k, v] : ctrl_->parameters) bools_.emplace(k, v);
  triggersSet_.clear();
  // With -1 step() does nothing and the next enter() has no state to fade from. The transforms
  // keep their last pose.
  stateIndex_ = -1;
  fadeFrom_ = -1;
  state_.clear();
  stateTime_ = 0.0f;
}

// Resolves every state's clip up front, so missing parts are reported on enabling and not in the
// middle of play.
void Animator::bind() {
  bindings_.clear();   // parts may have been replaced while it was hidden
  for (const auto& st : ctrl_->states)
    if (st.clip) bindingsFor(st.clip);
}

// The result is cached per clip, so a missing part is warned about once per bind() and the other
// tracks still play. An empty path means the animator's own transform.
const std::vector<Animator::Binding>& Animator::bindingsFor(const AnimationClip* clip) {
  auto it = bindings_.find(clip);
  if (it != bindings_.end()) return it->second;
  std::vector<Binding> out;
  for (const auto& tr : clip->tracks) {
    Transform* t = tr.path.empty() ? transform() : transform()->find(tr.path);
    if (!t) {
      logWarning("Animator on " + gameObject()->path() + ": clip \"" + clip->name + "\" animates missing part \"" + tr.path + "\"");
      continue;
    }
    // Points into the clip's track list, so the clip must outlive the binding and its tracks must
    // not be changed after parsing.
    out.push_back({t, &tr});
  }
  return bindings_.emplace(clip, std::move(out)).first->second;
}

void Animator::enter(int state, float fade) {
  // Fades only from a valid, different state; anything else is a cut. Only two states blend: a
  // fade begun during another one drops the older source.
  if (fade > 0.0f && stateIndex_ >= 0 && stateIndex_ != state) {
    fadeFrom_ = stateIndex_;
    fadeFromTime_ = stateTime_;
    fadeElapsed_ = 0.0f;
    fadeDuration_ = fade;
  } else {
    fadeFrom_ = -1;
  }
  stateIndex_ = state;
  state_ = ctrl_->states[size_t(state)].name;
  stateTime_ = 0.0f;
  // Lets the next step include events at exactly time 0, which a later step leaves out.
  justEntered_ = true;
  // Counted on re-entering the same state too, which comparing stateIndex_ would miss.
  ++enterSerial_;
}

void Animator::fireEvents(const AnimationClip& clip, float from, float to, bool inclusiveStart) {
  if (clip.events.empty()) return;
  const uint64_t serial = enterSerial_;
  GameObject* go = gameObject();
  auto fire = [&](const AnimationClip::Event& ev) {
    // Like a message to the object: every component that has the operation receives it.
    bool received = false;
    // Indexed, with the size read again each time, because a called operation may add components
    // and invalidate iterators.
    for (size_t i = 0; i < go->components().size(); ++i) {
      Component* c = go->components()[i].get();
      const TypeInfo* ti = c->typeInfo();
      if (!ti) continue;
      const OpInfo* op = ti->op(ev.function);
      if (!op) continue;
      received = true;
      if (!op->call(c, ev.arg))
        logError("animation event \"" + ev.function + "\" on " + go->path() + ": argument does not fit");
    }
    // Logged once per animator and name: a walk cycle would otherwise repeat it every step.
    if (!received && std::find(unreceived_.begin(), unreceived_.end(), ev.function) == unreceived_.end()) {
      unreceived_.push_back(ev.function);
      logError("animation event \"" + ev.function + "\" of clip \"" + clip.name + "\" has no receiver on " + go->path());
    }
    // The event may have hidden the object or switched the state: the rest of this pass is off.
    return serial == enterSerial_ && go->activeInHierarchy() && enabled();
  };
  const float len = clip.length;
  if (!clip.loop) {
    for (const auto& ev : clip.events) {
      // The interval is open at `from` and closed at `to`, so neighbouring steps do not share an
      // event: one at 0.5 fires in the step 0.4 to 0.5 and not again in 0.5 to 0.6.
      bool in = (ev.time > from || (inclusiveStart && ev.time >= from)) && ev.time <= to;
      if (in && !fire(ev)) return;
    }
    return;
  }
  // Looping: an event at e fires at every e + k*len inside the interval, once per pass.
  const float lo = from;
  // With length 2, an event at 0.5 and a step from 1.8 to 4.6, the passes start at 0, 2 and 4: 0.5
  // is already past, 2.5 and 4.5 fire, and the pass at 6 ends the loop.
  long cycle = long(std::floor(lo / len));
  int guard = 0;
  for (;; ++cycle) {
    const float base = float(cycle) * len;
    // At most 64 passes per step, so a tiny clip length or a huge time step cannot flood the
    // receivers.
    if (base > to || ++guard > 64) break;
    for (const auto& ev : clip.events) {
      float at = base + ev.time;
      bool in = (at > lo || (inclusiveStart && at >= lo)) && at <= to;
      if (in && !fire(ev)) return;
    }
  }
}

// A weight below 1 blends from the transform's present local values, so whatever was written just
// before serves as the other pose.
void Animator::sample(int state, float time, float weight) {
  const AnimationClip* clip = ctrl_->states[size_t(state)].clip;
  if (!clip || clip->tracks.empty()) return;
  float t = time;
  // State time keeps growing over the loops and is wrapped only here: 5 s into a 2 s clip samples
  // at 1 s.
  if (clip->loop) t = std::fmod(time, clip->length);
  else t = std::min(time, clip->length);
  for (const Binding& b : bindingsFor(clip)) {
    const auto& tr = *b.track;
    Transform* x = b.target;
    // A channel without keys is left untouched, so game code may drive it.
    if (!tr.position.empty()) {
      Vec3 p = AnimationClip::sample(tr.position, t);
      x->setLocalPosition(weight >= 1.0f ? p : glm::mix(x->localPosition(), p, weight));
    }
    if (!tr.rotation.empty()) {
      Quat q = AnimationClip::sample(tr.rotation, t);
      x->setLocalRotation(weight >= 1.0f ? q : glm::slerp(x->localRotation(), q, weight));
    }
    if (!tr.scale.empty()) {
      Vec3 s = AnimationClip::sample(tr.scale, t);
      x->setLocalScale(weight >= 1.0f ? s : glm::mix(x->localScale(), s, weight));
    }
  }
}

void Animator::step(float dt) {
  if (!ctrl_ || stateIndex_ < 0) return;
  // Scales fades as well as clip time. At speed 0 time stands still, but transitions are still
  // tested.
  dt *= speed;
  // Transitions first, against the parameters as the game left them this frame.
  for (const auto& tr : ctrl_->transitions) {
    if (tr.from >= 0 && tr.from != stateIndex_) continue;
    if (tr.from < 0 && tr.to == stateIndex_) continue;   // any-state never restarts the current state
    if (tr.exitTime >= 0) {
      // exitTime is a fraction of the clip: 0.75 of a 2 s clip opens at 1.5 s, and 1.5 waits until
      // halfway through the second loop. A state without a clip counts as 1 s long.
      const AnimationClip* c = ctrl_->states[size_t(stateIndex_)].clip;
      float len = c ? c->length : 1.0f;
      if (stateTime_ / len < tr.exitTime) continue;
    }
    bool ok = true;
    for (const auto& cond : tr.conditions) {
      if (cond.trigger) {
        bool set = std::find(triggersSet_.begin(), triggersSet_.end(), cond.param) != triggersSet_.end();
        ok = set;
      } else {
        ok = getBool(cond.param) == cond.value;
      }
      if (!ok) break;
    }
    if (!ok) continue;
    // Triggers are used up only once every condition holds, so a transition that fails leaves them
    // set. The first match in list order wins.
    for (const auto& cond : tr.conditions)
      if (cond.trigger) resetTrigger(cond.param);
    enter(tr.to, tr.duration);
    break;
  }

  // Read after the transitions, so a state entered just now already advances in this step.
  const auto& st = ctrl_->states[size_t(stateIndex_)];
  const float prev = stateTime_;
  stateTime_ += dt * st.speed;
  const bool inclusive = justEntered_;
  // Cleared before the events fire: a handler that calls play() sets it again, and clearing it
  // later would lose that state's events at time 0.
  justEntered_ = false;
  const uint64_t serial = enterSerial_;
  if (st.clip) fireEvents(*st.clip, prev, stateTime_, inclusive);
  // After a handler switched or stopped the state, `st` and the times no longer belong together. A
  // newly entered state is first posed in the next step.
  if (serial != enterSerial_ || stateIndex_ < 0 || !gameObject()->activeInHierarchy()) return;

  if (fadeFrom_ >= 0) {
    fadeElapsed_ += dt;
    // The old state keeps moving during the fade but fires no more events.
    fadeFromTime_ += dt * ctrl_->states[size_t(fadeFrom_)].speed;
    if (fadeElapsed_ >= fadeDuration_) {
      fadeFrom_ = -1;
    } else {
      // The old pose goes in at full weight first and the new one is mixed over it: 0.05 s into a
      // 0.2 s fade the new state has weight 0.25. In reverse order the old pose would overwrite
      // the new.
      sample(fadeFrom_, fadeFromTime_, 1.0f);
      sample(stateIndex_, stateTime_, fadeElapsed_ / fadeDuration_);
      return;
    }
  }
  sample(stateIndex_, stateTime_, 1.0f);
}

BZ_COMPONENT(Animator) {
  t.field("controller", &Animator::controller);
  t.field("speed", &Animator::speed);
  t.field("applyRootMotion", &Animator::applyRootMotion);
  // Only mirrors the current state's name; step() works from stateIndex_, so writing this field
  // does not switch states.
  t.field("state", &Animator::state_);
}

}  // namespace bz
