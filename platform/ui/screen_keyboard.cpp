/*
 * Builds one on-screen keyboard on first use and sends its keys to a text field or, without one,
 * to its own text. It comes up in two ways: open shows it on request, and beginFrame shows it when
 * a field has the focus on a device that wants it. Key clicks and the gamepad shortcuts share
 * press. beginFrame also feeds physical typing to the field and keeps the preview equal to the
 * field's text.
 */
#include "platform/ui/screen_keyboard.h"

#include <SDL2/SDL.h>

#include "platform/app/app.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/input/input.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_system.h"

namespace bz {

namespace {
// Set by create and cleared by OnDestroy. It stays set while the keyboard is hidden, so a non-null
// pointer does not mean that it is on screen.
ScreenKeyboard* gKeyboard = nullptr;
bool gForce = false;

constexpr float kKeyW = 150, kKeyH = 84, kGap = 14, kPanelH = 560;
const Color kPanelColor{0.05f, 0.05f, 0.06f, 0.94f};
const Color kKeyColor{0.20f, 0.19f, 0.19f, 1.0f};
const Color kWideKeyColor{0.32f, 0.12f, 0.10f, 1.0f};
const Color kLabelColor{0.92f, 0.90f, 0.86f, 1.0f};

RectTransform* addRect(GameObject* o, Vec2 anchorMin, Vec2 anchorMax, Vec2 pos, Vec2 size, Vec2 pivot = {0.5f, 0.5f}) {
  auto* rt = o->addComponent<RectTransform>();
  rt->set(anchorMin, anchorMax, pivot, pos, size);
  return rt;
}

Text* addLabel(GameObject* parent, const std::string& s, int size) {
  GameObject* l = World::get().createObject("Label", &parent->transform());
  // Anchors in opposite corners with zero size stretch the label over its whole key.
  addRect(l, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  auto* t = l->addComponent<Text>();
  t->text = s;
  t->fontSize = size;
  t->color = kLabelColor;
  t->alignment = TextAnchor::MiddleCenter;
  return t;
}
}  // namespace

ScreenKeyboard* ScreenKeyboard::instance() { return gKeyboard; }
bool ScreenKeyboard::visible() { return gKeyboard && gKeyboard->gameObject()->activeInHierarchy(); }
void ScreenKeyboard::setForceOnFocus(bool force) { gForce = force; }

bool ScreenKeyboard::showsOnFocus() {
  if (gForce || App::isMobilePlatform()) return true;
  // Touch devices are counted only once SDL's video is initialised; without it the answer here is
  // false.
  return SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetNumTouchDevices() > 0;
}

ScreenKeyboard* ScreenKeyboard::create() {
  if (gKeyboard) return gKeyboard;
  GameObject* root = World::get().createObject("ScreenKeyboard");
  auto* canvas = root->addComponent<Canvas>();
  canvas->sortingOrder = 1000;   // above every screen of the game
  root->addComponent<RectTransform>();
  auto* kb = root->addComponent<ScreenKeyboard>();
  gKeyboard = kb;
  kb->build();
  World::get().dontDestroyOnLoad(root);
  root->setActive(false);
  return kb;
}

void ScreenKeyboard::build() {
  GameObject* root = gameObject();
  panel_ = World::get().createObject("Panel", &root->transform());
  // Anchored along the bottom edge with the pivot on it, so the panel spans the full width and
  // rises kPanelH from there.
  addRect(panel_, {0, 0}, {1, 0}, {0, 0}, {0, kPanelH}, {0.5f, 0});
  panel_->addComponent<Image>()->color = kPanelColor;

  GameObject* pv = World::get().createObject("Preview", &panel_->transform());
  addRect(pv, {0.5f, 1}, {0.5f, 1}, {0, -44}, {1200, 70});
  preview_ = pv->addComponent<Text>();
  preview_->fontSize = 44;
  preview_->color = kLabelColor;

  auto addKey = [&](const std::string& name, const std::string& label, float x, float y, float w, const Color& c) {
    GameObject* k = World::get().createObject("Key_" + name, &panel_->transform());
    addRect(k, {0.5f, 0}, {0.5f, 0}, {x, y}, {w, kKeyH});
    k->addComponent<Image>()->color = c;
    auto* b = k->addComponent<Button>();
    // The name is captured by value, since the listener outlives the string passed to addKey.
    b->onClick.addListener([this, name] { press(name); });
    addLabel(k, label, 44);
    keys_.push_back({name, k});
  };
  static const char* rows[4] = {"1234567890", "qwertyuiop", "asdfghjkl", "zxcvbnm"};
  for (int r = 0; r < 4; ++r) {
    const std::string row = rows[r];
    // Rows step down by 98 (key height plus gap), which puts their centres at 430, 332, 234 and
    // 136.
    const float y = kPanelH - 130 - float(r) * (kKeyH + kGap);
    // Ten keys and nine gaps make 1626, so the first key's centre is at -813 + 75 = -738. The last
    // row also reserves a gap and 260 for the backspace key, which keeps the whole row centred.
    const float width = float(row.size()) * kKeyW + float(row.size() - 1) * kGap + (r == 3 ? kGap + 260 : 0);
    float x = -width * 0.5f + kKeyW * 0.5f;
    for (char ch : row) {
      std::string s(1, ch);
      addKey(s, s, x, y, kKeyW, kKeyColor);
      x += kKeyW + kGap;
    }
    // x is where the next normal key would be centred; taking off half a normal key gives the left
    // edge, and 130 is half the wide key. Here 519 - 75 + 130 = 574, and the right edge, 704, is
    // half the row's width of 1408.
    if (r == 3) addKey("backspace", "<-", x - kKeyW * 0.5f + 130, y, 260, kWideKeyColor);
  }
  addKey("done", "Done", 0, kPanelH - 130 - 4 * (kKeyH + kGap), 480, kWideKeyColor);
}

ScreenKeyboard* ScreenKeyboard::open(const std::string& startText, InputField* into) {
  ScreenKeyboard* kb = create();
  kb->text = startText;
  kb->into_ = into;
  kb->done = false;
  // Keeps beginFrame from hiding the keyboard while no field has the focus; hide resets it.
  kb->openedFromCode_ = true;
  kb->gameObject()->setActive(true);
  return kb;
}

// Leaves text and done as they are, so the caller of open can still read the result after the
// keyboard has gone.
void ScreenKeyboard::hide() {
  if (!gKeyboard) return;
  gKeyboard->openedFromCode_ = false;
  gKeyboard->into_ = nullptr;
  gKeyboard->gameObject()->setActive(false);
}

// The focused field comes before the one given to open, and that one counts only while it is
// active in the hierarchy. Null tells press to edit the keyboard's own text.
InputField* ScreenKeyboard::target() const {
  UiSystem* ui = World::get().system<UiSystem>();
  if (InputField* f = ui ? ui->focused() : nullptr) return f;
  if (into_ && into_->gameObject()->activeInHierarchy()) return into_;
  return nullptr;
}

// Names are those given in build: a single character, "backspace" or "done". Any other gives null.
GameObject* ScreenKeyboard::keyObject(std::string_view key) const {
  for (const Key& k : keys_)
    if (k.name == key) return k.object;
  return nullptr;
}

void ScreenKeyboard::press(std::string_view key) {
  InputField* f = target();
  if (key == "done") {
    done = true;
    if (f) {
      f->submit();
      if (UiSystem* ui = World::get().system<UiSystem>()) ui->focus(nullptr);
    }
    hide();
    return;
  }
  if (key == "backspace") {
    if (f) f->backspace();
    else if (!text.empty()) text.pop_back();
  } else if (key.size() == 1) {
    if (f) f->appendText(std::string(key));
    else text += key;
  }
  if (preview_) preview_->text = f ? f->text : text;
}

void ScreenKeyboard::OnDestroy() {
  // Once cleared, the next create builds a new keyboard instead of returning a destroyed one.
  if (gKeyboard == this) gKeyboard = nullptr;
}

// The order matters: stale focus and a keyboard whose field has gone are dealt with before any key
// is read, so typing does not land in a hidden field. Showing or hiding for the focus comes last,
// when f reflects a submit made in this frame.
void ScreenKeyboardSystem::beginFrame() {
  UiSystem* ui = World::get().system<UiSystem>();
  InputField* f = ui ? ui->focused() : nullptr;
  if (f && (!f->gameObject()->activeInHierarchy() || !f->focused)) {
    // Hidden or submitted: it no longer takes typing.
    ui->focus(nullptr);
    f = nullptr;
  }
  // A keyboard opened for a field goes when the field does (its panel replaced by another).
  if (ScreenKeyboard::visible() && gKeyboard->into_ && !gKeyboard->into_->gameObject()->activeInHierarchy()) ScreenKeyboard::hide();
  // The gamepad's shortcuts on the keyboard: X rubs out, Y is done.
  if (ScreenKeyboard::visible()) {
    if (Input::getKeyDown("gamepad_x")) gKeyboard->press("backspace");
    if (ScreenKeyboard::visible() && Input::getKeyDown("gamepad_y")) {
      gKeyboard->press("done");
      // f may still point at the field just submitted; going on would bring the keyboard up for it
      // again.
      return;
    }
  }
  // A keyboard opened for a field types into it even when nothing has the focus.
  if (!f && ScreenKeyboard::visible() && gKeyboard->openedFromCode_) {
    // With nothing focused this is the field given to open. A keyboard opened without one falls
    // through and stays up, because the last branch spares those opened from code.
    if (InputField* t = gKeyboard->target()) {
      if (const std::string& typed = Input::inputString(); !typed.empty()) t->appendText(typed);
      if (Input::getKeyDown("backspace")) t->backspace();
      if (gKeyboard->preview_) gKeyboard->preview_->text = t->text;
      if (Input::getKeyDown("return")) gKeyboard->press("done");
      return;
    }
  }
  // The physical keyboard types into the focused field on every device.
  if (f && f->isInteractable()) {
    if (const std::string& typed = Input::inputString(); !typed.empty()) f->appendText(typed);
    if (Input::getKeyDown("backspace")) f->backspace();
    if (Input::getKeyDown("return")) {
      f->submit();
      ui->focus(nullptr);
      // With f null the last branch runs, so Return also closes a keyboard that the focus had
      // brought up.
      f = nullptr;
    }
  }
  if (f && ScreenKeyboard::showsOnFocus()) {
    ScreenKeyboard* kb = ScreenKeyboard::create();
    // done is reset only on the change from hidden to shown, not on each frame the field keeps the
    // focus.
    if (!kb->gameObject()->activeSelf()) {
      kb->done = false;
      kb->gameObject()->setActive(true);
    }
    if (kb->preview_) kb->preview_->text = f->text;
  } else if (!f && gKeyboard && gKeyboard->gameObject()->activeSelf() && !gKeyboard->openedFromCode_) {
    ScreenKeyboard::hide();
  }
}

BZ_SYSTEM(ScreenKeyboardSystem);

BZ_COMPONENT(ScreenKeyboard) {
  t.field("text", &ScreenKeyboard::text);
  t.field("done", &ScreenKeyboard::done);
}

}  // namespace bz
