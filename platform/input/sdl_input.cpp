/*
 * Translates SDL events into calls on Input. handleEvent turns fingers and the left mouse button
 * into touches, keys and pad buttons into named keys, and adds up captured mouse motion in lookX_
 * and lookY_. endEvents then runs once per frame to sample the keyboard, sticks and triggers and
 * write the axes, handing over the collected look motion and zeroing it. Fingers and mouse draw
 * touch ids from the same ten numbers, and positions rely on setScreen and setContentRect having
 * been given the current sizes.
 */
#include "platform/input/sdl_input.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/input/input.h"

namespace bz {

// Letter and digit key codes equal their ASCII values, so they are returned as they are. Names
// taken from SDL are lower-cased: "Left Shift" becomes "left shift".
std::string sdlKeyName(int32_t key) {
  if ((key >= 'a' && key <= 'z') || (key >= '0' && key <= '9')) return std::string(1, char(key));
  switch (key) {
    case SDLK_ESCAPE: return "escape";
    case SDLK_AC_BACK: return "escape";   // a phone's back key
    case SDLK_SPACE: return "space";
    case SDLK_RETURN: case SDLK_KP_ENTER: return "return";
    default: break;
  }
  std::string n = SDL_GetKeyName(SDL_Keycode(key));
  for (char& c : n) c = char(std::tolower(static_cast<unsigned char>(c)));
  return n;
}

namespace {
constexpr const char* kDefaultWalk[4] = {"w", "s", "a", "d"};
constexpr SDL_Scancode kDefaultWalkScancodes[4] = {SDL_SCANCODE_W, SDL_SCANCODE_S, SDL_SCANCODE_A, SDL_SCANCODE_D};
}  // namespace

SdlInput::SdlInput() {
  for (size_t i = 0; i < 4; ++i) walkScancodes_[i] = kDefaultWalkScancodes[i];
}

// A default name in its own slot keeps the physical place; another name goes from name to key code
// to scancode in the current layout. An unknown name ends as SDL_SCANCODE_UNKNOWN, which endEvents
// reads as not held.
void SdlInput::setKeys(const std::array<std::string, 4>& walk, const std::string& lookToggle) {
  for (size_t i = 0; i < 4; ++i) {
    // A chosen key is the key of that name wherever the layout puts it.
    walkScancodes_[i] = walk[i] == kDefaultWalk[i] ? kDefaultWalkScancodes[i]
                                                    : int(SDL_GetScancodeFromKey(SDL_GetKeyFromName(walk[i].c_str())));
  }
  lookToggle_ = lookToggle;
}

void SdlInput::setScreen(int dw, int dh, int ww, int wh) {
  width_ = std::max(1, dw);
  height_ = std::max(1, dh);
  // A 2560-pixel drawable over a 1280-unit window gives 2. A zero window size falls back to 1
  // rather than dividing by it.
  pxScaleX_ = ww > 0 ? float(dw) / float(ww) : 1.0f;
  pxScaleY_ = wh > 0 ? float(dh) / float(wh) : 1.0f;
}

void SdlInput::setContentRect(int x, int y, int, int) {
  contentX_ = x;
  contentY_ = y;
}

// Gives the finger's touch id, or -1 when it is unknown or no id is free. New fingers skip the id
// the mouse holds, so the two never share one touch.
int SdlInput::fingerSlot(int64_t f, bool create) {
  for (int i = 0; i < kMaxFingers; ++i)
    if (fingerUsed_[size_t(i)] && fingers_[size_t(i)] == f) return i;
  if (!create) return -1;
  for (int i = 0; i < kMaxFingers; ++i)
    if (!fingerUsed_[size_t(i)] && i != mouseTouch_) {
      fingerUsed_[size_t(i)] = true;
      fingers_[size_t(i)] = f;
      return i;
    }
  return -1;
}

void SdlInput::releaseMouseTouch() {
  if (mouseTouch_ < 0) return;
  Input::touchUp(mouseTouch_, Input::mousePosition());
  mouseTouch_ = -1;
}

void SdlInput::setPointerCaptured(bool on) {
  if (on == captured_) return;
  captured_ = on;
  // While captured, motion turns the view and no longer moves the touch, so a held one is ended
  // here.
  if (on) releaseMouseTouch();
  SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE);
}

void SdlInput::openController(int index) {
  if (pad_ || !SDL_IsGameController(index)) return;
  // Opening takes a device index, but removal events carry an instance id, so that id is kept for
  // comparison. A second pad is ignored while one is open.
  pad_ = SDL_GameControllerOpen(index);
  if (pad_) padId_ = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad_));
}

static const char* padButtonName(int b) {
  switch (b) {
    case SDL_CONTROLLER_BUTTON_A: return "gamepad_a";
    case SDL_CONTROLLER_BUTTON_B: return "gamepad_b";
    case SDL_CONTROLLER_BUTTON_X: return "gamepad_x";
    case SDL_CONTROLLER_BUTTON_Y: return "gamepad_y";
    case SDL_CONTROLLER_BUTTON_BACK: return "gamepad_back";
    case SDL_CONTROLLER_BUTTON_START: return "gamepad_start";
    case SDL_CONTROLLER_BUTTON_GUIDE: return "gamepad_guide";
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return "gamepad_lb";
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return "gamepad_rb";
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: return "gamepad_ls";
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return "gamepad_rs";
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return "gamepad_up";
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return "gamepad_down";
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return "gamepad_left";
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return "gamepad_right";
    default: return nullptr;
  }
}

void SdlInput::handleEvent(const SDL_Event& e) {
  auto toScreen = [&](float wx, float wy) {
    // Flips y to a bottom-left origin. With height 1440, scale 2 and content at (0, 100), window
    // point (10, 20) becomes (20, 1300).
    return Vec2(wx * pxScaleX_ - float(contentX_), float(height_) - wy * pxScaleY_ - float(contentY_));
  };
  switch (e.type) {
    case SDL_FINGERDOWN: case SDL_FINGERMOTION: case SDL_FINGERUP: {
      // SDL gives finger positions as 0..1 of the window, so they scale by the drawable size, not
      // by pxScaleX_.
      Vec2 p{e.tfinger.x * float(width_) - float(contentX_), (1.0f - e.tfinger.y) * float(height_) - float(contentY_)};
      int id = fingerSlot(int64_t(e.tfinger.fingerId), e.type == SDL_FINGERDOWN);
      if (id < 0) break;
      if (e.type == SDL_FINGERDOWN) Input::touchDown(id, p);
      else if (e.type == SDL_FINGERMOTION) Input::touchMove(id, p);
      else {
        Input::touchUp(id, p);
        // The slot is free at once; Input no longer matches the ended touch, so a new finger may
        // take the id in this same frame.
        fingerUsed_[size_t(id)] = false;
      }
      break;
    }
    case SDL_MOUSEMOTION:
      // SDL also makes mouse events out of touches; those fingers are already handled above.
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      if (captured_) {
        lookX_ += float(e.motion.xrel) * mouseSensitivity;
        lookY_ -= float(e.motion.yrel) * mouseSensitivity;   // SDL's y grows downwards
        break;
      }
      Input::mouseMove(toScreen(float(e.motion.x), float(e.motion.y)));
      if (mouseTouch_ >= 0) Input::touchMove(mouseTouch_, Input::mousePosition());
      break;
    case SDL_MOUSEBUTTONDOWN: case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      bool down = e.type == SDL_MOUSEBUTTONDOWN;
      int b = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : e.button.button == SDL_BUTTON_MIDDLE ? 2 : -1;
      if (b < 0) break;
      if (!captured_) Input::mouseMove(toScreen(float(e.button.x), float(e.button.y)));
      Input::mouseButton(b, down);
      if (b == 1 && down) { setPointerCaptured(!captured_); break; }
      if (b == 0 && !captured_) {
        if (down && mouseTouch_ < 0) {
          // The mouse is touch 0 unless a finger already holds that id.
          for (int i = 0; i < kMaxFingers; ++i)
            if (!fingerUsed_[size_t(i)]) { mouseTouch_ = i; break; }
          if (mouseTouch_ >= 0) Input::touchDown(mouseTouch_, Input::mousePosition());
        } else if (!down) {
          releaseMouseTouch();
        }
      }
      break;
    }
    case SDL_KEYDOWN: case SDL_KEYUP: {
      std::string name = sdlKeyName(e.key.keysym.sym);
      if (e.type == SDL_KEYDOWN) {
        if (e.key.repeat) break;
        if (name == lookToggle_) setPointerCaptured(!captured_);
        Input::keyDown(name);
      } else {
        Input::keyUp(name);
      }
      break;
    }
    case SDL_TEXTINPUT:
      Input::addText(e.text.text);
      break;
    case SDL_CONTROLLERDEVICEADDED:
      openController(e.cdevice.which);
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (pad_ && e.cdevice.which == padId_) {
        SDL_GameControllerClose(pad_);
        pad_ = nullptr;
        padId_ = -1;
        Input::setAxis("Horizontal", Input::Source::Gamepad, 0);
        Input::setAxis("Vertical", Input::Source::Gamepad, 0);
      }
      break;
    case SDL_CONTROLLERBUTTONDOWN: case SDL_CONTROLLERBUTTONUP:
      if (const char* n = padButtonName(e.cbutton.button)) {
        if (e.type == SDL_CONTROLLERBUTTONDOWN) Input::keyDown(n);
        else Input::keyUp(n);
      }
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        setPointerCaptured(false);
        // The button's release may not arrive once focus is gone, so the touch ends here.
        // setPointerCaptured returns early when nothing was captured and would leave it down.
        releaseMouseTouch();
      }
      break;
    default:
      break;
  }
}

void SdlInput::endEvents(float dt) {
  const Uint8* k = SDL_GetKeyboardState(nullptr);
  float h = 0, v = 0;
  if (k) {
    auto held = [&](int code) { return code > SDL_SCANCODE_UNKNOWN && code < SDL_NUM_SCANCODES && k[code]; };
    // Opposite keys cancel: right and left together give 1 - 1 = 0.
    h = float((held(walkScancodes_[3]) || k[SDL_SCANCODE_RIGHT]) - (held(walkScancodes_[2]) || k[SDL_SCANCODE_LEFT]));
    v = float((held(walkScancodes_[0]) || k[SDL_SCANCODE_UP]) - (held(walkScancodes_[1]) || k[SDL_SCANCODE_DOWN]));
  }
  Input::setAxis("Horizontal", Input::Source::Keyboard, h);
  Input::setAxis("Vertical", Input::Source::Keyboard, v);
  // Written even when 0, because setAxis keeps the last value and the view would go on turning.
  Input::setAxis("Mouse X", Input::Source::Keyboard, lookX_);
  Input::setAxis("Mouse Y", Input::Source::Keyboard, lookY_);
  lookX_ = lookY_ = 0;

  float lx = 0, ly = 0, rx = 0, ry = 0;
  if (pad_) {
    auto axis = [&](SDL_GameControllerAxis a) { return float(SDL_GameControllerGetAxis(pad_, a)) / 32767.0f; };
    // Round dead zone: it works on the stick's length, so the direction is kept, and rescales what
    // is left to 0..1. At 0.2, a length of 0.6 becomes (0.6 - 0.2) / 0.8 = 0.5. Needs a dead zone
    // above 0 and below 1.
    auto dead = [&](float& x, float& y) {
      float m = std::sqrt(x * x + y * y);
      if (m < stickDeadZone) { x = y = 0; return; }
      float k2 = std::min(1.0f, (m - stickDeadZone) / (1.0f - stickDeadZone)) / m;
      x *= k2;
      y *= k2;
    };
    lx = axis(SDL_CONTROLLER_AXIS_LEFTX);
    ly = -axis(SDL_CONTROLLER_AXIS_LEFTY);
    rx = axis(SDL_CONTROLLER_AXIS_RIGHTX);
    ry = -axis(SDL_CONTROLLER_AXIS_RIGHTY);
    dead(lx, ly);
    dead(rx, ry);
    bool lt = axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT) > 0.5f, rt = axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT) > 0.5f;
    // Triggers are analog; comparing with the last state gives one key press or release per
    // crossing of the half-way point.
    if (lt != ltDown_) { lt ? Input::keyDown("gamepad_lt") : Input::keyUp("gamepad_lt"); ltDown_ = lt; }
    if (rt != rtDown_) { rt ? Input::keyDown("gamepad_rt") : Input::keyUp("gamepad_rt"); rtDown_ = rt; }
  }
  Input::setAxis("Horizontal", Input::Source::Gamepad, lx);
  Input::setAxis("Vertical", Input::Source::Gamepad, ly);
  // At 30 frames a second dt * 60 is 2, so full tilt at speed 2 gives 4 per frame, 120 a second,
  // the same as 2 per frame at 60.
  const float frames = dt * 60.0f;   // the stick turns at the same speed whatever the frame rate
  Input::setAxis("Mouse X", Input::Source::Gamepad, rx * stickLookSpeed * frames);
  Input::setAxis("Mouse Y", Input::Source::Gamepad, ry * stickLookSpeed * frames);
}

// Call while SDL is still running, since it gives the mouse back and closes the pad.
void SdlInput::shutdown() {
  setPointerCaptured(false);
  if (pad_) SDL_GameControllerClose(pad_);
  pad_ = nullptr;
  padId_ = -1;
}

}  // namespace bz
