/*
 * Holds one shared snapshot of the input for the current frame, written by a backend and read by
 * game code. beginFrame drops what lasts one frame (key and button edges, ended touches, typed
 * text), then the event calls add new input, then the getters are read; held keys, held buttons
 * and axis values carry over until something changes them. It all lives in a single InputState
 * without locking, so the calls belong on one thread.
 */
#include "platform/input/input.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <vector>

namespace bz {
namespace {
// One slot per source, so a source that falls back to 0 leaves the others' input alone.
struct AxisState {
  std::array<float, size_t(Input::Source::Count)> src{};
};
struct InputState {
  std::vector<Touch> touches;
  Vec2 mouse{0, 0};
  std::array<bool, 3> mouseDown{};
  std::array<bool, 3> mousePressed{};
  std::array<bool, 3> mouseReleased{};
  std::set<std::string, std::less<>> keys, pressed, released;
  std::map<std::string, AxisState, std::less<>> axes;
  std::string text;
  bool axesBlocked = false;
};
InputState& s() {
  static InputState st;
  return st;
}
// Skips ended touches, which stay listed until beginFrame: a finger lifted and put down again
// within one frame gets a second entry under the same id.
Touch* findTouch(int id) {
  for (auto& t : s().touches)
    if (t.fingerId == id && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) return &t;
  return nullptr;
}
const Touch kNoTouch{};
}  // namespace

int Input::touchCount() { return int(s().touches.size()); }
const Touch& Input::getTouch(int i) {
  if (i < 0 || size_t(i) >= s().touches.size()) return kNoTouch;
  return s().touches[size_t(i)];
}
Vec2 Input::mousePosition() { return s().mouse; }
bool Input::getMouseButton(int b) { return b >= 0 && b < 3 && s().mouseDown[size_t(b)]; }
bool Input::getMouseButtonDown(int b) { return b >= 0 && b < 3 && s().mousePressed[size_t(b)]; }
bool Input::getMouseButtonUp(int b) { return b >= 0 && b < 3 && s().mouseReleased[size_t(b)]; }
bool Input::getKey(std::string_view n) { return s().keys.count(n) > 0; }
bool Input::getKeyDown(std::string_view n) { return s().pressed.count(n) > 0; }
bool Input::getKeyUp(std::string_view n) { return s().released.count(n) > 0; }
std::vector<std::string> Input::keysDown() { return {s().pressed.begin(), s().pressed.end()}; }

float Input::getAxis(std::string_view name) {
  auto it = s().axes.find(name);
  if (it == s().axes.end()) return 0.0f;
  float sum = 0;
  if (s().axesBlocked) sum = it->second.src[size_t(Source::Driver)];
  else
    for (float v : it->second.src) sum += v;
  if (name == "Mouse X" || name == "Mouse Y") return sum;
  // Keyboard 1 plus joystick 0.5 gives 1, not 1.5.
  return std::clamp(sum, -1.0f, 1.0f);
}

void Input::setAxis(std::string_view axis, Source src, float value) {
  auto it = s().axes.find(axis);
  if (it == s().axes.end()) it = s().axes.emplace(std::string(axis), AxisState{}).first;
  it->second.src[size_t(src)] = value;
}

float Input::getAxisSource(std::string_view axis, Source src) {
  auto it = s().axes.find(axis);
  return it == s().axes.end() ? 0.0f : it->second.src[size_t(src)];
}

void Input::setPlayerAxesBlocked(bool blocked) { s().axesBlocked = blocked; }
bool Input::playerAxesBlocked() { return s().axesBlocked; }

const std::string& Input::inputString() { return s().text; }

void Input::beginFrame() {
  InputState& st = s();
  // Ended touches go before the phases are reset; the other way round they would turn Stationary
  // and stay listed.
  st.touches.erase(std::remove_if(st.touches.begin(), st.touches.end(),
                                  [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; }),
                   st.touches.end());
  for (auto& t : st.touches) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = {0, 0};
  }
  st.pressed.clear();
  st.released.clear();
  st.mousePressed = {};
  st.mouseReleased = {};
  st.text.clear();
}

void Input::touchDown(int id, Vec2 pos) {
  if (Touch* t = findTouch(id)) {
    // Added up, as several moves can arrive in one frame: 10 to 13 to 18 gives 8.
    t->deltaPosition += pos - t->position;
    t->position = pos;
    t->phase = TouchPhase::Moved;
    return;
  }
  s().touches.push_back(Touch{id, pos, {0, 0}, TouchPhase::Began});
}

void Input::touchMove(int id, Vec2 pos) {
  Touch* t = findTouch(id);
  if (!t) return;
  t->deltaPosition += pos - t->position;
  t->position = pos;
  // A touch that starts and moves in one frame stays Began, so readers don't miss the start.
  if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
}

void Input::touchUp(int id, Vec2 pos) {
  Touch* t = findTouch(id);
  if (!t) return;
  t->deltaPosition += pos - t->position;
  t->position = pos;
  t->phase = TouchPhase::Ended;
}

void Input::mouseMove(Vec2 pos) { s().mouse = pos; }
void Input::mouseButton(int b, bool down) {
  if (b < 0 || b >= 3) return;
  auto& st = s();
  // Edges need a change of state. A press and release within one frame sets both flags, with
  // mouseDown false at the end.
  if (down && !st.mouseDown[size_t(b)]) st.mousePressed[size_t(b)] = true;
  if (!down && st.mouseDown[size_t(b)]) st.mouseReleased[size_t(b)] = true;
  st.mouseDown[size_t(b)] = down;
}
void Input::keyDown(std::string_view n) {
  auto& st = s();
  // Tested before the insert, so a repeated keyDown for a held key makes no new press.
  if (!st.keys.count(n)) st.pressed.emplace(n);
  st.keys.emplace(n);
}
void Input::keyUp(std::string_view n) {
  auto& st = s();
  auto it = st.keys.find(n);
  if (it != st.keys.end()) {
    st.keys.erase(it);
    st.released.emplace(n);
  }
}
void Input::addText(std::string_view t) { s().text.append(t); }
void Input::reset() { s() = InputState{}; }

}  // namespace bz
