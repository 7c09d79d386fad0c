#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/live_list.h"
#include "platform/core/assets.h"

namespace bz {

// A sound by name. Built-in clips (platform/audio/synth.h) know their length, loudness and
// caption from the clip table at once and get their samples only when a sound device is to play
// them (clip_store.h); clips made in code fill `samples` themselves. Mono 16-bit at `sampleRate`.
class AudioClip : public Asset {
 public:
  static constexpr const char* kAssetKind = "clip";
  int sampleRate = 44100;
  std::vector<int16_t> samples;   // clips made in code; empty for built-in ones
  int builtin = -1;               // index in the built-in table
  int builtinFrames = 0;          // a built-in clip's exact length
  std::string_view caption;       // what a caption calls it while it plays; empty: none

  size_t frames() const { return builtin >= 0 ? size_t(builtinFrames) : samples.size(); }
  float length() const { return sampleRate > 0 ? float(frames()) / float(sampleRate) : 0.0f; }
  // The samples, made (or read from the clip cache) now if they are not yet. For tests and
  // tools: the device takes built-in clips from the clip store without keeping a copy here.
  const std::vector<int16_t>& pcm();

  uint32_t backendBuffer = 0;   // device buffer, created lazily by the audio system
 private:
  std::shared_ptr<const std::vector<int16_t>> held_;
};

// Every clip name the synthesiser knows (see platform/audio/synth.h for what each sounds like).
const std::vector<std::string>& builtinClipNames();

// A sound emitter on a scene object. 2D when spatialBlend is below 0.5, 3D (inverse-distance
// roll-off from minDistance, none past maxDistance, heard from the listener on the active
// camera) from 0.5 up.
class AudioSource : public Component {
 public:
  AudioSource();
  ~AudioSource() override;

  AudioClip* clip = nullptr;
  float volume = 1.0f;
  float pitch = 1.0f;
  bool loop = false;
  bool mute = false;
  bool playOnAwake = false;
  float spatialBlend = 0.0f;
  float minDistance = 1.0f;
  float maxDistance = 30.0f;
  int priority = 128;   // 0 most important .. 256; kept for scene data, all voices play
  std::string caption;  // what captions call its sound, when not what the clip table says

  void play();
  void playDelayed(float seconds);
  void playOneShot(AudioClip* c, float volumeScale = 1.0f);
  void stop();
  void pause();
  void unPause();
  bool isPlaying() const;
  float time() const { return time_; }   // seconds into the clip

  // Master volume and global pause of the whole game's sound.
  static float masterVolume();
  static void setMasterVolume(float v);
  static bool paused();
  static void setPaused(bool p);

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  // Advances playback by dt seconds of real time (sound keeps going while game time is frozen;
  // the global pause is what stops it). Update calls it with the unscaled frame time.
  void advance(float dt);

  // Playback state; the audio system mirrors it on the device.
  bool playing_ = false;
  bool paused_ = false;
  float time_ = 0.0f;
  float delay_ = 0.0f;
  uint64_t playSerial_ = 0;   // bumped on every play(): the device restarts the voice
  uint64_t deviceSerial_ = 0; // the serial the device voice was started for
  struct OneShot {
    AudioClip* clip;
    float volume;
    float time;
    bool done;
    uint32_t backendSource;
  };
  std::vector<OneShot> oneShots_;
  uint32_t backendSource_ = 0;
  // In the audio system's sources from construction on, hidden or not: the device mirror
  // must see a hidden source stop.
  LiveLink live_;
};

// Marks where the ears are. Without one the listener follows the rendered camera.
class AudioListener : public Component {
 public:
  void OnEnable() override;
  void OnDisable() override;
  LiveLink live_;   // in the audio system's list while shown
};

}  // namespace bz
