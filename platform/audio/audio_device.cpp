#include "platform/audio/audio_device.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/app/app.h"
#include "platform/app/player_settings.h"
#include "platform/audio/audio.h"
#include "platform/audio/captions.h"
#include "platform/audio/clip_store.h"
#include "platform/audio/synth.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/view.h"

namespace bz {

namespace {

// The game's master volume under the player's.
float listenerGain() { return AudioSource::masterVolume() * PlayerSettings::current().masterVolume; }

struct DeviceState {
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  bool loopback = false;
  LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
  std::vector<ALuint> freeSources;
  int inUse = 0;
  bool poolExhaustedLogged = false;
  std::vector<ALuint> buffers;   // every buffer we made, freed on close
};

// Never destroyed, so sources destroyed at process exit can still ask it.
DeviceState& dev() {
  static auto* d = new DeviceState;
  return *d;
}

// Our world is left-handed (+Z forward); OpenAL's is right-handed.
inline void toAl(const Vec3& v, ALfloat out[3]) {
  out[0] = v.x;
  out[1] = v.y;
  out[2] = -v.z;
}

bool makeCurrent(ALCdevice* d, const ALCint* attrs) {
  DeviceState& s = dev();
  s.device = d;
  s.context = alcCreateContext(d, attrs);
  if (!s.context || !alcMakeContextCurrent(s.context)) {
    logError("audio: cannot create an OpenAL context");
    if (s.context) alcDestroyContext(s.context);
    alcCloseDevice(d);
    s.device = nullptr;
    s.context = nullptr;
    return false;
  }
  alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
  alListenerf(AL_GAIN, listenerGain());
  return true;
}

ALuint acquireSource() {
  DeviceState& s = dev();
  ALuint id = 0;
  if (!s.freeSources.empty()) {
    id = s.freeSources.back();
    s.freeSources.pop_back();
  } else {
    alGetError();
    alGenSources(1, &id);
    if (alGetError() != AL_NO_ERROR) {
      if (!s.poolExhaustedLogged) logWarning("audio: out of voices; further sounds are dropped");
      s.poolExhaustedLogged = true;
      return 0;
    }
  }
  ++s.inUse;
  return id;
}

void releaseSource(ALuint id) {
  if (!id || !dev().context) return;
  alSourceStop(id);
  alSourcei(id, AL_BUFFER, 0);
  dev().freeSources.push_back(id);
  --dev().inUse;
}

// The clip's device buffer, made the first time it is asked for; 0 while a built-in clip is
// still being made (its voice then starts late, at the clip's running time). Once uploaded the
// CPU copy is let go: the device keeps the only one, shared by every source playing the clip.
ALuint bufferOf(AudioClip* c) {
  if (c->backendBuffer) return c->backendBuffer;
  ClipStore::Samples held;
  const int16_t* data = c->samples.data();
  size_t n = c->samples.size();
  if (c->builtin >= 0) {
    // The loopback device mixes only when a test pulls it, so it waits for the clip there and then.
    held = dev().loopback ? ClipStore::wait(c->builtin) : ClipStore::ready(c->builtin);
    if (!held) {
      ClipStore::request(c->builtin, true);
      return 0;
    }
    data = held->data();
    n = held->size();
  }
  if (n == 0) return 0;
  ALuint b = 0;
  alGetError();
  alGenBuffers(1, &b);
  alBufferData(b, AL_FORMAT_MONO16, data, ALsizei(n * sizeof(int16_t)), c->sampleRate);
  if (alGetError() != AL_NO_ERROR) {
    logError("audio: cannot upload clip \"" + c->name + "\"");
    alDeleteBuffers(1, &b);
    return 0;
  }
  c->backendBuffer = b;
  dev().buffers.push_back(b);
  if (c->builtin >= 0) ClipStore::release(c->builtin);
  return b;
}

// The player's music or effects volume, by where the clip sits in the mix (clips made in code
// are effects).
float playerBusGain(const AudioClip* c) {
  const PlayerSettings& p = PlayerSettings::current();
  if (c && c->builtin >= 0 && size_t(c->builtin) < builtinClips().size() && builtinClips()[size_t(c->builtin)].bus == ClipBus::Music)
    return p.musicVolume;
  return p.effectsVolume;
}

void placeVoice(ALuint id, const AudioSource& s, const AudioClip* clip, float gain) {
  alSourcef(id, AL_GAIN, s.mute ? 0.0f : std::max(0.0f, gain * playerBusGain(clip)));
  alSourcef(id, AL_PITCH, std::clamp(s.pitch, 0.01f, 4.0f));
  if (s.spatialBlend >= 0.5f) {
    ALfloat p[3];
    toAl(s.transform()->position(), p);
    alSourcei(id, AL_SOURCE_RELATIVE, AL_FALSE);
    alSourcefv(id, AL_POSITION, p);
    alSourcef(id, AL_REFERENCE_DISTANCE, std::max(0.01f, s.minDistance));
    alSourcef(id, AL_MAX_DISTANCE, std::max(s.minDistance, s.maxDistance));
    alSourcef(id, AL_ROLLOFF_FACTOR, 1.0f);
  } else {
    alSourcei(id, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(id, AL_POSITION, 0, 0, 0);
    alSourcef(id, AL_ROLLOFF_FACTOR, 0.0f);
  }
}

void setPausedState(ALuint id, bool wantPaused) {
  ALint st = 0;
  alGetSourcei(id, AL_SOURCE_STATE, &st);
  if (wantPaused && st == AL_PLAYING) alSourcePause(id);
  // A voice started during a pause is still AL_INITIAL (pausing it was a no-op).
  else if (!wantPaused && (st == AL_PAUSED || st == AL_INITIAL)) alSourcePlay(id);
}

}  // namespace

namespace {
// The sound library and the system libraries under it say on stderr why each way of reaching a
// sound card failed: on a machine without one that is a screenful before our one line. Their words
// are kept out of the way while the device opens (BELZORA_AUDIO_DEBUG=1 shows them).
ALCdevice* openQuietly() {
  if (const char* e = std::getenv("BELZORA_AUDIO_DEBUG"); e && *e && *e != '0') return alcOpenDevice(nullptr);
  std::fflush(stderr);
  const int saved = ::dup(STDERR_FILENO);
  const int sink = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (saved < 0 || sink < 0) {
    if (saved >= 0) ::close(saved);
    if (sink >= 0) ::close(sink);
    return alcOpenDevice(nullptr);
  }
  ::dup2(sink, STDERR_FILENO);
  ::close(sink);
  ALCdevice* d = alcOpenDevice(nullptr);
  std::fflush(stderr);
  ::dup2(saved, STDERR_FILENO);
  ::close(saved);
  return d;
}

// Clips the scenes named before the device was there are made now, in the background.
void requestKnownClips() {
  Assets::forEach<AudioClip>([](AudioClip& c) {
    if (c.builtin >= 0 && !c.backendBuffer) ClipStore::request(c.builtin);
  });
}
}  // namespace

bool AudioDevice::openDefault() {
  if (isOpen()) return true;
  ALCdevice* d = openQuietly();
  if (!d) {
    logWarning("audio: no output device, running silent");
    return false;
  }
  dev().loopback = false;
  if (!makeCurrent(d, nullptr)) return false;
  requestKnownClips();
  return true;
}

bool AudioDevice::openLoopback(int sampleRate) {
  if (isOpen()) close();
  if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
    logWarning("audio: ALC_SOFT_loopback is not available");
    return false;
  }
  auto openFn = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  auto renderFn = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  if (!openFn || !renderFn) return false;
  ALCdevice* d = openFn(nullptr);
  if (!d) return false;
  const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                          ALC_FREQUENCY, sampleRate, ALC_HRTF_SOFT, ALC_FALSE, 0};
  dev().loopback = true;
  dev().renderSamples = renderFn;
  return makeCurrent(d, attrs);
}

void AudioDevice::close() {
  DeviceState& s = dev();
  if (!s.device) return;
  if (auto* audio = World::get().system<AudioSystem>())
    for (AudioSource* src : audio->sources().walk()) releaseVoices(src);
  if (!s.freeSources.empty()) alDeleteSources(ALsizei(s.freeSources.size()), s.freeSources.data());
  s.freeSources.clear();
  Assets::forEach<AudioClip>([](AudioClip& c) { c.backendBuffer = 0; });
  if (!s.buffers.empty()) alDeleteBuffers(ALsizei(s.buffers.size()), s.buffers.data());
  s.buffers.clear();
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(s.context);
  alcCloseDevice(s.device);
  s = DeviceState{};
}

bool AudioDevice::isOpen() { return dev().context != nullptr; }
bool AudioDevice::isLoopback() { return dev().loopback && isOpen(); }
int AudioDevice::voicesInUse() { return dev().inUse; }

bool AudioDevice::render(float* out, int frames) {
  if (!isLoopback() || frames <= 0) return false;
  dev().renderSamples(dev().device, out, frames);
  return true;
}

void AudioDevice::releaseVoices(AudioSource* s) {
  if (!isOpen()) {
    s->backendSource_ = 0;
    for (auto& o : s->oneShots_) o.backendSource = 0;
    return;
  }
  releaseSource(s->backendSource_);
  s->backendSource_ = 0;
  for (auto& o : s->oneShots_) {
    releaseSource(o.backendSource);
    o.backendSource = 0;
  }
}

void AudioDevice::sync(LiveList<AudioSource>& sources, const Vec3& listenerPos, const Vec3& fwd, const Vec3& up) {
  if (!isOpen()) return;
  ALfloat p[3], orient[6];
  toAl(listenerPos, p);
  toAl(fwd, orient);
  toAl(up, orient + 3);
  alListenerfv(AL_POSITION, p);
  alListenerfv(AL_ORIENTATION, orient);
  alListenerf(AL_GAIN, listenerGain());
  const bool globalPause = AudioSource::paused();

  for (AudioSource* s : sources.walk()) {
    // The looping or playing voice.
    const bool want = s->playing_ && s->delay_ <= 0.0f && s->clip && s->clip->frames() > 0;
    if (!want) {
      if (s->backendSource_) { releaseSource(s->backendSource_); s->backendSource_ = 0; }
    } else {
      const bool restart = !s->backendSource_ || s->deviceSerial_ != s->playSerial_;
      // A clip still being made: asked again next frame, and started where the clip has got to.
      const ALuint buffer = restart ? bufferOf(s->clip) : 0;
      if (restart && buffer) {
        if (!s->backendSource_) s->backendSource_ = acquireSource();
        if (ALuint id = s->backendSource_) {
          alSourceStop(id);
          alSourcei(id, AL_BUFFER, ALint(buffer));
          alSourcei(id, AL_LOOPING, s->loop ? AL_TRUE : AL_FALSE);
          placeVoice(id, *s, s->clip, s->volume);
          alSourcef(id, AL_SEC_OFFSET, s->time_);
          // Started during a pause: left unplayed until the pause ends, not a blip and then silence.
          if (!globalPause && !s->paused_) alSourcePlay(id);
        }
        s->deviceSerial_ = s->playSerial_;
      } else if (restart && s->backendSource_) {
        // Played again with a clip not made yet: the old sound stops now, the new one follows.
        releaseSource(s->backendSource_);
        s->backendSource_ = 0;
      }
      if (ALuint id = s->backendSource_) {
        alSourcei(id, AL_LOOPING, s->loop ? AL_TRUE : AL_FALSE);
        placeVoice(id, *s, s->clip, s->volume);
        setPausedState(id, globalPause || s->paused_);
      }
    }
    // One-shots layered on the same source.
    for (auto& o : s->oneShots_) {
      if (o.done) {
        if (o.backendSource) { releaseSource(o.backendSource); o.backendSource = 0; }
        continue;
      }
      if (!o.backendSource) {
        const ALuint buffer = bufferOf(o.clip);
        if (!buffer) continue;
        o.backendSource = acquireSource();
        if (!o.backendSource) { o.done = true; continue; }
        alSourcei(o.backendSource, AL_BUFFER, ALint(buffer));
        alSourcei(o.backendSource, AL_LOOPING, AL_FALSE);
        placeVoice(o.backendSource, *s, o.clip, s->volume * o.volume);
        alSourcef(o.backendSource, AL_SEC_OFFSET, o.time);
        if (!globalPause) alSourcePlay(o.backendSource);
      } else {
        placeVoice(o.backendSource, *s, o.clip, s->volume * o.volume);
      }
      setPausedState(o.backendSource, globalPause);
    }
  }
}

// ---- the system ----------------------------------------------------------------------------

void AudioSystem::start(World& w) {
  // The player's captions setting; a --set captions=... on the command line holds until the
  // player switches captions.
  captionsSetting_ = PlayerSettings::current().captions;
  Captions::setEnabled(Settings::getBool("captions", captionsSetting_));
  // Headless runs use no device; tests open a loopback one themselves.
  if (!w.headless()) AudioDevice::openDefault();
}

void AudioSystem::shutdown() {
  AudioDevice::close();
  ClipStore::shutdown();
}

// The rendered camera's view, else the first listener shown.
const Transform* AudioSystem::findEars() {
  if (const Transform* eye = View::eye()) return eye;
  for (AudioListener* l : listeners_.walk()) return l->transform();
  return nullptr;
}

void AudioSystem::afterLateUpdate(float) {
  if (captionsSetting_ != PlayerSettings::current().captions) {
    captionsSetting_ = PlayerSettings::current().captions;
    Captions::setEnabled(captionsSetting_);
  }
  const bool device = AudioDevice::isOpen();
  const float dt = Time::unscaledDeltaTime();
  if (!device && !Captions::enabled()) return;
  earsAge_ += dt;
  const Transform* ears = nullptr;
  if (device) {
    ears = findEars();
  } else if (Captions::needsEars(dt)) {
    // Without a device only captions listen. Finding the camera walks the scene when nothing is
    // rendered, so which camera it is, is looked at again once a second (where it is, every time).
    if (!captionEars_ || earsAge_ >= 1.0f || !captionEars_->gameObject()->activeInHierarchy()) {
      captionEars_ = findEars();
      earsAge_ = 0;
    }
    ears = captionEars_;
  }
  Captions::update(dt, ears);
  if (!device) return;
  AudioDevice::sync(sources_, ears ? ears->position() : Vec3(0), ears ? ears->forward() : kForward, ears ? ears->up() : kUp);
}

void AudioSystem::sceneLoaded(Scene&) { captionEars_ = nullptr; }
void AudioSystem::objectsFreed() { captionEars_ = nullptr; }

BZ_SYSTEM(AudioSystem);

}  // namespace bz
