/*
 * Holds the behaviour of the controls and ties them to scene and asset data. Each value setter
 * brings its input into range, returns without a notice when nothing changed, and otherwise stores
 * the value before firing its event. An event runs the calls bound in scene data first and the
 * listeners added from code after them. Colour and interactability are worked out on request by
 * walking up through the enclosing groups. Static registration at the end of the code gives the
 * loader its sprites, fonts, fields and checks.
 */
#include "platform/ui/ui.h"

#include <algorithm>
#include <cmath>

#include "platform/app/app.h"
#include "platform/app/files.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/data/field_json.h"
#include "platform/data/load_context.h"
#include "platform/ui/ui_system.h"

namespace bz {

// ---- events ------------------------------------------------------------------------------------
static void runBinding(const OpBinding& b, const Value& fallback) {
  if (!b.target) return;
  // A binding's own argument wins over the event's value. A slider moved to 0.3 passes 0.3 to a
  // binding without "arg", while one with "arg" 1 gets 1 at every move.
  callOperation(b.target, b.call, std::holds_alternative<std::monostate>(b.arg) ? fallback : b.arg);
}
// Works on a copy of the listeners, so one removed during the round still runs in it, and one
// added waits for the next invoke.
void OpEvent::invoke() const {
  for (auto& b : bindings) runBinding(b, {});
  auto copy = listeners;  // a listener may add or remove listeners
  for (auto& l : copy) l();
}
void OpEventInt::invoke(int v) const {
  for (auto& b : bindings) runBinding(b, v);
  auto copy = listeners;
  for (auto& l : copy) l(v);
}
void OpEventFloat::invoke(float v) const {
  for (auto& b : bindings) runBinding(b, v);
  auto copy = listeners;
  for (auto& l : copy) l(v);
}
void OpEventString::invoke(const std::string& v) const {
  for (auto& b : bindings) runBinding(b, v);
  auto copy = listeners;
  for (auto& l : copy) l(v);
}

// ---- controls ------------------------------------------------------------------------------------
float Canvas::scaleFactor() const {
  if (scaleMode == ScaleMode::ConstantPixelSize) return 1.0f;
  // The floor of 1 keeps a zero reference size from dividing by zero.
  const float sw = float(App::screenWidth()) / std::max(1.0f, referenceResolution.x);
  const float sh = float(App::screenHeight()) / std::max(1.0f, referenceResolution.y);
  // A 1024x768 screen against 1920x1080 gives ratios 0.533 and 0.711; 0.533 is taken, so the full
  // reference width fits.
  if (scaleMode == ScaleMode::Expand) return std::min(sw, sh);
  // Log-space mix, so that halving one side and doubling the other balance out.
  const float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  // On a 3840x1080 screen with a 1920x1080 reference, sw is 2 and sh is 1: match 0 gives 2, match
  // 1 gives 1, and match 0.5 gives the square root of 2, about 1.41.
  return std::pow(2.0f, std::log2(sw) * (1 - m) + std::log2(sh) * m);
}

void Canvas::Awake() {
  if (UiSystem* ui = World::get().system<UiSystem>()) ui->canvases().add(this, live_);
}
void Canvas::OnDestroy() { live_.leave(); }

Vec4 RectTransform::screenRect() const {
  // Lays out first if this frame has no layout yet. Code that reads rect_ directly gets the result
  // of the last pass instead.
  if (UiSystem* ui = World::get().system<UiSystem>()) ui->ensureLayout();
  return rect_;
}

// Multiplies in the alpha of each group from the graphic's own object up to the root. Groups of
// 0.5 and 0.8 around an opaque graphic give 0.4; if the inner 0.5 group ignores its parents, the
// walk stops there with 0.5.
Color Graphic::effectiveColor() const {
  Color c = color;
  for (const Transform* t = transform(); t; t = t->parent()) {
    if (auto* g = t->gameObject()->getComponent<CanvasGroup>()) {
      c.a *= g->alpha;
      if (g->ignoreParentGroups) break;
    }
  }
  return c;
}

bool Selectable::isInteractable() const {
  if (!interactable) return false;
  for (const Transform* t = transform(); t; t = t->parent()) {
    if (auto* g = t->gameObject()->getComponent<CanvasGroup>()) {
      if (!g->interactable) return false;
      // The group's own flag has been tested by now; ignoring parents only cuts off the groups
      // further up.
      if (g->ignoreParentGroups) break;
    }
  }
  return true;
}

// NaN is replaced by hand because std::clamp compares, and every comparison with NaN is false, so
// it would pass through.
void Image::setFillAmount(float v) { fillAmount_ = std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }

void Toggle::setIsOn(bool v) {
  if (isOn == v) return;
  isOn = v;
  onValueChanged.invoke(v ? 1 : 0);
}

void Slider::setValue(float v) {
  if (std::isnan(v)) return;
  // The ends are sorted so that a slider may run backwards; std::clamp needs its low bound not
  // above its high one.
  const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  v = std::clamp(v, lo, hi);
  if (wholeNumbers) v = std::round(v);
  // Compared after clamping and rounding, so dragging a whole-number slider from 3.1 to 3.4 stays
  // at 3 and sends nothing.
  if (v == value_) return;
  value_ = v;
  onValueChanged.invoke(v);
}

void Dropdown::setValue(int v) {
  // With three options, 7 becomes 2 and -1 becomes 0. The empty list is taken apart because its
  // upper bound would be -1, below the lower one.
  v = options.empty() ? 0 : std::clamp(v, 0, int(options.size()) - 1);
  if (v == value_) return;
  value_ = v;
  onValueChanged.invoke(v);
}

void InputField::setText(const std::string& t) {
  std::string n = t;
  // A limit of 0 or less means no limit. Typing into a full field is cut back to the same text, so
  // the test below ends it without a notice.
  if (characterLimit > 0 && int(n.size()) > characterLimit) n.resize(size_t(characterLimit));
  if (n == text) return;
  text = n;
  onValueChanged.invoke(text);
}
void InputField::appendText(const std::string& s) { setText(text + s); }
void InputField::backspace() {
  if (text.empty()) return;
  // Drop one UTF-8 character.
  size_t i = text.size() - 1;
  while (i > 0 && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) --i;
  // For "aé", bytes 61 C3 A9, the loop steps back over A9 and stops at C3, index 1, which leaves
  // "a".
  setText(text.substr(0, i));
}
void InputField::submit() {
  // Lowered before the event, so an onEndEdit listener already sees the editing as over.
  focused = false;
  onEndEdit.invoke(text);
}

// ---- pictures and faces by name ------------------------------------------------------------------
// assets/sprites/NAME.json: {"texture": "roundrect", "width": 64, "height": 64, "tint": [r, g, b, a]}
// assets/fonts/NAME.json: {"file": "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf"} (or a path
// under assets/).
namespace {
bool readAssetJson(const char* folder, std::string_view name, Json& out) {
  std::string text;
  if (!readFile(assetPath(std::string(folder) + "/" + std::string(name) + ".json"), text)) return false;
  // With exceptions switched off, broken text yields a discarded value, which is not an object and
  // so is reported by the same test as a wrong top level.
  out = Json::parse(text, nullptr, false);
  if (!out.is_object()) {
    logError(std::string(folder) + "/" + std::string(name) + ".json is not a JSON object");
    return false;
  }
  return true;
}
// Constructing the one object of this type registers both loaders during static initialization. A
// loader returns null when its JSON cannot be used.
struct UiAssetProviders {
  UiAssetProviders() {
    Assets::setProvider<Sprite>([](std::string_view name) -> std::unique_ptr<Sprite> {
      Json j;
      if (!readAssetJson("sprites", name, j)) return nullptr;
      auto s = std::make_unique<Sprite>();
      s->texture = j.value("texture", std::string());
      s->width = j.value("width", 64);
      s->height = j.value("height", 64);
      // Without this key the sprite keeps its white default.
      if (j.contains("tint")) {
        LoadContext ctx;
        ctx.file = "sprites/" + std::string(name) + ".json";
        Codec<Color>::read(j["tint"], s->tint, ctx);
      }
      return s;
    });
    Assets::setProvider<Font>([](std::string_view name) -> std::unique_ptr<Font> {
      Json j;
      // Indexing a missing key yields a null value, so an absent "file" and one that is not a
      // string both end here.
      if (!readAssetJson("fonts", name, j) || !j["file"].is_string()) return nullptr;
      auto f = std::make_unique<Font>();
      f->file = j["file"].get<std::string>();
      return f;
    });
  }
} uiAssetProviders;
}  // namespace

// ---- registration ------------------------------------------------------------------------------
BZ_RECORD(OpBinding) {
  t.field("target", &OpBinding::target);
  t.field("call", &OpBinding::call);
  t.field("arg", &OpBinding::arg);
  // A binding must reach an operation on its target; one that hands a scene name to a loading
  // screen must name a scene of the build list.
  t.check([](const OpBinding& b, LoadContext& ctx) {
    if (!b.target) return;   // a dangling target was reported when it was read
    const OpInfo* op = findOperation(b.target, b.call);
    if (!op) {
      ctx.fault("no operation \"" + b.call + "\" on " + b.target->path());
      return;
    }
    // A missing or empty name passes: a binding without "arg" gets its value only when the event
    // fires.
    if (op->sceneNameArg)
      if (const auto* name = std::get_if<std::string>(&b.arg); name && !name->empty()) ctx.checkSceneName(*name);
  });
}
BZ_ENUM(ScaleMode, {{"ConstantPixelSize", ScaleMode::ConstantPixelSize}, {"ScaleWithScreenSize", ScaleMode::ScaleWithScreenSize},
                     {"Expand", ScaleMode::Expand}});
BZ_ENUM(TextAnchor, {{"UpperLeft", TextAnchor::UpperLeft}, {"UpperCenter", TextAnchor::UpperCenter}, {"UpperRight", TextAnchor::UpperRight},
                     {"MiddleLeft", TextAnchor::MiddleLeft}, {"MiddleCenter", TextAnchor::MiddleCenter}, {"MiddleRight", TextAnchor::MiddleRight},
                     {"LowerLeft", TextAnchor::LowerLeft}, {"LowerCenter", TextAnchor::LowerCenter}, {"LowerRight", TextAnchor::LowerRight}});
BZ_ENUM(ImageType, {{"Simple", ImageType::Simple}, {"Sliced", ImageType::Sliced}, {"Tiled", ImageType::Tiled}, {"Filled", ImageType::Filled}});
BZ_ENUM(FillMethod, {{"Horizontal", FillMethod::Horizontal}, {"Vertical", FillMethod::Vertical}, {"Radial90", FillMethod::Radial90},
                     {"Radial180", FillMethod::Radial180}, {"Radial360", FillMethod::Radial360}});

BZ_COMPONENT(Canvas) {
  t.field("sortingOrder", &Canvas::sortingOrder);
  t.field("scaleMode", &Canvas::scaleMode);
  t.field("referenceResolution", &Canvas::referenceResolution);
  t.field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
}
BZ_COMPONENT(RectTransform) {
  t.field("anchorMin", &RectTransform::anchorMin);
  t.field("anchorMax", &RectTransform::anchorMax);
  t.field("pivot", &RectTransform::pivot);
  t.field("anchoredPosition", &RectTransform::anchoredPosition);
  t.field("sizeDelta", &RectTransform::sizeDelta);
}
BZ_COMPONENT(Graphic) {
  t.field("color", &Graphic::color);
  t.field("raycastTarget", &Graphic::raycastTarget);
}
BZ_COMPONENT(Text) {
  // Brings in the colour and raycastTarget fields. Text starts with raycastTarget off, so a label
  // lets touches through to what lies under it unless that is turned on.
  t.base<Graphic>();
  t.field("text", &Text::text);
  t.field("fontSize", &Text::fontSize);
  t.field("alignment", &Text::alignment);
  t.field("font", &Text::font);
  t.field("bold", &Text::bold);
}
BZ_COMPONENT(Image) {
  t.base<Graphic>();
  t.field("sprite", &Image::sprite);
  t.field("imageType", &Image::type);   // "type" names the component in scene data
  t.field("fillMethod", &Image::fillMethod);
  t.field("fillOrigin", &Image::fillOrigin);
  t.field("fillClockwise", &Image::fillClockwise);
  t.field("fillAmount", &Image::fillAmount_);
}
BZ_COMPONENT(RawImage) {
  t.base<Graphic>();
  t.field("texture", &RawImage::texture);
}
BZ_COMPONENT(CanvasGroup) {
  t.field("alpha", &CanvasGroup::alpha);
  t.field("interactable", &CanvasGroup::interactable);
  t.field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
  t.field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}
BZ_COMPONENT(Selectable) {
  t.field("interactable", &Selectable::interactable);
  t.field("normalColor", &Selectable::normalColor);
  t.field("pressedColor", &Selectable::pressedColor);
  t.field("disabledColor", &Selectable::disabledColor);
  t.field("highlightedColor", &Selectable::highlightedColor);
}
BZ_COMPONENT(Button) {
  t.base<Selectable>();
  t.field("onClick", &Button::onClick);
  t.field("onDown", &Button::onDown);
  t.field("onUp", &Button::onUp);
}
BZ_COMPONENT(Toggle) {
  t.base<Selectable>();
  t.field("isOn", &Toggle::isOn);
  t.field("onValueChanged", &Toggle::onValueChanged);
}
BZ_COMPONENT(Slider) {
  t.base<Selectable>();
  t.field("minValue", &Slider::minValue);
  t.field("maxValue", &Slider::maxValue);
  t.field("wholeNumbers", &Slider::wholeNumbers);
  // Bound to the member and not to setValue, so loading sends no onValueChanged and does not
  // depend on whether the range was read first.
  t.field("value", &Slider::value_);
  t.field("onValueChanged", &Slider::onValueChanged);
}
BZ_COMPONENT(Dropdown) {
  t.base<Selectable>();
  t.field("options", &Dropdown::options);
  t.field("value", &Dropdown::value_);
  t.field("onValueChanged", &Dropdown::onValueChanged);
}
BZ_COMPONENT(InputField) {
  t.base<Selectable>();
  t.field("text", &InputField::text);
  t.field("characterLimit", &InputField::characterLimit);
  t.field("placeholder", &InputField::placeholder);
  t.field("onValueChanged", &InputField::onValueChanged);
  t.field("onEndEdit", &InputField::onEndEdit);
}

}  // namespace bz
