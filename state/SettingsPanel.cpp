/*
 * Shows one settings page at a time and previews brightness on the calibration marks. Awake
 * records the marks' original greys, and Update recolours them each frame from those greys and the
 * current brightness. Close saves before it hides the panel and brings back the one behind it.
 */
#include "state/SettingsPanel.h"

#include <algorithm>

#include "platform/app/player_settings.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/render/render_settings.h"
#include "platform/ui/ui.h"

using namespace bz;

BZ_COMPONENT(SettingsPanel) {
  t.field("pages", &SettingsPanel::pages);
  t.field("tabs", &SettingsPanel::tabs);
  t.field("returnTo", &SettingsPanel::returnTo);
  t.field("calibrationMarks", &SettingsPanel::calibrationMarks);
  t.field("tabColor", &SettingsPanel::tabColor);
  t.field("selectedTabColor", &SettingsPanel::selectedTabColor);
  t.field("page", &SettingsPanel::page);
  t.op("ShowPage", &SettingsPanel::ShowPage);
  t.op("Close", &SettingsPanel::Close);
  t.op("DefaultKeys", &SettingsPanel::DefaultKeys);
}

void SettingsPanel::Awake() {
  // Update overwrites the marks' colours, so the greys must be taken first; otherwise the curve
  // would be applied to its own result. An empty slot stores 0 to keep both lists aligned.
  markLevels_.clear();
  for (Graphic* g : calibrationMarks) markLevels_.push_back(g ? g->color.r : 0.0f);
}

// The panel opens on the page it was left at.
void SettingsPanel::OnEnable() { ShowPage(page); }

void SettingsPanel::ShowPage(int32_t index) {
  if (pages.empty()) return;
  // Out-of-range requests go to the nearest page: with four pages, 7 becomes 3 and -1 becomes 0.
  page = std::clamp(index, 0, int32_t(pages.size()) - 1);
  for (size_t i = 0; i < pages.size(); ++i)
    if (pages[i]) pages[i]->setActive(int32_t(i) == page);
  for (size_t i = 0; i < tabs.size(); ++i)
    if (tabs[i])
      if (auto* img = tabs[i]->gameObject()->getComponent<Graphic>()) img->color = int32_t(i) == page ? selectedTabColor : tabColor;
}

void SettingsPanel::Update() {
  const float gamma = PlayerSettings::current().brightness;
  for (size_t i = 0; i < calibrationMarks.size() && i < markLevels_.size(); ++i) {
    if (!calibrationMarks[i]) continue;
    const float v = brightnessCurve(markLevels_[i], gamma);
    calibrationMarks[i]->color = Color{v, v, v, 1.0f};
  }
}

void SettingsPanel::Close() {
  PlayerSettings::save();
  gameObject()->setActive(false);
  if (returnTo) returnTo->setActive(true);
}

void SettingsPanel::DefaultKeys() {
  // Editing a copy of the current settings leaves everything but the keys as it was.
  PlayerSettings next = PlayerSettings::current();
  next.keys = PlayerSettings::defaultKeys();
  PlayerSettings::set(next);
}
