#pragma once
// Logical UI controls. They hold the state game code reads and writes; layout, hit testing and
// pointer dispatch run on the CPU (ui_system.h) so headless runs behave as windowed ones;
// platform/render draws them.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/live_list.h"
#include "platform/core/math.h"
#include "platform/core/assets.h"

namespace bz {

class GameObject;

// A picture (texture region) by asset name; the renderer resolves its pixels.
class Sprite : public Asset {
 public:
  static constexpr const char* kAssetKind = "sprite";
  int width = 64, height = 64;
  std::string texture;   // procedural texture or image file name
  Color tint = Color::white();
};

class Font : public Asset {
 public:
  static constexpr const char* kAssetKind = "font";
  std::string file;
};

// One call bound in scene data: { "target": PATH, "call": "Component.Operation", "arg": V }.
struct OpBinding {
  GameObject* target = nullptr;
  std::string call;
  Value arg;
};
// A list of bindings plus listeners added from code.
struct OpEvent {
  std::vector<OpBinding> bindings;
  std::vector<std::function<void()>> listeners;
  void invoke() const;
  void addListener(std::function<void()> fn) { listeners.push_back(std::move(fn)); }
  void removeAllListeners() { listeners.clear(); }
};
struct OpEventInt {
  std::vector<OpBinding> bindings;   // called with the int value unless the binding sets "arg"
  std::vector<std::function<void(int)>> listeners;
  void invoke(int v) const;
  void addListener(std::function<void(int)> fn) { listeners.push_back(std::move(fn)); }
};
struct OpEventFloat {
  std::vector<OpBinding> bindings;
  std::vector<std::function<void(float)>> listeners;
  void invoke(float v) const;
  void addListener(std::function<void(float)> fn) { listeners.push_back(std::move(fn)); }
};
struct OpEventString {
  std::vector<OpBinding> bindings;
  std::vector<std::function<void(const std::string&)>> listeners;
  void invoke(const std::string& v) const;
  void addListener(std::function<void(const std::string&)> fn) { listeners.push_back(std::move(fn)); }
};

enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize, Expand };

// Root of a UI tree. With ScaleWithScreenSize, reference-resolution units map onto the screen
// by mixing the width and height ratios (match 0 = width, 1 = height). Expand takes the smaller
// ratio, so the whole reference canvas stays on screen: height-matched on wide screens, narrowed
// to the width on screens squarer than the reference (a 4:3 tablet) instead of cut at the sides.
class Canvas : public Component {
 public:
  int sortingOrder = 0;
  ScaleMode scaleMode = ScaleMode::ScaleWithScreenSize;
  Vec2 referenceResolution{1920, 1080};
  float matchWidthOrHeight = 0.5f;
  float scaleFactor() const;   // screen pixels per canvas unit
  void Awake() override;
  void OnDestroy() override;

 private:
  LiveLink live_;   // in the UI system's canvases from Awake to OnDestroy
};

// Rectangle relative to the parent rect: anchors (0..1 of the parent), pivot, offset, size.
class RectTransform : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{0, 0};
  Vec2 sizeDelta{100, 100};
  // Screen rectangle in pixels (origin bottom-left): x, y, w, h. Layout of this frame.
  Vec4 screenRect() const;
  Vec2 screenCenter() const { Vec4 r = screenRect(); return {r.x + r.z * 0.5f, r.y + r.w * 0.5f}; }
  Vec4 rect_{0, 0, 0, 0};   // written by the layout pass
  // The whole rectangle at once, for UI built from code.
  void set(Vec2 anchorMin_, Vec2 anchorMax_, Vec2 pivot_, Vec2 anchoredPosition_, Vec2 sizeDelta_) {
    anchorMin = anchorMin_;
    anchorMax = anchorMax_;
    pivot = pivot_;
    anchoredPosition = anchoredPosition_;
    sizeDelta = sizeDelta_;
  }
};

// Anything drawn: colour and whether it catches pointer hits.
class Graphic : public Component {
 public:
  Color color = Color::white();
  bool raycastTarget = true;
  Color effectiveColor() const;   // colour times the alpha of enclosing groups
};

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

class Text : public Graphic {
 public:
  Text() { raycastTarget = false; }
  std::string text;
  int fontSize = 32;
  TextAnchor alignment = TextAnchor::MiddleCenter;
  Font* font = nullptr;   // default DejaVu Sans
  bool bold = false;
};

enum class ImageType { Simple, Sliced, Tiled, Filled };
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

class Image : public Graphic {
 public:
  Sprite* sprite = nullptr;
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  int fillOrigin = 0;
  bool fillClockwise = true;
  float fillAmount() const { return fillAmount_; }
  void setFillAmount(float v);   // clamped to 0..1
  float fillAmount_ = 1.0f;      // scene data; use setFillAmount from code
};

class RawImage : public Graphic {
 public:
  std::string texture;
};

// Alpha, interactable and touch blocking for a whole subtree.
class CanvasGroup : public Component {
 public:
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;
};

// Base of controls that take pointer input.
class Selectable : public Component {
 public:
  bool interactable = true;
  Color normalColor = Color::white();
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  Color highlightedColor{1.0f, 0.9f, 0.8f, 1};   // while the keyboard or gamepad focus is on it
  bool isInteractable() const;   // own flag and every enclosing group's
  bool pressed() const { return pressed_; }
  bool highlighted() const { return highlighted_; }
  bool pressed_ = false;
  bool highlighted_ = false;
};

class Button : public Selectable {
 public:
  OpEvent onClick;
  OpEvent onDown;   // pointer went down on the button (held buttons)
  OpEvent onUp;     // pointer released after going down on it
};

class Toggle : public Selectable {
 public:
  bool isOn = false;
  OpEventInt onValueChanged;
  void setIsOn(bool v);
};

class Slider : public Selectable {
 public:
  float minValue = 0, maxValue = 1;
  bool wholeNumbers = false;
  float value() const { return value_; }
  void setValue(float v);   // clamps, notifies when it changes
  OpEventFloat onValueChanged;
  float value_ = 0;
};

class Dropdown : public Selectable {
 public:
  std::vector<std::string> options;
  int value() const { return value_; }
  void setValue(int v);   // clamps to the options, notifies when it changes
  bool expanded = false;
  int highlightedOption = -1;   // the option the keyboard or gamepad is on while expanded
  OpEventInt onValueChanged;
  int value_ = 0;
};

// A text field; on phones typing goes through our on-screen keyboard.
class InputField : public Selectable {
 public:
  std::string text;
  int characterLimit = 0;
  std::string placeholder;
  bool focused = false;
  OpEventString onValueChanged;
  OpEventString onEndEdit;
  void setText(const std::string& t);
  void appendText(const std::string& s);
  void backspace();
  void submit();
};

// Pointer events for components that want them (the look field, held buttons, the joystick).
struct PointerEvent {
  int pointerId = 0;
  Vec2 position{0, 0};
  Vec2 delta{0, 0};
  Vec2 pressPosition{0, 0};
};
class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  virtual void OnPointerDown(const PointerEvent&) {}
  virtual void OnPointerUp(const PointerEvent&) {}
  virtual void OnPointerClick(const PointerEvent&) {}
  virtual void OnDrag(const PointerEvent&) {}
};

// A screen region whose drag turns the view. The game's look field is one; the driver's look
// verb drags on the first one shown, whatever the game calls it.
class LookField : public PointerHandler {};

}  // namespace bz

#include "platform/core/registry.h"

namespace bz {
BZ_RECORD_TYPE(OpBinding)
// Event fields are written in scene data as a list of bindings.
template <> struct FieldTypeOf<OpEvent> {
  static FieldType make() { return field_types::listMember<&OpEvent::bindings>(&OpEvent::bindings, "event"); }
};
template <> struct FieldTypeOf<OpEventInt> {
  static FieldType make() { return field_types::listMember<&OpEventInt::bindings>(&OpEventInt::bindings, "event"); }
};
template <> struct FieldTypeOf<OpEventFloat> {
  static FieldType make() { return field_types::listMember<&OpEventFloat::bindings>(&OpEventFloat::bindings, "event"); }
};
template <> struct FieldTypeOf<OpEventString> {
  static FieldType make() { return field_types::listMember<&OpEventString::bindings>(&OpEventString::bindings, "event"); }
};
}  // namespace bz
