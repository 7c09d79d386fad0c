// The driver's own verbs: waiting, the UI through the pointer path, keys, typing on the
// on-screen keyboard, looking, calls by name and dumps.
#include <algorithm>
#include <cstdio>

#include "platform/app/app.h"
#include "platform/core/registry.h"
#include "platform/core/untrusted.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/data/field_json.h"
#include "platform/data/load_context.h"
#include "platform/data/scene_manager.h"
#include "platform/input/input.h"
#include "platform/runner/driver.h"
#include "platform/runner/dump.h"
#include "platform/ui/screen_keyboard.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_system.h"

namespace bz {

using Json = nlohmann::json;

namespace {

// Seconds a step may wait or run for: as long as the command line's --seconds allows.
constexpr double kMaxStepSeconds = 1e7;

// Reads a count of seconds from `key`. A missing key is an error only when `required`, otherwise
// `def` is used; a value that is present but bad is refused either way, so an optional "timeout"
// of -1 fails instead of falling back.
bool number(const Json& j, const char* key, double& out, std::string& error, bool required = true, double def = 0) {
  if (!j.contains(key)) {
    if (required) { error = std::string("needs \"") + key + "\""; return false; }
    out = def;
    return true;
  }
  if (!driverNumber(j[key], kMaxStepSeconds, out) || out < 0) {
    error = std::string("\"") + key + "\" must be a number of seconds from 0 to 1e7";
    return false;
  }
  return true;
}

// A whole number from `low` to `high`, compared as 64-bit numbers: 4294967297 must not wrap to 1.
bool wholeNumber(const Json& j, int64_t low, int64_t high, int64_t& out) {
  // JSON floats are refused even when they have no fraction: 2 passes, 2.0 does not.
  if (!j.is_number_integer()) return false;
  // Has to come before the signed read: 9223372036854775808 is one above INT64_MAX and would come
  // out negative there.
  if (j.is_number_unsigned() && j.get<uint64_t>() > uint64_t(INT64_MAX)) return false;
  out = j.get<int64_t>();
  // `out` is already written when the range test fails, so callers use it only after true.
  return out >= low && out <= high;
}

// Outside text echoed in a failure line is cut short.
std::string inQuotes(const std::string& s) { return "\"" + excerpt(s) + "\""; }

class WaitStep : public DriverStep {
 public:
  // The end is fixed at construction, so the wait is measured from when the step is built, not
  // from its first tick. Unscaled time keeps it independent of the game's time scale.
  explicit WaitStep(double s) : end_(double(Time::unscaledTime()) + s) {}
  StepStatus tick(std::string&) override {
    // The small slack absorbs rounding in the summed frame times; a sum that lands a hair short of
    // the end would otherwise cost one more frame.
    return double(Time::unscaledTime()) + 1e-6 >= end_ ? StepStatus::Done : StepStatus::Running;
  }
 private:
  double end_;
};

class FramesStep : public DriverStep {
 public:
  explicit FramesStep(int64_t n) : left_(n) {}
  // The count is tested before it is lowered: with 2, the ticks see 2, 1 and 0, so two ticks
  // report Running and the third Done. With 0 the first tick is Done.
  StepStatus tick(std::string&) override { return left_-- <= 0 ? StepStatus::Done : StepStatus::Running; }
 private:
  int64_t left_;
};

// The text a control shows, looked up in a fixed order. An input field answers with its own value
// before any child Text is tried, while a control that has neither component itself, such as a
// button with a child label, answers with that child. With no text at all the result is empty, so
// comparing with "" holds.
std::string controlText(GameObject* o) {
  if (auto* t = o->getComponent<Text>()) return t->text;
  if (auto* f = o->getComponent<InputField>()) return f->text;
  if (auto* t = o->getComponentInChildren<Text>(true)) return t->text;
  return {};
}

// Polls a condition once per tick until it holds or the time is up. The condition object is kept
// as JSON and read again on each tick, so objects are looked up afresh and may appear or vanish
// meanwhile.
class UntilStep : public DriverStep {
 public:
  UntilStep(Json cond, double timeout) : cond_(std::move(cond)), end_(double(Time::unscaledTime()) + timeout), timeout_(timeout) {}
  StepStatus tick(std::string& why) override {
    // Tested before the timeout, so a condition that comes true on the last tick still succeeds,
    // and a timeout of 0 still gets one check.
    if (holds()) return StepStatus::Done;
    if (double(Time::unscaledTime()) >= end_) {
      // Invalid UTF-8 in the condition is replaced, because the default error handler would throw
      // while the message is being built.
      why = "timed out after " + fmt(timeout_) + " s waiting for " + excerpt(cond_.dump(-1, ' ', false, Json::error_handler_t::replace)) + lastState();
      return StepStatus::Failed;
    }
    return StepStatus::Running;
  }
  // Run by the "until" verb before a step is built, so that a malformed condition is reported when
  // the script is read into steps and not as a timeout.
  static bool valid(const Json& c, std::string& error) {
    if (!c.is_object()) { error = "\"until\" needs a condition object"; return false; }
    if (c.contains("scene") && c["scene"].is_string()) return true;
    if (c.contains("active") && c["active"].is_string()) return true;
    if (c.contains("inactive") && c["inactive"].is_string()) return true;
    if (c.contains("text") && c["text"].is_string() && c.contains("equals") && c["equals"].is_string()) return true;
    error = "\"until\" condition must be {\"scene\"}, {\"active\"}, {\"inactive\"} or {\"text\", \"equals\"}";
    return false;
  }
 private:
  static std::string fmt(double v) {
    char b[32];
    // %g drops trailing zeros: 10 prints as "10", where std::to_string would give "10.000000".
    std::snprintf(b, sizeof b, "%g", v);
    return b;
  }
  // The first key found decides, in the order scene, active, inactive, text; further keys in the
  // same condition are not combined with it.
  bool holds() const {
    // A pending load keeps the step waiting even if the name already matches, as when the current
    // scene is being loaded again.
    if (cond_.contains("scene")) return SceneManager::activeSceneName() == cond_["scene"].get<std::string>() && !SceneManager::loadPending();
    if (cond_.contains("active")) {
      GameObject* o = driverFindObject(cond_["active"]);
      return o && o->activeInHierarchy();
    }
    if (cond_.contains("inactive")) {
      GameObject* o = driverFindObject(cond_["inactive"]);
      // An object that is not found counts as inactive, so waiting for one to go away works
      // whether it is hidden or destroyed.
      return !o || !o->activeInHierarchy();
    }
    GameObject* o = driverFindObject(cond_["text"]);
    return o && controlText(o) == cond_["equals"].get<std::string>();
  }
  // Adds what was seen instead to the timeout message. For active and inactive conditions there is
  // nothing to add beyond the condition itself.
  std::string lastState() const {
    if (cond_.contains("scene")) return " (scene is " + inQuotes(SceneManager::activeSceneName()) + ")";
    if (cond_.contains("text")) {
      GameObject* o = driverFindObject(cond_["text"]);
      return o ? " (text is " + inQuotes(controlText(o)) + ")" : " (no such object)";
    }
    return "";
  }
  Json cond_;
  double end_;
  double timeout_;
};

// Base of the driver's pointer ids: 1000 for tap, press and release, 1001 for the look drag, 1002
// for typing. Separate ids keep these touches apart, while press and release share one so that a
// later release step ends the touch an earlier press began.
constexpr int kDriverPointer = 1000;

// tap = press then release on the next frame; press and release alone for held buttons.
class PointerStep : public DriverStep {
 public:
  // The two flags select the verb: both set is a tap, `down` alone a press, `up` alone a release.
  PointerStep(std::string path, bool down, bool up) : path_(std::move(path)), down_(down), up_(up) {}
  StepStatus tick(std::string& why) override {
    GameObject* o = World::get().findByPath(path_);
    if (!o) { why = "no object " + inQuotes(path_); return StepStatus::Failed; }
    UiSystem* ui = World::get().system<UiSystem>();
    if (!ui) { why = "no UI system"; return StepStatus::Failed; }
    auto* rt = o->getComponent<RectTransform>();
    if (!rt) { why = inQuotes(path_) + " is not a UI control"; return StepStatus::Failed; }
    if (phase_ == 0) {
      // A release, like a press, reaches only a control a finger could reach.
      ui->layout();
      // Needs the layout pass just above, as do the screen centres below: objects may have moved
      // or been shown since the last one, and stale rectangles would put the touch in the wrong
      // place.
      std::string blocked = ui->tapBlocker(o);
      if (!blocked.empty()) { why = inQuotes(path_) + " " + blocked; return StepStatus::Failed; }
      if (down_) {
        pos_ = rt->screenCenter();
        Input::touchDown(kDriverPointer, pos_);
        phase_ = 1;
        // A tap stays Running so that a frame passes with the finger down; a press is complete
        // here and leaves the touch held.
        return up_ ? StepStatus::Running : StepStatus::Done;
      }
      pos_ = rt->screenCenter();
      Input::touchUp(kDriverPointer, pos_);
      return StepStatus::Done;
    }
    // Second tick of a tap. The finger lifts at the stored position, not at the control's present
    // centre, so a control that moved in between does not turn the tap into a drag.
    Input::touchUp(kDriverPointer, pos_);
    return StepStatus::Done;
  }
 private:
  std::string path_;
  bool down_, up_;
  int phase_ = 0;
  Vec2 pos_{0, 0};
};

class KeyStep : public DriverStep {
 public:
  explicit KeyStep(std::string k) : key_(std::move(k)) {}
  StepStatus tick(std::string&) override {
    // The key goes down on the first tick and up on the second, so it is held across one frame.
    // Only a single character above space and below 127 also adds text: "a" does, a longer key
    // name or a lone space does not.
    if (phase_++ == 0) {
      Input::keyDown(key_);
      // A printable key types its character as well, as a real keyboard's does.
      if (key_.size() == 1 && key_[0] > ' ' && key_[0] < 127) Input::addText(key_);
      return StepStatus::Running;
    }
    Input::keyUp(key_);
    return StepStatus::Done;
  }
 private:
  std::string key_;
  int phase_ = 0;
};

class CallStep : public DriverStep {
 public:
  CallStep(std::string target, Value arg) : target_(std::move(target)), arg_(std::move(arg)) {}
  StepStatus tick(std::string& why) override {
    // Splits at the first '#': "Menu/Play#Button.Press" gives the path "Menu/Play" and the
    // operation "Button.Press". The "call" verb has already insisted on a '#'; without one, hash +
    // 1 would wrap to 0 and the whole string would be taken as the operation.
    const size_t hash = target_.find('#');
    const std::string path = target_.substr(0, hash);
    const std::string op = target_.substr(hash + 1);
    GameObject* o = World::get().findByPath(path);
    if (!o) { why = "no object " + inQuotes(path); return StepStatus::Failed; }
    // An operation that takes an argument is not run with a made-up one.
    if (std::holds_alternative<std::monostate>(arg_)) {
      // No argument was given, so the operation's declared kind is looked up first and named in
      // the failure if it wants one.
      const ArgKind kind = argumentOf(o, op);
      if (kind != ArgKind::None) {
        why = inQuotes(op) + " needs an \"arg\" (" + argKindName(kind) + ")";
        return StepStatus::Failed;
      }
    }
    if (!callOperation(o, op, arg_)) { why = "cannot call " + inQuotes(op) + " on " + inQuotes(path); return StepStatus::Failed; }
    return StepStatus::Done;
  }
 private:
  // The argument of the operation callOperation would pick (None when there is no such operation).
  static ArgKind argumentOf(GameObject* o, const std::string& spec) {
    // The last dot separates type from operation: "Door.Open" is Open on a Door, and plain "Open"
    // leaves the type empty, which matches any component. The views point into `spec` and are used
    // only while it lives.
    const size_t dot = spec.rfind('.');
    const std::string_view typeName = dot == std::string::npos ? std::string_view{} : std::string_view(spec).substr(0, dot);
    const std::string_view opName = dot == std::string::npos ? std::string_view(spec) : std::string_view(spec).substr(dot + 1);
    // SetActive belongs to the object itself and not to one of its components, so the search below
    // would not find it.
    if (typeName == "GameObject" && opName == "SetActive") return ArgKind::Bool;
    for (auto& c : o->components()) {
      const TypeInfo* t = c->typeInfo();
      bool typeMatch = typeName.empty();
      // Climbs the base types, so naming a base class also matches a component derived from it.
      for (const TypeInfo* x = t; x && !typeMatch; x = x->base) typeMatch = x->name == typeName;
      if (!t || !typeMatch) continue;
      // A matching component that lacks the operation is passed over, and the search goes on with
      // the next one.
      if (const OpInfo* info = t->op(opName)) return info->arg;
    }
    return ArgKind::None;
  }
  std::string target_;
  Value arg_;
};

class DumpStep : public DriverStep {
 public:
  explicit DumpStep(std::string f) : file_(std::move(f)) {}
  StepStatus tick(std::string& why) override {
    std::string err;
    // The play loop ticks the driver before it runs the world's frame, so the dump does not yet
    // include the frame about to run.
    if (!writeDump(file_, &err)) { why = err; return StepStatus::Failed; }
    return StepStatus::Done;
  }
 private:
  std::string file_;
};

// Types by tapping the keys of our on-screen keyboard, one key every two frames, so the text
// reaches the focused field by the same path a finger would take.
class TypeStep : public DriverStep {
 public:
  explicit TypeStep(std::string t) : text_(std::move(t)) {}
  StepStatus tick(std::string& why) override {
    // Looked up again on each tick, since the keyboard may be closed while the text is being
    // typed.
    ScreenKeyboard* kb = ScreenKeyboard::visible() ? ScreenKeyboard::instance() : nullptr;
    if (!kb) {
      InputField* field = nullptr;
      for (InputField* f : findObjectsOfType<InputField>())
        if (f->focused) { field = f; break; }
      if (!field) { why = "no input field has the focus and the on-screen keyboard is not shown"; return StepStatus::Failed; }
      // Opens the keyboard on the focused field with its present text, so typing adds to what is
      // there. No character is consumed on this tick.
      kb = ScreenKeyboard::open(field->text, field);
      return StepStatus::Running;   // the keyboard lays out on the next frame
    }
    // Second half of a key tap; the index moves on only here. With the keyboard already shown,
    // "ab" takes four ticks: a down, a up, b down, b up, and the last reports Done.
    if (down_) {
      Input::touchUp(kDriverPointer + 2, pos_);
      down_ = false;
      ++index_;
      return index_ >= text_.size() ? StepStatus::Done : StepStatus::Running;
    }
    // Reached with an empty text, which therefore still needs a keyboard or a focused field before
    // it succeeds.
    if (index_ >= text_.size()) return StepStatus::Done;
    const std::string key(1, text_[index_]);
    GameObject* k = kb->keyObject(key);
    if (!k) { why = "the on-screen keyboard has no key " + inQuotes(key); return StepStatus::Failed; }
    UiSystem* ui = World::get().system<UiSystem>();
    ui->layout();
    const std::string blocked = ui->tapBlocker(k);
    // A covered or unreachable key fails the step, as it would stop a finger, instead of the
    // character being put into the field directly.
    if (!blocked.empty()) { why = "key " + inQuotes(key) + " " + blocked; return StepStatus::Failed; }
    pos_ = k->getComponent<RectTransform>()->screenCenter();
    Input::touchDown(kDriverPointer + 2, pos_);
    down_ = true;
    return StepStatus::Running;
  }
 private:
  std::string text_;
  size_t index_ = 0;
  bool down_ = false;
  Vec2 pos_{0, 0};
};

// The first shown, enabled look field with a screen rect, in scene order.
RectTransform* lookFieldRect() {
  RectTransform* found = nullptr;
  World::get().visit([&](GameObject* o) {
    if (!o->activeInHierarchy()) return true;
    // Returning false ends the walk. A look field without a RectTransform does not, so the search
    // carries on to one that can be dragged.
    for (auto& c : o->components())
      if (dynamic_cast<LookField*>(c.get()) && c->enabled()) {
        found = o->getComponent<RectTransform>();
        if (found) return false;
      }
    return true;
  });
  return found;
}

// Drags one finger by `delta_`, spread evenly over `frames_` moves. The press and the release take
// a tick each: [100, 0] over 4 frames is a press, four moves of 25 pixels and a release, six ticks
// in all.
class LookStep : public DriverStep {
 public:
  // At least one frame, because the delta is divided by this count.
  LookStep(Vec2 d, int frames) : delta_(d), frames_(std::max(1, frames)) {}
  StepStatus tick(std::string& why) override {
    if (i_ == 0) {
      // Drag on the look field, else on the right half of the screen where it usually is.
      (void)why;
      // On a 1920 x 1080 screen the fallback point is (1440, 540).
      pos_ = Vec2(App::screenWidth() * 0.75f, App::screenHeight() * 0.5f);
      if (RectTransform* rt = lookFieldRect()) pos_ = rt->screenCenter();
      Input::touchDown(kDriverPointer + 1, pos_);
      ++i_;
      return StepStatus::Running;
    }
    // The counter left the press at 1, so this branch runs for 1 to `frames_` and the moves add up
    // to the whole delta.
    if (i_ <= frames_) {
      pos_ += delta_ / float(frames_);
      Input::touchMove(kDriverPointer + 1, pos_);
      ++i_;
      return StepStatus::Running;
    }
    Input::touchUp(kDriverPointer + 1, pos_);
    return StepStatus::Done;
  }
 private:
  Vec2 delta_;
  int frames_;
  int i_ = 0;
  Vec2 pos_{0, 0};
};

// What the platform reports about the app as a whole, as a phone or a desktop would.
class AppEventStep : public DriverStep {
 public:
  explicit AppEventStep(AppEvent e) : event_(e) {}
  StepStatus tick(std::string&) override {
    App::notifyLifecycle(event_);
    return StepStatus::Done;
  }
 private:
  AppEvent event_;
};

// One readable line for whoever watches a scripted run: game time, the scene, the text.
class SayStep : public DriverStep {
 public:
  explicit SayStep(std::string text) : text_(std::move(text)) {}
  StepStatus tick(std::string&) override {
    std::printf("[%6.1f s] %-16s %s\n", double(Time::unscaledTime()), SceneManager::activeSceneName().c_str(), text_.c_str());
    // Flushed line by line, so that someone watching through a pipe sees it at once and not when
    // the buffer fills.
    std::fflush(stdout);
    return StepStatus::Done;
  }
 private:
  std::string text_;
};

}  // namespace

// Registers one factory per verb. A factory checks the step's JSON and returns a ready step, or
// sets `e` and returns null, so bad arguments are found before the step runs. Each reads its main
// argument under the verb's own name, which must be present: operator[] on a const object does not
// insert a missing key.
void addStepVerbs(DriverVerbTable& table) {
  table.emplace("say", [](const Json& s, std::string& e) -> std::unique_ptr<DriverStep> {
    if (!s["say"].is_string()) { e = "\"say\" needs a text"; return nullptr; }
    return std::make_unique<SayStep>(s["say"].get<std::string>());
  });
  table.emplace("wait", [](const Json& s, std::string& e) -> std::unique_ptr<DriverStep> {
    double v;
    if (!number(s, "wait", v, e)) return nullptr;
    return std::make_unique<WaitStep>(v);
  });
  table.emplace("frames", [](const Json& s, std::string& e) -> std::unique_ptr<DriverStep> {
    int64_t n;
    if (!wholeNumber(s["frames"], 0, INT64_MAX, n)) { e = "\"frames\" must be a whole number from 0 to 9223372036854775807"; return nullptr; }
    return std::make_unique<FramesStep>(n);
  });
  table.emplace("until", [](const Json& s, std::string& e) -> std::unique_ptr<DriverStep> {
    if (!UntilStep::valid(s["until"], e)) return nullptr;
    double t;
    // Optional here, with 10 seconds as the default.
    if (!number(s, "timeout", t, e, false, 10.0)) return nullptr;
    return std::make_unique<UntilStep>(s["until"], t);
  });
  // Shared by the three pointer verbs. The inner lambda is stored in the table and outlives this
  // call, so it copies its captures; `verb` is a pointer to a string literal and stays valid.
  auto pointer = [&table](const char* verb, bool down, bool up) {
    table.emplace(verb, [verb, down, up](const Json& s, std::string& e) -> std::unique_ptr<DriverStep> {
      if (!s[verb].is_string()) { e = std::string("\"") + verb + "\" needs a control path"; return nullptr; }
      return std::make_unique<PointerStep>(s[verb].get<std::string>(), down, up);
    });
  };
  pointer("tap", true, true);
  pointer("press", true, false);
  pointer("release", false, true);
  table.emplace("key", [](const Json& s, std::string& e) -> std::unique_ptr<DriverStep> {
    if (!s["key"].is_string() || s["key"].get<std::string>().empty()) { e = "\"key\" needs a key name"; return nullptr; }
    return std::make_unique<KeyStep>(s["key"].get<std::string>());
  });
  table.emplace("app", [](const Json& s, std::string& e) -> std::unique_ptr<DriverStep> {
    static const std::pair<const char*, AppEvent> kEvents[] = {
        {"focus_lost", AppEvent::FocusLost}, {"focus_gained", AppEvent::FocusGained}, {"background", AppEvent::Paused},
        {"foreground", AppEvent::Resumed},   {"gamepad_lost", AppEvent::GamepadLost}};
    // A value that is not a string and an unknown name both fall through to the same error.
    if (s["app"].is_string())
      for (const auto& [name, ev] : kEvents)
        if (s["app"].get<std::string>() == name) return std::make_unique<AppEventStep>(ev);
    e = "\"app\" needs one of \"focus_lost\", \"focus_gained\", \"background\", \"foreground\", \"gamepad_lost\"";
    return nullptr;
  });
  table.emplace("call", [](const Json& s, std::string& e) -> std::unique_ptr<DriverStep> {
    if (!s["call"].is_string() || s["call"].get<std::string>().find('#') == std::string::npos) {
      e = "\"call\" needs \"PATH#Component.Operation\"";
      return nullptr;
    }
    // Stays at its default when the step has no "arg"; CallStep then checks whether the operation
    // needs one.
    Value arg;
    LoadContext ctx;
    ctx.file = "script";
    if (s.contains("arg") && !Codec<Value>::read(s["arg"], arg, ctx)) { e = "\"arg\" must be an int, float, bool, string or {\"object\": PATH}"; return nullptr; }
    return std::make_unique<CallStep>(s["call"].get<std::string>(), arg);
  });
  table.emplace("dump", [](const Json& s, std::string& e) -> std::unique_ptr<DriverStep> {
    if (!s["dump"].is_string()) { e = "\"dump\" needs a file name or \"-\""; return nullptr; }
    return std::make_unique<DumpStep>(s["dump"].get<std::string>());
  });
  table.emplace("type", [](const Json& s, std::string& e) -> std::unique_ptr<DriverStep> {
    if (!s["type"].is_string()) { e = "\"type\" needs a string"; return nullptr; }
    return std::make_unique<TypeStep>(s["type"].get<std::string>());
  });
  table.emplace("look", [](const Json& s, std::string& e) -> std::unique_ptr<DriverStep> {
    const Json& a = s["look"];
    double d[2];
    // A drag is some screens wide at most; a look lasts at most a day of frames.
    if (!a.is_array() || a.size() != 2 || !driverNumber(a[0], 1e5, d[0]) || !driverNumber(a[1], 1e5, d[1])) {
      e = "\"look\" needs [dx, dy] in pixels, each within 100000";
      return nullptr;
    }
    // By default the whole drag is made in a single move.
    int64_t frames = 1;
    // The upper bound, 5184000, also fits an int, so the cast below loses nothing.
    if (s.contains("frames") && !wholeNumber(s["frames"], 1, 60 * 60 * 60 * 24, frames)) {
      e = "\"frames\" must be a whole number from 1 to 5184000";
      return nullptr;
    }
    return std::make_unique<LookStep>(Vec2(float(d[0]), float(d[1])), int(frames));
  });
}

}  // namespace bz
