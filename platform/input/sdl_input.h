#pragma once
#include <array>
#include <cstdint>
#include <string>

union SDL_Event;
struct _SDL_GameController;

namespace bz {

// Turns SDL events into Input's state: fingers become touches (ids 0..9, smallest free first),
// the left mouse button acts as a touch where no finger is down, the walking keys (WASD unless
// the player chose others) and arrows feed "Horizontal" and "Vertical" (Source::Keyboard), mouse
// look with the pointer captured (the look-toggle key, Tab unless chosen otherwise, or the right
// mouse button toggles) feeds "Mouse X"/"Mouse Y", Escape is the key "escape" (the phone's back key).
// A gamepad (SDL's controller API): left stick walks (Source::Gamepad), right stick looks,
// buttons are keys "gamepad_a", "gamepad_b", "gamepad_x", "gamepad_y", "gamepad_start",
// "gamepad_back", "gamepad_lb", "gamepad_rb", "gamepad_lt", "gamepad_rt", "gamepad_up",
// "gamepad_down", "gamepad_left", "gamepad_right", "gamepad_ls", "gamepad_rs".
class SdlInput {
 public:
  // Drawable pixels per window unit (HiDPI) and the drawable height (to flip y to bottom-left).
  void setScreen(int drawableW, int drawableH, int windowW, int windowH);
  // Where the game's picture sits in the drawable (pixels from its bottom-left): positions are
  // given relative to it, so a letterboxed view is touched where it is drawn.
  void setContentRect(int x, int y, int w, int h);
  void handleEvent(const SDL_Event& e);
  // After the frame's events: keyboard and gamepad axes, mouse-look deltas.
  void endEvents(float dt);
  void shutdown();

  // The player's walking keys (forward, back, left, right) and look-toggle key, by the names
  // sdlKeyName gives. The defaults walk by the keys' places, so WASD sits under the same
  // fingers on any layout; the arrows always walk.
  void setKeys(const std::array<std::string, 4>& walk, const std::string& lookToggle);
  bool hasGamepad() const { return pad_ != nullptr; }

  bool pointerCaptured() const { return captured_; }
  void setPointerCaptured(bool on);
  static constexpr int kMaxFingers = 10;
  // Mouse-look degrees-ish per pixel and right-stick speed (per 60 Hz frame at full tilt).
  float mouseSensitivity = 0.1f;
  float stickLookSpeed = 2.0f;
  float stickDeadZone = 0.2f;

  SdlInput();

 private:
  int fingerSlot(int64_t sdlFinger, bool create);
  void openController(int joystickIndex);
  void releaseMouseTouch();

  std::array<int64_t, kMaxFingers> fingers_{};
  std::array<bool, kMaxFingers> fingerUsed_{};
  int mouseTouch_ = -1;   // touch id the mouse button holds, -1 none
  bool captured_ = false;
  float lookX_ = 0, lookY_ = 0;
  float pxScaleX_ = 1, pxScaleY_ = 1;
  int height_ = 720, width_ = 1280;
  int contentX_ = 0, contentY_ = 0;
  _SDL_GameController* pad_ = nullptr;
  int32_t padId_ = -1;
  bool ltDown_ = false, rtDown_ = false;
  std::array<int, 4> walkScancodes_;   // forward, back, left, right
  std::string lookToggle_ = "tab";
};

// Our key name for an SDL key code: letters and digits as themselves, then "escape", "space",
// "return", "backspace", "tab", "left", "right", "up", "down", "left shift", ... (SDL's name
// lower-cased).
std::string sdlKeyName(int32_t keycode);

}  // namespace bz
