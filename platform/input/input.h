#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace bz {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vec2 position{0, 0};        // pixels, origin bottom-left
  Vec2 deltaPosition{0, 0};   // since last frame
  TouchPhase phase = TouchPhase::Began;
};

// Input state of the current frame: touches (the mouse acts as touch 0 where there is no
// touch screen), keys by name ("w", "a", "escape", "space", "e", "left", ...), and virtual
// axes ("Horizontal", "Vertical", "Mouse X", "Mouse Y") fed by several sources.
class Input {
 public:
  static int touchCount();
  static const Touch& getTouch(int index);
  static Vec2 mousePosition();
  static bool getMouseButton(int button);
  static bool getMouseButtonDown(int button);
  static bool getMouseButtonUp(int button);
  static bool getKey(std::string_view name);
  static bool getKeyDown(std::string_view name);
  static bool getKeyUp(std::string_view name);
  // Every key that went down this frame, by name (for a screen where the player picks a key).
  static std::vector<std::string> keysDown();
  // Sum of all sources of the axis, clamped to -1..1 ("Mouse X"/"Mouse Y" are not clamped).
  static float getAxis(std::string_view name);
  static float getAxisRaw(std::string_view name) { return getAxis(name); }

  // Sources: the on-screen joystick, the keyboard, a gamepad stick, the driver.
  enum class Source { Joystick = 0, Keyboard = 1, Gamepad = 2, Driver = 3, Count = 4 };
  static void setAxis(std::string_view axis, Source src, float value);
  // One source's own contribution to an axis (the UI reads the gamepad stick for focus moves).
  static float getAxisSource(std::string_view axis, Source src);
  // While a dialogue is up the player's own sources (keyboard, gamepad, on-screen joystick) stop
  // feeding the axes; the driver's do not, so scripts stay in charge.
  static void setPlayerAxesBlocked(bool blocked);
  static bool playerAxesBlocked();
  // The text typed this frame (physical keyboard).
  static const std::string& inputString();

  // Backend side (SDL events, the driver).
  static void beginFrame();   // ages touches and key edges; call before feeding new events
  static void touchDown(int fingerId, Vec2 pos);
  static void touchMove(int fingerId, Vec2 pos);
  static void touchUp(int fingerId, Vec2 pos);
  static void mouseMove(Vec2 pos);
  static void mouseButton(int button, bool down);
  static void keyDown(std::string_view name);
  static void keyUp(std::string_view name);
  static void addText(std::string_view utf8);
  static void reset();
};

}  // namespace bz
