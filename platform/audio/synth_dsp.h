#pragma once
// Small sound-design toolkit for the synthesiser: noise, filters, envelopes, a room reverb,
// a formant voice, and helpers to place one-shot events into a buffer.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/core/math.h"

namespace bz::dsp {

constexpr int kRate = 44100;
constexpr float kTwoPi = 2.0f * kPi;

inline int samplesFor(float seconds) { return int(seconds * kRate + 0.5f); }

// Deterministic noise: each sound seeds its own stream.
struct Rng {
  uint32_t s;
  explicit Rng(uint32_t seed) : s(seed ? seed : 0x9e3779b9u) {}
  uint32_t next() { s ^= s << 13; s ^= s >> 17; s ^= s << 5; return s; }
  float uni() { return float(next() >> 8) * (1.0f / 16777216.0f); }      // 0..1
  float bi() { return uni() * 2.0f - 1.0f; }                               // -1..1
  float range(float a, float b) { return a + (b - a) * uni(); }
};

// RBJ biquad; coefficients may be changed while running (swept filters).
struct Biquad {
  float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
  float x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  void set(float nb0, float nb1, float nb2, float a0, float na1, float na2) {
    b0 = nb0 / a0; b1 = nb1 / a0; b2 = nb2 / a0; a1 = na1 / a0; a2 = na2 / a0;
  }
  void lowpass(float f, float q = 0.707f) {
    f = std::clamp(f, 10.0f, kRate * 0.45f);
    float w = kTwoPi * f / kRate, c = std::cos(w), al = std::sin(w) / (2 * q);
    set((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + al, -2 * c, 1 - al);
  }
  void highpass(float f, float q = 0.707f) {
    f = std::clamp(f, 10.0f, kRate * 0.45f);
    float w = kTwoPi * f / kRate, c = std::cos(w), al = std::sin(w) / (2 * q);
    set((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + al, -2 * c, 1 - al);
  }
  // Band-pass with 0 dB peak gain.
  void bandpass(float f, float q) {
    f = std::clamp(f, 10.0f, kRate * 0.45f);
    float w = kTwoPi * f / kRate, c = std::cos(w), al = std::sin(w) / (2 * q);
    set(al, 0, -al, 1 + al, -2 * c, 1 - al);
  }
  float tick(float x) {
    float y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1; x1 = x; y2 = y1; y1 = y;
    return y;
  }
};

struct OnePole {
  float a = 0, z = 0;
  void lowpass(float f) { a = std::exp(-kTwoPi * f / kRate); }
  float tick(float x) { z = x + a * (z - x); return z; }
};

inline float softClip(float x) { return std::tanh(x); }
inline float expDecay(float t, float tau) { return t < 0 ? 0 : std::exp(-t / tau); }
// Attack-decay envelope: linear rise over `attack`, exponential fall with time constant `tau`.
inline float adEnv(float t, float attack, float tau) {
  if (t < 0) return 0;
  if (t < attack) return t / attack;
  return std::exp(-(t - attack) / tau);
}
inline float smoothstep(float a, float b, float x) {
  float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}
inline float noteHz(float midi) { return 440.0f * std::exp2((midi - 69.0f) / 12.0f); }

using Buffer = std::vector<float>;

// Freeverb-style room: parallel damped combs into series all-passes.
class Reverb {
 public:
  Reverb(float roomSize, float damping, float spread = 1.0f) {
    static const int kComb[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
    static const int kAll[4] = {556, 441, 341, 225};
    for (int i = 0; i < 8; ++i) combs_[i].init(int(kComb[i] * spread), roomSize, damping);
    for (int i = 0; i < 4; ++i) alls_[i].init(int(kAll[i] * spread));
  }
  float tick(float x) {
    float in = x * 0.015f, out = 0;
    for (auto& c : combs_) out += c.tick(in);
    for (auto& a : alls_) out = a.tick(out);
    return out;
  }
 private:
  struct Comb {
    std::vector<float> buf; size_t i = 0; float fb = 0, damp = 0, store = 0;
    void init(int n, float f, float d) { buf.assign(size_t(n), 0.0f); fb = f; damp = d; }
    float tick(float x) {
      float y = buf[i];
      store = y * (1 - damp) + store * damp;
      buf[i] = x + store * fb;
      if (++i >= buf.size()) i = 0;
      return y;
    }
  };
  struct AllPass {
    std::vector<float> buf; size_t i = 0;
    void init(int n) { buf.assign(size_t(n), 0.0f); }
    float tick(float x) {
      float b = buf[i];
      buf[i] = x + b * 0.5f;
      if (++i >= buf.size()) i = 0;
      return b - x;
    }
  };
  Comb combs_[8];
  AllPass alls_[4];
};

// Adds a reverberated copy of the buffer (`wet` share) in place, with room for the tail.
inline void addReverb(Buffer& b, float roomSize, float damping, float wet, float dry = 1.0f, float tail = 1.5f) {
  b.resize(b.size() + size_t(samplesFor(tail)), 0.0f);
  Reverb r(roomSize, damping);
  for (float& s : b) { float w = r.tick(s); s = s * dry + w * wet; }
}

// Makes a seamless loop of `loopLen` samples: whatever rang on past the end is folded onto the
// start, so tails carry over the loop point.
inline void foldLoop(Buffer& b, size_t loopLen) {
  for (size_t i = loopLen; i < b.size(); ++i) b[(i - loopLen) % loopLen] += b[i];
  b.resize(loopLen);
}

// Sustained layers loop by cross-fading their overrun into the start (equal power).
inline void crossfadeLoop(Buffer& b, size_t loopLen, size_t fade) {
  fade = std::min(fade, b.size() > loopLen ? b.size() - loopLen : 0);
  for (size_t i = 0; i < fade; ++i) {
    float w = float(i) / float(fade) * kPi * 0.5f;
    b[i] = b[i] * std::sin(w) + b[loopLen + i] * std::cos(w);
  }
  b.resize(loopLen);
}

inline void fadeOut(Buffer& b, float seconds) {
  size_t n = std::min(b.size(), size_t(samplesFor(seconds)));
  for (size_t i = 0; i < n; ++i) b[b.size() - 1 - i] *= float(i) / float(n);
}

// Takes the mean out exactly. A loop loses a constant (it stays seamless); a one-shot loses a
// raised-cosine bump spanning the whole clip, so it still starts and ends at zero.
inline void removeMean(Buffer& b, bool loop) {
  if (b.empty()) return;
  double sum = 0;
  for (float s : b) sum += s;
  if (loop) {
    const float m = float(sum / double(b.size()));
    for (float& s : b) s -= m;
    return;
  }
  const double n = double(b.size());
  auto bump = [n](size_t i) { return 0.5 - 0.5 * std::cos(2.0 * 3.14159265358979 * (double(i) + 0.5) / n); };
  double w = 0;
  for (size_t i = 0; i < b.size(); ++i) w += bump(i);
  const double c = sum / w;
  for (size_t i = 0; i < b.size(); ++i) b[i] -= float(c * bump(i));
}

// Peaks past the knee bend smoothly towards `ceiling` instead of clipping.
inline void softLimit(Buffer& b, float knee = 0.85f, float ceiling = 0.98f) {
  const float room = ceiling - knee;
  for (float& s : b) {
    const float a = std::fabs(s);
    if (a > knee) s = std::copysign(knee + room * std::tanh((a - knee) / room), s);
  }
}

inline void removeDc(Buffer& b) {
  Biquad hp;
  hp.highpass(25.0f);
  for (float& s : b) s = hp.tick(s);
}

// Adds `src` into `dst` at `atSeconds`, scaled by gain, growing `dst` if needed.
inline void mixAt(Buffer& dst, const Buffer& src, float atSeconds, float gain = 1.0f) {
  size_t off = size_t(std::max(0, samplesFor(atSeconds)));
  if (dst.size() < off + src.size()) dst.resize(off + src.size(), 0.0f);
  for (size_t i = 0; i < src.size(); ++i) dst[off + i] += src[i] * gain;
}

// Vowel formant sets: frequencies and bandwidths in Hz, relative amplitudes.
struct Vowel { float f[4]; float bw[4]; float amp[4]; };

inline Vowel mixVowel(const Vowel& a, const Vowel& b, float t) {
  Vowel v;
  for (int i = 0; i < 4; ++i) {
    v.f[i] = a.f[i] + (b.f[i] - a.f[i]) * t;
    v.bw[i] = a.bw[i] + (b.bw[i] - a.bw[i]) * t;
    v.amp[i] = a.amp[i] + (b.amp[i] - a.amp[i]) * t;
  }
  return v;
}

// Gain of the vocal tract at frequency f: a sum of resonance peaks.
inline float formantGain(const Vowel& v, float f) {
  float g = 0;
  for (int i = 0; i < 4; ++i) {
    float d = (f - v.f[i]) / (0.5f * v.bw[i]);
    g += v.amp[i] / (1.0f + d * d);
  }
  return g;
}

// A voice controlled sample by sample: additive harmonics shaped by formants, with breath.
// The caller sets f0, vowel, voicing and breath each sample and calls tick().
class Voice {
 public:
  explicit Voice(uint32_t seed) : rng_(seed) {
    for (auto& b : breath_) b.bandpass(1000, 4);
  }
  float f0 = 200, voicing = 1, breath = 0.1f, tilt = 1.1f, creak = 0, body = 0.06f;
  Vowel vowel{};

  float tick() {
    // Recompute harmonic weights every 32 samples: formants move slowly.
    if ((counter_++ & 31) == 0) {
      int n = std::min(kMaxHarm, int(6500.0f / std::max(40.0f, f0)));
      harmCount_ = n;
      for (int h = 1; h <= n; ++h)
        // The floor keeps the low harmonics a throat gives even between formants: body, not a whistle.
        weights_[h - 1] = (formantGain(vowel, f0 * float(h)) + body) / std::pow(float(h), tilt);
      for (int i = 0; i < 4; ++i) breath_[i].bandpass(vowel.f[i], std::max(1.0f, vowel.f[i] / vowel.bw[i]));
    }
    phase_ += f0 / kRate;
    if (phase_ >= 1.0f) {
      phase_ -= 1.0f;
      // Creak: irregular glottal periods and pulse amplitudes.
      pulseAmp_ = 1.0f - creak * rng_.uni() * 0.8f;
      phase_ += creak * rng_.bi() * 0.15f;
    }
    float v = 0;
    for (int h = 1; h <= harmCount_; ++h) v += weights_[h - 1] * std::sin(kTwoPi * phase_ * float(h));
    float n = rng_.bi(), b = 0;
    for (int i = 0; i < 4; ++i) b += breath_[i].tick(n) * vowel.amp[i];
    return v * voicing * pulseAmp_ * 0.25f + b * breath * 2.0f;
  }

 private:
  static constexpr int kMaxHarm = 80;
  Rng rng_;
  float phase_ = 0, pulseAmp_ = 1;
  unsigned counter_ = 0;
  int harmCount_ = 0;
  float weights_[kMaxHarm] = {};
  Biquad breath_[4];
};

inline const Vowel kVowelA{{850, 1250, 2800, 3600}, {110, 120, 160, 250}, {1.0f, 0.6f, 0.25f, 0.1f}};
inline const Vowel kVowelE{{550, 1900, 2700, 3500}, {90, 120, 160, 250}, {1.0f, 0.45f, 0.3f, 0.12f}};
inline const Vowel kVowelI{{330, 2500, 3100, 3800}, {70, 120, 160, 250}, {1.0f, 0.3f, 0.3f, 0.12f}};
inline const Vowel kVowelO{{450, 800, 2600, 3400}, {80, 100, 160, 250}, {1.0f, 0.7f, 0.15f, 0.06f}};
inline const Vowel kVowelU{{320, 700, 2500, 3300}, {70, 90, 150, 250}, {1.0f, 0.4f, 0.1f, 0.05f}};

}  // namespace bz::dsp
