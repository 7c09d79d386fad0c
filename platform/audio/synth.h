#pragma once
// Every sound of the game is made here, by our own code, the first time its name is asked for
// (Assets::find<AudioClip>(name)). Mono 16-bit, 44.1 kHz, the same samples on every run.
//
// Built-in clip names (builtinClipNames() lists them in this order):
//   footstep           one step on old floorboards, with a faint creak
//   footsteps_walk     loop: four walking steps (2.2 s)
//   footsteps_run      loop: four running steps (1.4 s)
//   heartbeat          four heavy, slightly quickening heartbeats (3.2 s)
//   door_creak_open    latch, then a long rusty-hinge creak (1.9 s)
//   door_close         short creak, heavy slam, latch, room tail
//   unlock             key scrape, tumbler clicks, padlock shackle clunk
//   card_beep          card reader: relay click and a two-tone chirp
//   pick_up            cloth rustle and a light knock
//   drop_thud          object hitting a wooden floor, one bounce, room tail
//   water              loop: tap water running into a basin (4 s)
//   toy_horse          loop: rocking creak and an out-of-tune music box (8 s)
//   bell               handbell strike ringing out (3.5 s)
//   laugh_old_woman    cackling old woman, ending in a wheeze
//   laugh_old_woman2   a second, shorter, higher cackle
//   laugh_old_man      deep, rasping old man's laugh
//   scream             rising, rough scream (jump scares)
//   shot               pistol shot with room echo
//   empty_click        dry hammer click of an empty pistol
//   engine             loop: old car engine idling (2 s)
//   cutting            loop: wire cutter snips with a wet grind (1.4 s)
//   splash             liquid splash that sizzles away (acid)
//   music_menu         loop: slow drone and a music-box theme (16 s)
//   music_tension      loop: dissonant strings, distant pulse (12 s)
//   music_chase        loop: driving drums and stabs at 150 bpm (6.4 s)
//   countdown          15 s of clock ticks with a rising pulse, the last five doubled
//   hit                a blow landing (thump and crunch)
//   death_sting        low hit and a screeching cluster (death)
//   drink              three gulps
//   trap_snap          a snap trap's steel jaws closing
//   level_complete     a dark chord opening up
//   level_failed       a falling, dissonant drone
//   ambience           loop: wind around the house and a low room tone (10 s)
#include <string_view>

#include "platform/audio/audio.h"

namespace bz {

// Fills `out` with the named sound; false for an unknown name.
bool synthesizeClip(std::string_view name, AudioClip& out);

}  // namespace bz
