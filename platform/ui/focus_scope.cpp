/*
 * Hands the scope to the UI system when it is enabled and again when it is disabled, skipping both
 * calls if the world has no such system.
 */
#include "platform/ui/focus_scope.h"

#include "platform/core/registry.h"
#include "platform/ui/ui.h"
#include "platform/core/world.h"
#include "platform/ui/ui_system.h"

namespace bz {

void FocusScope::OnEnable() {
  if (UiSystem* ui = World::get().system<UiSystem>()) ui->scopeShown(this);
}
void FocusScope::OnDisable() {
  if (UiSystem* ui = World::get().system<UiSystem>()) ui->scopeHidden(this);
}

BZ_COMPONENT(FocusScope) {
  t.field("navigate", &FocusScope::navigate);
  t.field("backButton", &FocusScope::backButton);
  t.field("firstSelected", &FocusScope::firstSelected);
}

}  // namespace bz
