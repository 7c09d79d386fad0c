/*
 * Keeps one UI control and its optional value text in step with a named player setting, in both
 * directions. A move of the control reaches changed(), which stores an altered copy of the current
 * settings and redraws through show(). Changes made elsewhere are found in Update by comparing the
 * settings revision with the one last shown. While show() writes to the control, showing_ is up
 * and the notices this causes are dropped.
 */
#include "platform/ui/setting_control.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/app/player_settings.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/ui/ui.h"

namespace bz {

void SettingControl::Awake() {
  if (auto* s = gameObject()->getComponent<Slider>()) s->onValueChanged.addListener([this](float v) { changed(v); });
  if (auto* t = gameObject()->getComponent<Toggle>()) t->onValueChanged.addListener([this](int v) { changed(float(v)); });
  if (auto* d = gameObject()->getComponent<Dropdown>()) d->onValueChanged.addListener([this](int v) { changed(float(v)); });
}

void SettingControl::Start() {
  if (PlayerSettings::kindOf(setting) == PlayerSettings::Kind::Unknown)
    logWarning(gameObject()->path() + ": SettingControl.setting: no setting \"" + setting + "\"");
  show();
}

void SettingControl::OnEnable() { show(); }

void SettingControl::Update() {
  if (seen_ != PlayerSettings::revision()) show();
}

void SettingControl::show() {
  // Taken before the unknown-name return, so a bad name is not looked up again each frame while
  // the revision stands still.
  seen_ = PlayerSettings::revision();
  float lo = 0, hi = 1;
  if (PlayerSettings::kindOf(setting, &lo, &hi) == PlayerSettings::Kind::Unknown) return;
  const float v = PlayerSettings::current().value(setting);
  showing_ = true;   // the controls' own notices are not changes of the player's
  if (auto* s = gameObject()->getComponent<Slider>()) {
    s->minValue = lo;   // the setting's range, whatever the scene says
    s->maxValue = hi;
    s->setValue(v);
  }
  // A flag travels as a float; 0.5 and up reads as on.
  if (auto* t = gameObject()->getComponent<Toggle>()) t->setIsOn(v >= 0.5f);
  if (auto* d = gameObject()->getComponent<Dropdown>()) d->setValue(int(std::lround(v)));
  showing_ = false;
  if (valueText && PlayerSettings::kindOf(setting) == PlayerSettings::Kind::Flag) {
    valueText->text = v >= 0.5f ? onText : offText;
  } else if (valueText) {
    char buf[48];
    // With valueScale 100, decimals 0 and suffix "%", a value of 0.756 reads "76%".
    std::snprintf(buf, sizeof buf, "%.*f", std::clamp(decimals, 0, 4), double(v * valueScale));
    valueText->text = std::string(buf) + suffix;
  }
}

void SettingControl::changed(float v) {
  if (showing_) return;
  PlayerSettings next = PlayerSettings::current();
  if (!next.setValue(setting, v)) return;
  PlayerSettings::set(next);
  // Reads the stored value back, so the control shows what was kept.
  show();
}

BZ_COMPONENT(SettingControl) {
  t.field("setting", &SettingControl::setting);
  t.field("valueText", &SettingControl::valueText);
  t.field("valueScale", &SettingControl::valueScale);
  t.field("decimals", &SettingControl::decimals);
  t.field("suffix", &SettingControl::suffix);
  t.field("onText", &SettingControl::onText);
  t.field("offText", &SettingControl::offText);
}

}  // namespace bz
