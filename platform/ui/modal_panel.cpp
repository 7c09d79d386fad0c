/*
 * Hands the panel to the UI system when it is enabled and again when it is disabled, skipping both
 * calls if the world has no such system; the settings here are plain fields registered by name.
 */
#include "platform/ui/modal_panel.h"

#include "platform/core/registry.h"
#include "platform/ui/ui.h"
#include "platform/core/world.h"
#include "platform/ui/ui_system.h"

namespace bz {

void ModalPanel::OnEnable() {
  if (UiSystem* ui = World::get().system<UiSystem>()) ui->modalShown(this);
}
void ModalPanel::OnDisable() {
  if (UiSystem* ui = World::get().system<UiSystem>()) ui->modalHidden(this);
}

BZ_COMPONENT(ModalPanel) {
  t.field("dim", &ModalPanel::dim);
  t.field("dimAlpha", &ModalPanel::dimAlpha);
  t.field("cancelButton", &ModalPanel::cancelButton);
  t.field("closeOnBack", &ModalPanel::closeOnBack);
  t.field("firstSelected", &ModalPanel::firstSelected);
}

}  // namespace bz
