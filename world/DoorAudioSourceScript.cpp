#include "world/DoorAudioSourceScript.h"

#include "platform/data/registry.h"

BZ_COMPONENT(DoorAudioSourceScript) {
  t.field("DoorOpenSound", &DoorAudioSourceScript::DoorOpenSound);
  t.field("DoorCloseSound", &DoorAudioSourceScript::DoorCloseSound);
}
