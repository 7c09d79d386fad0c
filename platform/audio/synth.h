#pragma once
// Every sound of the game is made here, by our own code. Mono 16-bit, 44.1 kHz, the same samples
// on every run. The table in synth.cpp knows each clip's exact length, its loudness in the mix and
// its caption without making it: a run without a sound device never makes a clip at all, and one
// with a device makes them on a worker thread (clip_store.h) and keeps them on disk.
//
// Built-in clip names (builtinClipNames() lists them in this order):
//   footstep           one step on old floorboards, with a faint creak
//   footsteps_walk     loop: four walking steps (2.2 s)
//   footsteps_run      loop: four running steps (1.4 s)
//   heartbeat          four heavy, slightly quickening heartbeats (3.2 s)
//   door_creak_open    latch, then a short rusty-hinge creak as long as a door's swing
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
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/audio/audio.h"

namespace bz {

// Where a clip sits in the mix. Music stays at least 6 dB under the effects that matter.
enum class ClipBus { Effect, Music, Ambience };

struct BuiltinClipInfo {
  std::string_view name;
  int frames;            // exact length in samples
  bool loop;
  ClipBus bus;
  float level;           // dBFS: the 95th-percentile loudness over 100 ms windows (clipLevelDb)
  std::string_view caption;   // what a caption calls it while it plays; empty: never captioned
};

// The built-in table, in the order of builtinClipNames(); nullptr / -1 for an unknown name.
const std::vector<BuiltinClipInfo>& builtinClips();
const BuiltinClipInfo* builtinClip(std::string_view name);
int builtinClipIndex(std::string_view name);

// Makes built-in clip `index` (slow: up to a few hundred milliseconds).
std::vector<int16_t> synthesizeBuiltin(int index);
// Fills `out` with the named sound, samples included; false for an unknown name.
bool synthesizeClip(std::string_view name, AudioClip& out);

// The loudness the mix is set by: the 95th percentile of the RMS over 100 ms windows (25 ms
// apart), in dB below full scale. Short clips are measured over their loudest window.
float clipLevelDb(const int16_t* samples, size_t count);

}  // namespace bz
