#pragma once
#include "platform/audio/audio.h"
#include "platform/core/component.h"

// The two sounds of a door. No behaviour: DoorRotationLite plays them on the player's presses.
class DoorAudioSourceScript : public bz::Component {
 public:
  bz::AudioSource* DoorOpenSound = nullptr;
  bz::AudioSource* DoorCloseSound = nullptr;
};
