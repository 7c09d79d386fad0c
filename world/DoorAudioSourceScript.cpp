/*
 * Registers a door's opening and closing sounds as named fields, nothing more.
 */
#include "world/DoorAudioSourceScript.h"

#include "platform/core/registry.h"

BZ_COMPONENT(DoorAudioSourceScript) {
  t.field("DoorOpenSound", &DoorAudioSourceScript::DoorOpenSound);
  t.field("DoorCloseSound", &DoorAudioSourceScript::DoorCloseSound);
}
