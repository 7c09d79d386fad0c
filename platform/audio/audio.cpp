/*
 * Keeps each sound's playback as plain numbers (playing, paused, position, delay, one-shots) and
 * moves them on with real frame time, whether or not a sound device is open. Apart from handing
 * voices back, a source never drives the device: AudioDevice::sync reads this state after the
 * updates and starts, pauses or releases voices to match. Built-in clips are also handed out by
 * name here, with their samples left to ClipStore.
 */
#include "platform/audio/audio.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_device.h"
#include "platform/audio/captions.h"
#include "platform/audio/clip_store.h"
#include "platform/audio/synth.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/registry.h"

namespace bz {

namespace {
float gMasterVolume = 1.0f;
bool gPaused = false;
}  // namespace

AudioSource::AudioSource() {
  if (auto* audio = World::get().system<AudioSystem>()) audio->sources().add(this, live_);
}

AudioSource::~AudioSource() {
  // The voice ids live in this object, so they must go back to the device's pool before it is
  // gone.
  Captions::forget(this);
  AudioDevice::releaseVoices(this);
}

float AudioSource::masterVolume() { return gMasterVolume; }
void AudioSource::setMasterVolume(float v) { gMasterVolume = std::clamp(v, 0.0f, 1.0f); }
bool AudioSource::paused() { return gPaused; }
void AudioSource::setPaused(bool p) { gPaused = p; }

void AudioSource::play() {
  if (!clip) return;
  playing_ = true;
  paused_ = false;
  time_ = 0.0f;
  delay_ = 0.0f;
  ++playSerial_;
  if (Captions::enabled()) Captions::heard(this, clip, 1.0f);
}

void AudioSource::playDelayed(float seconds) {
  play();
  // Must follow play(), which zeroes the delay; sync starts no voice while it is above zero.
  delay_ = std::max(0.0f, seconds);
}

void AudioSource::playOneShot(AudioClip* c, float volumeScale) {
  if (!c || c->frames() == 0) return;
  oneShots_.push_back({c, volumeScale, 0.0f, false, 0});
  if (Captions::enabled()) Captions::heard(this, c, volumeScale);
}

void AudioSource::stop() {
  playing_ = false;
  paused_ = false;
  time_ = 0.0f;
  delay_ = 0.0f;
  // Marked, not erased: each entry may hold a voice id that sync still has to release.
  for (auto& o : oneShots_) o.done = true;
}

void AudioSource::pause() {
  if (playing_) paused_ = true;
}

void AudioSource::unPause() { paused_ = false; }

// Also true while a delayed start is still counting down.
bool AudioSource::isPlaying() const { return playing_ && !paused_; }

void AudioSource::OnEnable() {
  if (playOnAwake) play();
}

void AudioSource::OnDisable() {
  // A hidden source falls silent; shown again it starts over only if it plays on awake.
  stop();
  // Before the clear, since the one-shots hold the ids of their voices.
  AudioDevice::releaseVoices(this);
  oneShots_.clear();
}

void AudioSource::Update() { advance(Time::unscaledDeltaTime()); }

void AudioSource::advance(float dt) {
  if (gPaused) return;
  if (!oneShots_.empty()) {
    for (auto& o : oneShots_) {
      // One-shots run on while the source itself is paused; only the global pause holds them.
      o.time += dt * pitch;
      if (o.time >= o.clip->length()) o.done = true;
    }
    // Finished shots leave once the device has let go of their voice.
    std::erase_if(oneShots_, [](const OneShot& o) { return o.done && o.backendSource == 0; });
  }
  if (!playing_ || paused_) return;
  if (delay_ > 0.0f) {
    delay_ -= dt;
    if (delay_ > 0.0f) return;
    // The overshoot counts as playing time: with 0.010 s of delay left and a 0.016 s frame, the
    // clip begins 0.006 s in.
    dt = -delay_;
    delay_ = 0.0f;
  }
  const float len = clip ? clip->length() : 0.0f;
  // A missing or empty clip ends even a looping source, and fmod below never divides by zero.
  if (len <= 0.0f) { playing_ = false; return; }
  time_ += dt * std::max(0.0f, pitch);
  if (time_ >= len) {
    // Keeps the remainder: 2.3 s into a 2 s loop becomes 0.3 s.
    if (loop) time_ = std::fmod(time_, len);
    else { time_ = 0.0f; playing_ = false; }
  }
}

const std::vector<int16_t>& AudioClip::pcm() {
  if (builtin < 0) return samples;
  // Holding a share keeps the returned reference valid for as long as the clip lives.
  if (!held_) held_ = ClipStore::wait(builtin);
  static const std::vector<int16_t> none;
  return held_ ? *held_ : none;
}

// A built-in clip is known by name at once; its samples are asked for only when a device is there
// to play them (a scene naming a clip has the worker make it while the scene starts).
namespace {
struct ClipProviderInstaller {
  ClipProviderInstaller() {
    Assets::setProvider<AudioClip>([](std::string_view name) -> std::unique_ptr<AudioClip> {
      const int index = builtinClipIndex(name);
      if (index < 0) return nullptr;
      const BuiltinClipInfo& info = builtinClips()[size_t(index)];
      auto c = std::make_unique<AudioClip>();
      c->builtin = index;
      c->builtinFrames = info.frames;
      c->caption = info.caption;
      // A loopback device waits for the clip itself when it needs the buffer.
      if (AudioDevice::isOpen() && !AudioDevice::isLoopback()) ClipStore::request(index);
      return c;
    });
  }
} installClipProvider;
}  // namespace

BZ_COMPONENT(AudioSource) {
  t.field("clip", &AudioSource::clip);
  t.field("volume", &AudioSource::volume);
  t.field("pitch", &AudioSource::pitch);
  t.field("loop", &AudioSource::loop);
  t.field("mute", &AudioSource::mute);
  t.field("playOnAwake", &AudioSource::playOnAwake);
  t.field("spatialBlend", &AudioSource::spatialBlend);
  t.field("minDistance", &AudioSource::minDistance);
  t.field("maxDistance", &AudioSource::maxDistance);
  t.field("priority", &AudioSource::priority);
  t.field("caption", &AudioSource::caption);
  // The raw flag, which stays true during a pause, unlike isPlaying().
  t.field("playing", &AudioSource::playing_);
  t.op("play", &AudioSource::play);
  t.op("stop", &AudioSource::stop);
  t.op("pause", &AudioSource::pause);
  t.op("unPause", &AudioSource::unPause);
}

void AudioListener::OnEnable() {
  // List order matters only when no camera view exists: findEars then takes the first listener.
  if (auto* audio = World::get().system<AudioSystem>()) audio->listeners().add(this, live_);
}
void AudioListener::OnDisable() { live_.leave(); }

BZ_COMPONENT(AudioListener) {}

}  // namespace bz
