#pragma once
// The OpenAL Soft side of the sound: one device and context, a pool of voices, clip buffers.
// Headless runs open nothing; every call is then a no-op. Tests that check what is heard open a
// loopback device and pull the mix themselves.
#include <cstdint>

#include "platform/core/live_list.h"
#include "platform/core/math.h"
#include "platform/core/world.h"

namespace bz {

class AudioClip;
class AudioListener;
class AudioSource;

class AudioDevice {
 public:
  // The system's default output; false (and silent running) when none opens.
  static bool openDefault();
  // A loopback device that mixes only when render() asks: stereo float at `sampleRate`.
  static bool openLoopback(int sampleRate = 44100);
  static void close();
  static bool isOpen();
  static bool isLoopback();
  // Mixes `frames` stereo frames (interleaved L, R) into `out` (loopback only).
  static bool render(float* out, int frames);

  // Mirrors the sources and the listener onto the device (once per frame).
  static void sync(LiveList<AudioSource>& sources, const Vec3& listenerPos, const Vec3& listenerForward,
                   const Vec3& listenerUp);
  // Frees the voices a source holds (it is being stopped, hidden or destroyed).
  static void releaseVoices(AudioSource* s);
  static int voicesInUse();
};

// Per-frame audio: the listener on the active camera, then the device mirror of every source.
class AudioSystem : public EngineSystem {
 public:
  const char* systemName() const override { return "audio"; }
  SystemOrder order() const override { return SystemOrder::Audio; }
  void start(World& w) override;
  void shutdown() override;
  void afterLateUpdate(float dt) override;
  void sceneLoaded(Scene&) override;
  void objectsFreed() override;
  // Every AudioSource, from construction to destruction.
  LiveList<AudioSource>& sources() { return sources_; }
  // The shown AudioListeners, in the order they were shown.
  LiveList<AudioListener>& listeners() { return listeners_; }

 private:
  const Transform* findEars();
  LiveList<AudioSource> sources_;
  LiveList<AudioListener> listeners_;
  const Transform* captionEars_ = nullptr;   // where captions listen from without a device
  float earsAge_ = 0.0f;
  bool captionsSetting_ = false;   // the player's captions setting as last applied
};

}  // namespace bz
