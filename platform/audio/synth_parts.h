#pragma once
// Building blocks shared by the sound effects and the music of the synthesiser.
#include "platform/audio/synth_dsp.h"

namespace bz::dsp {

// A small metal part striking: a few inharmonic partials and a bright transient.
inline Buffer metalClick(Rng& r, float base, float decay, float gain = 1.0f) {
  Buffer b(size_t(samplesFor(decay * 8 + 0.02f)));
  static const float ratios[4] = {1.0f, 1.58f, 2.37f, 3.11f};
  float amps[4], ph[4] = {0, 0, 0, 0};
  for (int k = 0; k < 4; ++k) amps[k] = r.range(0.4f, 1.0f) / float(k + 1);
  Biquad hp;
  hp.highpass(2500);
  for (size_t i = 0; i < b.size(); ++i) {
    float t = float(i) / kRate, s = 0;
    for (int k = 0; k < 4; ++k) {
      ph[k] += base * ratios[k] / kRate;
      s += amps[k] * std::sin(kTwoPi * ph[k]) * expDecay(t, decay / float(1 + k));
    }
    s += hp.tick(r.bi()) * expDecay(t, 0.002f) * 0.8f;
    b[i] = s * gain;
  }
  return b;
}

// Stick-slip friction (hinges, floorboards): an irregular impulse train whose rate follows
// `rate(t)` exciting wooden body resonances. `amp(t)` shapes the loudness.
template <class RateFn, class AmpFn>
Buffer creak(Rng& r, float seconds, RateFn rate, AmpFn amp, float bodyHz = 600.0f, float jitter = 0.25f) {
  Buffer b(size_t(samplesFor(seconds)));
  Biquad body[3], squeal, tone;
  tone.lowpass(5000);
  body[0].bandpass(bodyHz, 6);
  body[1].bandpass(bodyHz * 2.3f, 8);
  body[2].bandpass(bodyHz * 4.1f, 10);
  float phase = 0;
  float nextJitter = 1.0f;
  for (size_t i = 0; i < b.size(); ++i) {
    float t = float(i) / kRate;
    float hz = rate(t);
    phase += hz * nextJitter / kRate;
    float x = 0;
    if (phase >= 1.0f) {
      phase -= 1.0f;
      x = r.range(0.7f, 1.0f);
      nextJitter = 1.0f + jitter * r.bi();
    }
    if ((i & 63) == 0) squeal.bandpass(std::clamp(hz * 5.0f, 300.0f, 6000.0f), 12);
    // The raw pulse train carries the pitch of the slipping; the body colours it.
    float s = body[0].tick(x) * 1.0f + body[1].tick(x) * 0.7f + body[2].tick(x) * 0.4f + squeal.tick(x) * 0.5f +
              tone.tick(x) * 0.6f;
    b[i] = s * amp(t) * 4.0f;
  }
  return b;
}

// A heavy low impact with a falling pitch (doors, bodies, drums, heartbeats).
inline Buffer thump(Rng& r, float hz, float drop, float decay, float noiseAmount, float noiseHz = 800.0f) {
  Buffer b(size_t(samplesFor(decay * 7 + 0.02f)));
  Biquad lp;
  lp.lowpass(noiseHz);
  float ph = 0;
  for (size_t i = 0; i < b.size(); ++i) {
    float t = float(i) / kRate;
    ph += hz * (1.0f + drop * std::exp(-t / 0.012f)) / kRate;
    float s = std::sin(kTwoPi * ph) * adEnv(t, 0.0015f, decay);
    s += lp.tick(r.bi()) * adEnv(t, 0.0005f, decay * 0.35f) * noiseAmount;
    b[i] = s;
  }
  return b;
}

// A burst of band-passed noise.
inline Buffer noiseBurst(Rng& r, float seconds, float hz, float q, float attack, float decay) {
  Buffer b(size_t(samplesFor(seconds)));
  Biquad bp;
  bp.bandpass(hz, q);
  for (size_t i = 0; i < b.size(); ++i) {
    float t = float(i) / kRate;
    b[i] = bp.tick(r.bi()) * adEnv(t, attack, decay) * std::sqrt(q);
  }
  return b;
}

// One air bubble in water: a short sine whose pitch rises as it dies away.
inline void addBubble(Buffer& b, size_t at, float hz, float tau, float amp) {
  size_t n = size_t(samplesFor(tau * 6));
  float ph = 0;
  for (size_t i = 0; i < n && at + i < b.size(); ++i) {
    float t = float(i) / kRate;
    ph += hz * (1.0f + 1.5f * t / (tau * 6)) / kRate;
    b[at + i] += std::sin(kTwoPi * ph) * std::exp(-t / tau) * amp;
  }
}

// A tine of an old music box: bright partials, slightly out of tune.
inline void addMusicBoxNote(Buffer& b, float at, float hz, float amp, float decay = 1.4f) {
  static const float ratios[4] = {1.0f, 2.98f, 5.93f, 9.1f};
  static const float amps[4] = {1.0f, 0.32f, 0.12f, 0.05f};
  size_t off = size_t(samplesFor(at));
  size_t n = size_t(samplesFor(decay * 5));
  if (b.size() < off + n) b.resize(off + n, 0.0f);
  for (size_t i = 0; i < n; ++i) {
    float t = float(i) / kRate, s = 0;
    for (int k = 0; k < 4; ++k) s += amps[k] * std::sin(kTwoPi * hz * ratios[k] * t) * std::exp(-t * float(k + 1) / decay);
    b[off + i] += s * amp * std::min(1.0f, t / 0.0015f);
  }
}

// A stack of detuned saws through a low-pass: pads, strings and drones.
// `cutoff` and `gain` are functions of time within the note.
template <class CutFn, class GainFn>
void addSawStack(Buffer& b, Rng& r, float at, float seconds, float hz, int voices, float detuneCents, CutFn cutoff,
                 GainFn gain, float vibratoHz = 0.0f, float vibratoDepth = 0.0f) {
  size_t off = size_t(samplesFor(at));
  size_t n = size_t(samplesFor(seconds));
  if (b.size() < off + n) b.resize(off + n, 0.0f);
  float ph[8], det[8];
  for (int v = 0; v < voices && v < 8; ++v) {
    ph[v] = r.uni();
    det[v] = std::exp2((detuneCents * (voices > 1 ? (2.0f * float(v) / float(voices - 1) - 1.0f) : 0.0f)) / 1200.0f);
  }
  Biquad lp1, lp2;
  for (size_t i = 0; i < n; ++i) {
    float t = float(i) / kRate;
    if ((i & 31) == 0) { float c = cutoff(t); lp1.lowpass(c, 0.8f); lp2.lowpass(c, 0.6f); }
    float vib = 1.0f + vibratoDepth * std::sin(kTwoPi * vibratoHz * t);
    float s = 0;
    for (int v = 0; v < voices && v < 8; ++v) {
      ph[v] += hz * det[v] * vib / kRate;
      ph[v] -= std::floor(ph[v]);
      s += 2.0f * ph[v] - 1.0f;
    }
    b[off + i] += lp2.tick(lp1.tick(s / float(voices))) * gain(t);
  }
}

}  // namespace bz::dsp
