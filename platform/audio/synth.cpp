/*
 * Renders the built-in clips as 16-bit samples: a recipe mixes bursts, thumps, creaks and voices
 * into a float buffer, and a table row gives that recipe a name, length, loop flag, bus and level.
 * The row's position is the clip's index, shared by the lookups and the synthesis. make() runs the
 * recipe, fits its length, then measures and scales it towards the row's level, and the result is
 * rounded to int16_t. The recipes here seed their own random generator, so their draws do not
 * depend on which clips were made earlier. For a loop, the turn the recipe renders and the seconds
 * in its row have to agree.
 */
#include "platform/audio/synth.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

#include "platform/audio/synth_music.h"
#include "platform/audio/synth_parts.h"

namespace bz {

using namespace dsp;

namespace {

// ---- footsteps -----------------------------------------------------------------------------

Buffer footstepOne(Rng& r, float weight, bool creaky) {
  // Draws come from the caller's generator, so steps made in a row differ from each other; adding
  // or moving a draw changes the steps after it too.
  Buffer b(size_t(samplesFor(0.45f)), 0.0f);
  mixAt(b, thump(r, r.range(75, 100), 0.9f, 0.035f, 0.5f, 500), 0.0f, 0.9f * weight);
  // Not scaled by `weight`: a heavier step gains thump and toe, while the contact noise stays as
  // it was.
  mixAt(b, noiseBurst(r, 0.06f, r.range(800, 1300), 1.5f, 0.0008f, 0.010f), 0.0f, 0.7f);
  // Toe rolling off the board, then sometimes the board answering.
  mixAt(b, noiseBurst(r, 0.12f, r.range(400, 700), 0.9f, 0.01f, 0.03f), 0.045f, 0.35f * weight);
  if (creaky) {
    float base = r.range(160, 260);
    // The creak climbs to 1.6 times its base by 0.18 s, for instance from 200 to 320.
    auto rate = [base](float t) { return base * (1.0f + 0.6f * t / 0.18f); };
    auto amp = [](float t) { return smoothstep(0.0f, 0.03f, t) * (1.0f - smoothstep(0.12f, 0.18f, t)); };
    mixAt(b, creak(r, 0.2f, rate, amp, 480.0f), 0.06f, 0.12f);
  }
  return b;
}

Buffer footstep() {
  Rng r(101);
  Buffer b = footstepOne(r, 1.0f, true);
  addReverb(b, 0.7f, 0.5f, 0.25f);
  return b;
}

// Four steps make one turn, the odd ones lighter and the middle two creaking. The turn is spacing
// * 4, so the table's seconds must follow it: 0.55 gives 2.2 for the walk, 0.35 gives 1.4 for the
// run. A step's buffer lasts 0.45 s, so running steps overlap and are summed.
Buffer footsteps(float spacing, float weight, uint32_t seed) {
  Rng r(seed);
  Buffer b(size_t(samplesFor(spacing * 4)), 0.0f);
  for (int i = 0; i < 4; ++i) mixAt(b, footstepOne(r, weight * (i % 2 ? 0.85f : 1.0f), i == 1 || i == 2), spacing * float(i), 1.0f);
  addReverb(b, 0.7f, 0.5f, 0.25f);
  foldLoop(b, size_t(samplesFor(spacing * 4)));
  return b;
}

// ---- heart, doors, locks -------------------------------------------------------------------

Buffer heartbeat() {
  Rng r(202);
  Buffer b(size_t(samplesFor(3.2f)), 0.0f);
  float t = 0.05f;
  for (int beat = 0; beat < 4; ++beat) {
    mixAt(b, thump(r, 48, 0.6f, 0.07f, 0.25f, 160), t, 1.0f);            // lub
    mixAt(b, thump(r, 58, 0.5f, 0.055f, 0.2f, 180), t + 0.17f, 0.7f);    // dub
    // The gaps shrink from 0.82 to 0.77 to 0.72 s, which puts the beats at 0.05, 0.87, 1.64 and
    // 2.36 s.
    t += 0.82f - 0.05f * float(beat);   // quickening
  }
  // Blood rushing in the ears.
  Biquad lp;
  lp.lowpass(120);
  // Only the beats go through the clipper; the rushing noise is added after it, so a loud beat
  // does not squash it.
  for (size_t i = 0; i < b.size(); ++i) b[i] = softClip(b[i] * 1.6f) + lp.tick(r.bi()) * 0.04f;
  fadeOut(b, 0.3f);
  return b;
}

// As long as a door's swing (1/3 s): the latch, the hinge dragging round, a short room tail.
Buffer doorCreakOpen() {
  Rng r(303);
  Buffer b(size_t(samplesFor(0.5f)), 0.0f);
  mixAt(b, metalClick(r, 1900, 0.02f, 0.25f), 0.0f);
  mixAt(b, metalClick(r, 1400, 0.03f, 0.18f), 0.03f);
  // The hinge speeds up from 110 to 400 over 0.2 s, then drops to 250 over the next 0.15 s, where
  // std::min holds it. The two sines shake that by up to 15% and 7% so it does not sound like a
  // clean sweep.
  auto rate = [](float t) {
    float shape = t < 0.2f ? 110.0f + 290.0f * (t / 0.2f) : 400.0f - 150.0f * std::min(1.0f, (t - 0.2f) / 0.15f);
    return shape * (1.0f + 0.15f * std::sin(kTwoPi * 9.0f * t) + 0.07f * std::sin(kTwoPi * 21.0f * t));
  };
  // Silent from 0.34 s on, the same time the creak below is given; the last factor swings between
  // 0.5 and 1.
  auto amp = [](float t) { return smoothstep(0.0f, 0.04f, t) * (1.0f - smoothstep(0.26f, 0.34f, t)) * (0.75f + 0.25f * std::sin(kTwoPi * 4.0f * t)); };
  mixAt(b, creak(r, 0.34f, rate, amp, 650.0f, 0.08f), 0.03f, 0.8f);
  addReverb(b, 0.6f, 0.5f, 0.22f, 1.0f, 0.6f);
  fadeOut(b, 0.25f);
  return b;
}

// The creak has died out by 0.35 s, just before the slam at 0.38 s; the two latch clicks follow at
// 0.41 and 0.46 s. Moving the slam means moving its noise burst and the latch with it.
Buffer doorClose() {
  Rng r(304);
  Buffer b(size_t(samplesFor(2.0f)), 0.0f);
  auto rate = [](float t) { return 260.0f - 180.0f * t / 0.35f; };
  auto amp = [](float t) { return smoothstep(0.0f, 0.05f, t) * (1.0f - smoothstep(0.25f, 0.35f, t)); };
  mixAt(b, creak(r, 0.36f, rate, amp, 600.0f), 0.0f, 0.5f);
  mixAt(b, thump(r, 55, 1.2f, 0.12f, 1.2f, 700), 0.38f, 1.0f);
  mixAt(b, noiseBurst(r, 0.3f, 190, 3.0f, 0.001f, 0.08f), 0.38f, 0.6f);
  mixAt(b, metalClick(r, 1700, 0.025f, 0.5f), 0.41f);
  mixAt(b, metalClick(r, 2300, 0.015f, 0.3f), 0.46f);
  // Clipped before the reverb, so the blow is squashed but the room tail is not.
  for (float& s : b) s = softClip(s * 1.4f);
  addReverb(b, 0.85f, 0.35f, 0.4f);
  return b;
}

Buffer unlock() {
  Rng r(405);
  Buffer b(size_t(samplesFor(1.5f)), 0.0f);
  // The key going in: gritty scrape with a jittery grip.
  Buffer scrape = noiseBurst(r, 0.28f, 3600, 2.0f, 0.02f, 0.12f);
  // The grip is counted in samples, not seconds: it swells once about every 1500 samples, so its
  // speed follows kRate. The random factor makes it gritty, and the 0.5 floor keeps the scrape
  // from dropping out.
  for (size_t i = 0; i < scrape.size(); ++i) scrape[i] *= 0.5f + 0.5f * std::fabs(std::sin(float(i) * 0.0021f)) * r.uni();
  mixAt(b, scrape, 0.0f, 0.5f);
  // Three pins at 0.30, 0.38 and 0.46 s, all before the shackle at 0.62 s.
  for (int k = 0; k < 3; ++k) mixAt(b, metalClick(r, r.range(3600, 4400), 0.012f, 0.5f), 0.3f + 0.08f * float(k));
  // The shackle springs open.
  mixAt(b, metalClick(r, 900, 0.09f, 1.0f), 0.62f);
  mixAt(b, thump(r, 130, 0.5f, 0.05f, 0.4f, 1500), 0.62f, 0.6f);
  for (int k = 0; k < 5; ++k) mixAt(b, metalClick(r, r.range(2000, 3200), 0.01f, 0.25f), 0.7f + r.range(0.0f, 0.3f));
  addReverb(b, 0.6f, 0.5f, 0.2f);
  return b;
}

Buffer cardBeep() {
  Rng r(506);
  Buffer b(size_t(samplesFor(0.8f)), 0.0f);
  mixAt(b, metalClick(r, 2600, 0.008f, 0.4f), 0.0f);
  // Adds one beep to the buffer and stops at the buffer's end, so a late or long tone is cut
  // instead of writing past it.
  auto tone = [&](float at, float hz, float len) {
    size_t off = size_t(samplesFor(at)), n = size_t(samplesFor(len));
    for (size_t i = 0; i < n && off + i < b.size(); ++i) {
      float t = float(i) / kRate;
      // Ramps of 4 ms in and 10 ms out keep the tone from clicking; `len` must be longer than the
      // two together.
      float env = smoothstep(0.0f, 0.004f, t) * (1.0f - smoothstep(len - 0.01f, len, t));
      // The third harmonic hardens the beep. The copy at 1.003 times the pitch drifts against it,
      // about 5 Hz away at 1760 Hz.
      float s = std::sin(kTwoPi * hz * t) + 0.3f * std::sin(kTwoPi * hz * 3 * t) + 0.15f * std::sin(kTwoPi * hz * 1.003f * t);
      b[off + i] += s * env * 0.4f;
    }
  };
  // The beeps run from 0.04 to 0.12 s and from 0.16 to 0.29 s, so 40 ms of silence separates them.
  tone(0.04f, 1760, 0.08f);
  tone(0.16f, 2349, 0.13f);
  addReverb(b, 0.5f, 0.6f, 0.15f);
  return b;
}

Buffer pickUp() {
  Rng r(607);
  Buffer b(size_t(samplesFor(0.45f)), 0.0f);
  Biquad bp;
  bp.bandpass(3000, 0.8f);
  float grain = 0;
  for (size_t i = 0; i < size_t(samplesFor(0.2f)); ++i) {
    // The loudness is redrawn every 220 samples, and about four draws in ten are silent, which
    // breaks the steady noise into a crackle. The draw at i = 0 sets the first value.
    if (i % 220 == 0) grain = r.uni() < 0.6f ? r.range(0.3f, 1.0f) : 0.0f;
    float t = float(i) / kRate;
    b[i] += bp.tick(r.bi()) * grain * smoothstep(0.0f, 0.02f, t) * (1.0f - smoothstep(0.12f, 0.2f, t)) * 0.6f;
  }
  mixAt(b, noiseBurst(r, 0.1f, 1200, 6.0f, 0.0005f, 0.02f), 0.05f, 0.5f);
  mixAt(b, thump(r, 300, 0.3f, 0.025f, 0.2f, 2000), 0.05f, 0.4f);
  addReverb(b, 0.6f, 0.5f, 0.15f);
  return b;
}

Buffer dropThud() {
  Rng r(708);
  Buffer b(size_t(samplesFor(1.8f)), 0.0f);
  // Two bounces after the fall, the gaps shrinking from 0.16 to 0.11 s as the gains fall.
  const float at[3] = {0.0f, 0.16f, 0.27f}, gain[3] = {1.0f, 0.35f, 0.12f};
  for (int k = 0; k < 3; ++k) {
    mixAt(b, thump(r, 65, 1.1f, 0.14f, 0.9f, 900), at[k], gain[k]);
    mixAt(b, noiseBurst(r, 0.4f, 240, 4.0f, 0.001f, 0.1f), at[k], gain[k] * 0.5f);
  }
  for (float& s : b) s = softClip(s * 1.3f);
  addReverb(b, 0.82f, 0.35f, 0.38f);
  return b;
}

// ---- water, toys, bell ---------------------------------------------------------------------

Buffer water() {
  Rng r(809);
  const float loop = 4.0f;
  // Half a second more than the turn, as material for the crossfade at the end.
  Buffer b(size_t(samplesFor(loop + 0.5f)), 0.0f);
  Biquad hiss, rumble;
  hiss.bandpass(1600, 0.5f);
  rumble.lowpass(350);
  const size_t n = size_t(samplesFor(loop));
  for (size_t i = 0; i < b.size(); ++i) {
    float t = float(i) / kRate;
    // Three whole swings per turn, so the sway is at the same point on both sides of the seam; a
    // fractional count would jump there.
    float sway = 0.8f + 0.2f * std::sin(kTwoPi * t / loop * 3);
    b[i] += hiss.tick(r.bi()) * 0.25f * sway + rumble.tick(r.bi()) * 0.3f;
    // A chance per sample that gives about 160 bubbles a second whatever kRate is. A bubble sounds
    // on into later samples, which is why the line above adds to b[i] instead of setting it.
    if (r.uni() < 160.0f / kRate) addBubble(b, i, r.range(500, 2600), r.range(0.003f, 0.014f), r.range(0.05f, 0.25f));
  }
  addReverb(b, 0.55f, 0.4f, 0.2f);
  crossfadeLoop(b, n, size_t(samplesFor(0.5f)));
  return b;
}

Buffer toyHorse() {
  Rng r(910);
  const float loop = 8.0f;
  // The extra 2.5 s catches notes and reverb still ringing at the end of the turn; foldLoop()
  // brings them back to the start.
  Buffer b(size_t(samplesFor(loop + 2.5f)), 0.0f);
  // The rocker going back and forth, once a second, each way its own creak.
  for (int k = 0; k < 8; ++k) {
    // The rocker alternates between a lower and a higher creak, and each one rises to 1.9 times
    // its base over 0.4 s: 115 becomes 218.5.
    float base = k % 2 ? 150.0f : 115.0f;
    auto rate = [base](float t) { return base * (1.0f + 0.9f * t / 0.4f); };
    auto amp = [](float t) { return smoothstep(0.0f, 0.08f, t) * (1.0f - smoothstep(0.3f, 0.42f, t)); };
    mixAt(b, creak(r, 0.45f, rate, amp, 420.0f, 0.2f), float(k) + 0.1f, 0.35f);
    mixAt(b, thump(r, 90, 0.3f, 0.05f, 0.3f, 600), float(k) + 0.52f, 0.25f);
  }
  // The wind-up tune, a little out of tune and dragging.
  static const float melody[16] = {76, 81, 84, 83, 81, 76, 77, 76, 74, 77, 81, 80, 81, 76, 0, 0};
  // Sixteen slots of half a second fill the 8 s turn. A zero is a rest, skipped before any draw,
  // and the two at the end leave a second for the tune to die away.
  for (int k = 0; k < 16; ++k) {
    if (melody[k] <= 0) continue;
    // Up to 18 cents either way, which is 0.18 of a semitone added to the note number.
    float cents = r.range(-18.0f, 18.0f);
    addMusicBoxNote(b, 0.5f * float(k) + r.range(0.0f, 0.03f), noteHz(melody[k] + cents / 100.0f), 0.28f);
  }
  // Clockwork ticking underneath.
  for (int k = 0; k < 64; ++k) mixAt(b, metalClick(r, 5200, 0.004f, 0.05f), 0.125f * float(k));
  addReverb(b, 0.8f, 0.4f, 0.35f);
  foldLoop(b, size_t(samplesFor(loop)));
  return b;
}

Buffer bell() {
  Rng r(1011);
  Buffer b(size_t(samplesFor(3.5f)), 0.0f);
  static const float ratios[8] = {0.5f, 1.0f, 1.19f, 1.5f, 2.0f, 2.52f, 3.0f, 4.07f};
  static const float amps[8] = {0.35f, 1.0f, 0.55f, 0.3f, 0.4f, 0.22f, 0.15f, 0.1f};
  // Higher partials die sooner, so the strike starts bright and ends on the low hum: 2.5 s for the
  // lowest, 0.25 s for the highest.
  static const float decays[8] = {2.5f, 1.6f, 1.2f, 0.9f, 0.7f, 0.5f, 0.35f, 0.25f};
  const float base = 700.0f;
  for (int strike = 0; strike < 3; ++strike) {
    size_t off = size_t(samplesFor(0.45f * float(strike)));
    float g = strike == 0 ? 1.0f : 0.8f;
    // Each strike rings to the end of the buffer and is added to those before it, so the first is
    // still sounding under the third.
    for (size_t i = 0; off + i < b.size(); ++i) {
      float t = float(i) / kRate, s = 0;
      // The two tones of a pair lie 0.8 + k Hz apart: the lowest partial beats slowly, the highest
      // nearly eight times a second.
      for (int k = 0; k < 8; ++k) {
        float f = base * ratios[k];
        // Each partial is a close pair: the slow beating of an old, cracked bell.
        s += amps[k] * (std::sin(kTwoPi * f * t) + 0.7f * std::sin(kTwoPi * (f + 0.8f + float(k)) * t)) * std::exp(-t / decays[k]);
      }
      // The last factor is a 1 ms ramp, so a strike does not begin with a jump.
      b[off + i] += s * g * 0.3f * std::min(1.0f, t / 0.001f);
    }
    mixAt(b, metalClick(r, 3100, 0.006f, 0.3f), 0.45f * float(strike));
  }
  addReverb(b, 0.88f, 0.3f, 0.35f);
  return b;
}

// ---- voices --------------------------------------------------------------------------------

struct LaughSpec {
  // Seeds the timing and jitter directly and the voice as seed * 7 + 1, so the two do not start
  // from the same seed.
  uint32_t seed;
  float f0;          // pitch of the first syllable
  // With f0 = 560 and a fall of 0.3 the laugh sinks to 392 by the time the tail begins.
  float fall;        // pitch fall over the whole laugh (share)
  int syllables;
  // An average: each gap is drawn between 0.85 and 1.15 times this.
  float spacing;     // seconds between syllables
  // Keep it under 0.85 * spacing or neighbouring syllables can overlap, and then both bend the
  // pitch and the later one sets the rest. The old woman's 0.12 is just under her 0.1275.
  float syllableLen;
  // Multiplies the four formant frequencies: above 1 suggests a smaller throat, below 1 a larger
  // one.
  float formantScale;
  float creak, breath, tilt;
  // Sung in the first half of the syllables; `last` takes the second half and the tail. Both are
  // borrowed pointers and must stay valid while laugh() runs.
  const Vowel* first;
  const Vowel* last;
  float tailLen;     // the drawn-out last "haaa"
  bool wheeze;
  float body = 0.06f;   // chest: weight of the low harmonics between the formants
};

// Works sample by sample: finds which part of the laugh the time falls in (syllable, tail, wheeze
// or the gaps between), sets pitch, breath and voicing for it, then takes one tick of the voice.
// Filter and voice carry their state from sample to sample, so the loop has to run in order
// without skipping any.
Buffer laugh(const LaughSpec& sp) {
  Rng r(sp.seed);
  Voice v(sp.seed * 7 + 1);
  v.creak = sp.creak;
  v.tilt = sp.tilt;
  v.body = sp.body;
  // Based on the average spacing, not the drawn onsets, so the length of the buffer is known
  // before any draw.
  const float tailAt = 0.05f + sp.spacing * float(sp.syllables);
  const float total = tailAt + sp.tailLen + (sp.wheeze ? 0.7f : 0.2f) + 0.3f;
  Buffer b(size_t(samplesFor(total)), 0.0f);
  // Syllable onsets, with a human unevenness.
  std::vector<float> onsets;
  float t0 = 0.05f;
  for (int k = 0; k < sp.syllables; ++k) { onsets.push_back(t0); t0 += sp.spacing * r.range(0.85f, 1.15f); }
  Biquad jitterLp;
  // Noise kept below about 12 Hz becomes a slow wander of the pitch instead of a hiss.
  jitterLp.lowpass(12);
  for (size_t i = 0; i < b.size(); ++i) {
    float t = float(i) / kRate;
    float jitter = jitterLp.tick(r.bi()) * 0.4f;
    float progress = std::min(1.0f, t / tailAt);
    float f0 = sp.f0 * (1.0f - sp.fall * progress);
    float voicing = 0, breath = 0.02f, local = 0;
    const Vowel* vw = sp.first;
    bool inSyllable = false;
    for (size_t k = 0; k < onsets.size(); ++k) {
      float u = t - onsets[k];
      if (u < 0 || u > sp.syllableLen) continue;
      inSyllable = true;
      local = u / sp.syllableLen;
      // "h" then the vowel: breath first, voice swelling in, pitch sagging within the syllable.
      breath = 0.35f * (1.0f - smoothstep(0.0f, 0.3f, local)) + 0.06f;
      // The voice waits until 12% of the syllable has passed, while the breath is already falling:
      // that delay is the "h".
      voicing = smoothstep(0.12f, 0.3f, local) * (1.0f - smoothstep(0.75f, 1.0f, local));
      f0 *= 1.06f - 0.14f * local;
      // With nine syllables, numbers 0 to 4 use the first vowel and 5 to 8 the last.
      vw = float(k) < float(onsets.size()) * 0.5f ? sp.first : sp.last;
    }
    // The onsets wander, so the last syllable may still sound at tailAt; the tail gives way until
    // it is over. For nine syllables 0.15 s apart, tailAt is 1.40 s but the last onset can fall as
    // late as 1.43 s.
    if (!inSyllable && t >= tailAt && t < tailAt + sp.tailLen) {
      local = (t - tailAt) / sp.tailLen;
      breath = 0.3f * (1.0f - smoothstep(0.0f, 0.08f, local)) + 0.1f;
      voicing = smoothstep(0.02f, 0.1f, local) * (1.0f - smoothstep(0.6f, 1.0f, local));
      // Starts from the fallen pitch and slides on down: 392 becomes about 412 at the start of the
      // tail and 294 at its end, with a 6% vibrato.
      f0 = sp.f0 * (1.0f - sp.fall) * (1.05f - 0.3f * local) * (1.0f + 0.06f * std::sin(kTwoPi * 6.8f * t));
      vw = sp.last;
    }
    float wheeze = 0;
    // An indrawn breath with no voice, swelling and fading as half a sine over 0.6 s. The buffer
    // length allows 0.7 s for it.
    if (sp.wheeze && t >= tailAt + sp.tailLen && t < tailAt + sp.tailLen + 0.6f) {
      float u = (t - tailAt - sp.tailLen) / 0.6f;
      wheeze = std::sin(kPi * u);
      breath = 0.4f * wheeze;
      voicing = 0;
      f0 = 1900 + 500 * u;
    }
    f0 *= 1.0f + 0.03f * jitter;
    // Scaled in a copy, because vw points at a vowel that other samples and clips use too.
    Vowel scaled = *vw;
    for (int k = 0; k < 4; ++k) scaled.f[k] *= sp.formantScale;
    v.vowel = scaled;
    v.f0 = f0;
    // Old voices tremble.
    v.voicing = voicing * (0.85f + 0.15f * std::sin(kTwoPi * 6.3f * t));
    v.breath = breath;
    b[i] = v.tick();
  }
  for (float& s : b) s = softClip(s * 2.0f);
  // Removed after clipping, since clipping an uneven wave can itself shift its mean.
  removeDc(b);
  addReverb(b, 0.78f, 0.4f, 0.3f);
  return b;
}

Buffer laughOldWoman() {
  // The values are matched to LaughSpec by position, so a field inserted there shifts what
  // follows. `body` is left out here and takes its default of 0.06.
  return laugh({1212, 560, 0.3f, 9, 0.15f, 0.12f, 1.08f, 0.25f, 0.12f, 1.0f, &kVowelI, &kVowelE, 0.75f, true});
}
Buffer laughOldWoman2() {
  return laugh({1313, 640, 0.35f, 6, 0.13f, 0.1f, 1.12f, 0.3f, 0.12f, 0.95f, &kVowelE, &kVowelA, 0.45f, false});
}
Buffer laughOldMan() {
  // The depth comes from three values together: a pitch of 135, formants scaled to 0.86 and a
  // `body` of 0.35 instead of the default.
  return laugh({1414, 135, 0.3f, 7, 0.22f, 0.16f, 0.86f, 0.65f, 0.15f, 0.8f, &kVowelO, &kVowelA, 0.7f, true, 0.35f});
}

// Two voices run in step: the main one and a second an octave lower at half level, which thickens
// the scream.
Buffer scream() {
  Rng r(1515);
  Voice v(1516), under(1517);
  v.tilt = 0.65f;
  v.creak = 0.3f;
  under.tilt = 0.9f;
  under.creak = 0.5f;
  Buffer b(size_t(samplesFor(2.8f)), 0.0f);
  Biquad jitterLp;
  jitterLp.lowpass(20);
  const float len = 2.2f;
  for (size_t i = 0; i < b.size(); ++i) {
    float t = float(i) / kRate;
    float u = std::min(1.0f, t / len);
    // Leaps from 450 to 1050 in 0.18 s, then sags slowly; the line below takes up to a quarter off
    // while the voice gives out between 1.7 and 2.2 s.
    float f0 = t < 0.18f ? 450.0f + 600.0f * smoothstep(0.0f, 0.18f, t) : 1050.0f - 120.0f * u;
    if (t > 1.7f) f0 *= 1.0f - 0.25f * smoothstep(1.7f, 2.2f, t);
    f0 *= 1.0f + 0.04f * std::sin(kTwoPi * 5.6f * t) + 0.05f * jitterLp.tick(r.bi());
    float env = smoothstep(0.0f, 0.05f, t) * (1.0f - smoothstep(1.7f, 2.2f, t));
    // Roughness: the voice breaking up at the top of its range.
    float rough = 1.0f - 0.35f * (0.5f + 0.5f * std::sin(kTwoPi * 85.0f * t));
    v.vowel = mixVowel(kVowelA, kVowelI, smoothstep(0.3f, 1.6f, t));
    v.f0 = f0;
    v.voicing = env * rough;
    v.breath = 0.25f * env;
    under.vowel = kVowelA;
    under.f0 = f0 * 0.5f;
    under.voicing = env * 0.3f;
    under.breath = 0;
    b[i] = v.tick() + under.tick() * 0.5f;
  }
  for (float& s : b) s = softClip(s * 2.5f);
  removeDc(b);
  addReverb(b, 0.85f, 0.3f, 0.35f);
  return b;
}

// ---- weapons, machines ---------------------------------------------------------------------

Buffer shot() {
  Rng r(1616);
  Buffer b(size_t(samplesFor(1.8f)), 0.0f);
  Biquad hp, body;
  hp.highpass(1500);
  body.bandpass(700, 1.0f);
  float ph = 0;
  for (size_t i = 0; i < size_t(samplesFor(0.5f)); ++i) {
    float t = float(i) / kRate;
    // One noise sample feeds both filters, so the crack and the middle are parts of a single burst
    // and not two separate noises.
    float n = r.bi();
    float crack = hp.tick(n) * expDecay(t, 0.004f) * 1.6f;
    float mid = body.tick(n) * expDecay(t, 0.03f) * 1.2f;
    // The phase is summed step by step because the pitch moves, from 165 Hz at the start towards
    // 55; multiplying t by a changing frequency would bend the sweep.
    ph += 55.0f * (1.0f + 2.0f * std::exp(-t / 0.02f)) / kRate;
    float boom = std::sin(kTwoPi * ph) * adEnv(t, 0.001f, 0.12f);
    b[i] = crack + mid + boom;
  }
  mixAt(b, metalClick(r, 2200, 0.02f, 0.25f), 0.06f);
  for (float& s : b) s = softClip(s * 3.0f);
  addReverb(b, 0.9f, 0.3f, 0.5f);
  return b;
}

Buffer emptyClick() {
  Rng r(1717);
  Buffer b(size_t(samplesFor(0.35f)), 0.0f);
  mixAt(b, metalClick(r, 3200, 0.012f, 0.5f), 0.0f);
  mixAt(b, metalClick(r, 2400, 0.02f, 0.9f), 0.035f);
  mixAt(b, thump(r, 220, 0.2f, 0.012f, 0.2f, 2000), 0.035f, 0.3f);
  addReverb(b, 0.6f, 0.5f, 0.15f);
  return b;
}

Buffer engine() {
  Rng r(1818);
  const float loop = 2.0f;
  const int pulses = 56;   // 28 firings a second: an old four-cylinder at idle
  Buffer b(size_t(samplesFor(loop + 0.5f)), 0.0f);
  // Holds the bare firing pulses; the filters below shape them into the exhaust note.
  Buffer ex(b.size(), 0.0f);
  for (int k = 0; k < pulses; ++k) {
    size_t at = size_t(samplesFor(loop * float(k) / float(pulses)));
    // Every fourth firing is weaker, which gives the limp. 56 is a multiple of 4, so the pattern
    // runs on unbroken across the loop's seam.
    float a = (k % 4 == 3 ? 0.75f : 1.0f) * r.range(0.85f, 1.0f);
    for (size_t i = 0; i < size_t(samplesFor(0.03f)) && at + i < ex.size(); ++i)
      ex[at + i] += a * std::exp(-float(i) / kRate / 0.006f) * (0.6f + 0.4f * r.bi());
  }
  Biquad lp, ex2, clatter;
  lp.lowpass(180, 2.0f);
  ex2.bandpass(600, 2.0f);
  clatter.highpass(3000);
  for (size_t i = 0; i < b.size(); ++i) {
    float x = ex[i];
    // The clatter is multiplied by the pulse itself, so it is heard with the firings and not
    // between them.
    b[i] = lp.tick(x) * 1.2f + ex2.tick(x) * 0.4f + clatter.tick(r.bi()) * std::fabs(x) * 0.15f;
  }
  // Folded before clipping, so the overlap at the start is clipped as one sound with the rest.
  foldLoop(b, size_t(samplesFor(loop)));
  for (float& s : b) s = softClip(s * 1.5f);
  return b;
}

Buffer cutting() {
  Rng r(1919);
  const float loop = 1.4f;
  Buffer b(size_t(samplesFor(loop + 0.6f)), 0.0f);
  for (int k = 0; k < 2; ++k) {
    // Two snips 0.7 s apart fill the 1.4 s turn evenly, so the rhythm holds when it repeats.
    float at = 0.7f * float(k);
    mixAt(b, noiseBurst(r, 0.12f, 5200, 3.0f, 0.06f, 0.02f), at, 0.4f);   // blades closing
    mixAt(b, metalClick(r, 1800, 0.03f, 0.8f), at + 0.07f);                // snip
    // Wet squelch of what is being cut.
    Buffer sq(size_t(samplesFor(0.3f)));
    Biquad bp;
    for (size_t i = 0; i < sq.size(); ++i) {
      float t = float(i) / kRate;
      // Retuned once in 32 samples, which is often enough for a glide from 300 to 900 Hz. The
      // condition holds at i = 0, so the filter is tuned before its first tick.
      if ((i & 31) == 0) bp.bandpass(300 + 600 * t / 0.3f, 4.0f);
      sq[i] = bp.tick(r.bi()) * adEnv(t, 0.01f, 0.08f) * 2.0f;
    }
    mixAt(b, sq, at + 0.08f, 0.7f);
  }
  // The grinding under it all.
  Biquad lp;
  lp.lowpass(400);
  for (size_t i = 0; i < size_t(samplesFor(loop)); ++i) {
    float t = float(i) / kRate;
    // 30 Hz over 1.4 s is 42 whole turns, so the grinding meets itself at the seam.
    b[i] += lp.tick(r.bi()) * (0.5f + 0.5f * std::sin(kTwoPi * 30.0f * t)) * 0.25f;
  }
  addReverb(b, 0.6f, 0.5f, 0.2f);
  foldLoop(b, size_t(samplesFor(loop)));
  return b;
}

Buffer splash() {
  Rng r(2020);
  Buffer b(size_t(samplesFor(2.2f)), 0.0f);
  Biquad bp;
  for (size_t i = 0; i < size_t(samplesFor(0.4f)); ++i) {
    float t = float(i) / kRate;
    // The band drops from 2500 to 600 Hz in 0.15 s and stays there, as the first slap turns into a
    // body of liquid.
    if ((i & 31) == 0) bp.bandpass(2500 - 1900 * smoothstep(0.0f, 0.15f, t), 1.2f);
    b[i] += bp.tick(r.bi()) * adEnv(t, 0.003f, 0.12f) * 1.5f;
  }
  for (int k = 0; k < 70; ++k) {
    // Squaring crowds the bubbles towards the start: a draw of 0.5 lands at 0.15 s, so about half
    // come before that. Later ones are also quieter.
    float at = std::pow(r.uni(), 2.0f) * 0.6f;
    addBubble(b, size_t(samplesFor(at)), r.range(400, 3000), r.range(0.003f, 0.012f), r.range(0.05f, 0.3f) * (1.0f - at));
  }
  // Acid: it keeps fizzing.
  Biquad hp;
  hp.highpass(4000);
  for (size_t i = 0; i < b.size(); ++i) {
    float t = float(i) / kRate;
    // Single-sample ticks at random, about 500 a second at first and 184 a second by 0.6 s;
    // scaling by kRate keeps that rate at any sample rate.
    float fizz = r.uni() < 500.0f * std::exp(-t / 0.6f) / kRate ? r.range(0.3f, 1.0f) : 0.0f;
    b[i] += hp.tick(fizz + r.bi() * 0.15f * std::exp(-t / 0.7f)) * 0.8f;
  }
  addReverb(b, 0.6f, 0.5f, 0.2f);
  fadeOut(b, 0.3f);
  return b;
}

// ---- body, traps ---------------------------------------------------------------------------

Buffer hit() {
  Rng r(2121);
  Buffer b(size_t(samplesFor(0.9f)), 0.0f);
  mixAt(b, thump(r, 70, 1.6f, 0.09f, 1.2f, 2000), 0.0f, 1.0f);
  // Six short cracks 12 ms apart, from 10 to 70 ms, heard as one crunch.
  for (int k = 0; k < 6; ++k) mixAt(b, noiseBurst(r, 0.03f, r.range(1200, 2500), 2.0f, 0.0005f, 0.004f), 0.01f + 0.012f * float(k), 0.5f);
  for (float& s : b) s = softClip(s * 2.0f);
  addReverb(b, 0.7f, 0.4f, 0.25f);
  return b;
}

Buffer deathSting() {
  Rng r(2222);
  Buffer b(size_t(samplesFor(4.0f)), 0.0f);
  mixAt(b, thump(r, 40, 1.0f, 0.35f, 1.0f, 300), 0.0f, 1.0f);
  // Four neighbouring semitones sounded together, for the harshest clash.
  static const float cluster[4] = {79, 80, 81, 82};
  for (float n : cluster) {
    float hz = noteHz(n);
    addSawStack(b, r, 0.0f, 3.0f, hz, 3, 12.0f, [](float t) { return 2500.0f + 2000.0f * std::exp(-t); },
                [](float t) { return 0.12f * smoothstep(0.0f, 0.15f, t) * std::exp(-t / 1.2f) * (0.8f + 0.2f * std::sin(kTwoPi * 7 * t)); },
                0.5f, -0.03f);
  }
  for (float& s : b) s = softClip(s * 1.5f);
  addReverb(b, 0.9f, 0.3f, 0.5f);
  return b;
}

Buffer drink() {
  Rng r(2323);
  Buffer b(size_t(samplesFor(1.6f)), 0.0f);
  for (int k = 0; k < 3; ++k) {
    // Gulps begin at 0.1, 0.55 and 1.0 s.
    float at = 0.1f + 0.45f * float(k);
    mixAt(b, metalClick(r, 900, 0.004f, 0.1f), at);                     // throat click
    Buffer glug(size_t(samplesFor(0.25f)));
    Biquad bp;
    for (size_t i = 0; i < glug.size(); ++i) {
      float t = float(i) / kRate;
      // Falls from 320 to 150 Hz within each gulp; the filter is new for each, so nothing rings
      // over from the one before.
      if ((i & 31) == 0) bp.bandpass(320 - 170 * t / 0.25f, 6.0f);
      glug[i] = bp.tick(r.bi()) * adEnv(t, 0.01f, 0.07f) * 2.5f;
    }
    mixAt(b, glug, at + 0.02f, 0.8f);
    mixAt(b, thump(r, 180, 0.4f, 0.04f, 0.1f, 800), at + 0.03f, 0.4f);
  }
  addReverb(b, 0.5f, 0.6f, 0.1f);
  return b;
}

Buffer trapSnap() {
  Rng r(2424);
  Buffer b(size_t(samplesFor(1.2f)), 0.0f);
  mixAt(b, noiseBurst(r, 0.05f, 4000, 2.0f, 0.01f, 0.01f), 0.0f, 0.3f);
  // The second click follows 5 ms later, too close to be heard apart, so the two sound like one
  // heavier snap.
  mixAt(b, metalClick(r, 1500, 0.12f, 1.0f), 0.04f);
  mixAt(b, metalClick(r, 2600, 0.08f, 0.7f), 0.045f);
  mixAt(b, thump(r, 110, 0.8f, 0.05f, 0.8f, 2500), 0.04f, 0.7f);
  for (float& s : b) s = softClip(s * 1.8f);
  addReverb(b, 0.75f, 0.4f, 0.3f);
  return b;
}

Buffer ambience() {
  Rng r(2525);
  const float loop = 10.0f;
  Buffer b(size_t(samplesFor(loop + 1.5f)), 0.0f);
  Biquad wind, howl, room;
  room.lowpass(120);
  const size_t n = size_t(samplesFor(loop));
  for (size_t i = 0; i < b.size(); ++i) {
    float t = float(i) / kRate;
    // One turn of the loop. The slow movements below use whole multiples of it (2, 3, 5 and 7), so
    // wind and gusts end the turn where they began it; a new one should do the same.
    float ph = kTwoPi * t / loop;
    if ((i & 63) == 0) {
      wind.bandpass(500 + 300 * std::sin(ph * 2) + 150 * std::sin(ph * 5), 0.7f);
      howl.bandpass(620 + 90 * std::sin(ph * 3 + 1.0f), 14.0f);
    }
    // Lies between 0 and 1. The howl below uses its square, so at half a gust it has a quarter of
    // its strength and stands out only at the peaks.
    float gust = 0.5f + 0.35f * std::sin(ph * 2 + 0.3f) + 0.15f * std::sin(ph * 7);
    float x = r.bi();
    b[i] = wind.tick(x) * 0.35f * gust + howl.tick(x) * 0.9f * gust * gust + room.tick(r.bi()) * 0.5f;
  }
  // A board settling somewhere in the house, twice a loop.
  for (float at : {3.1f, 7.6f}) {
    float base = r.range(120, 200);
    auto rate = [base](float t) { return base * (1.0f + t); };
    auto amp = [](float t) { return smoothstep(0.0f, 0.1f, t) * (1.0f - smoothstep(0.4f, 0.6f, t)); };
    mixAt(b, creak(r, 0.6f, rate, amp, 400.0f), at, 0.08f);
  }
  addReverb(b, 0.85f, 0.5f, 0.3f);
  crossfadeLoop(b, n, size_t(samplesFor(1.5f)));
  return b;
}

Buffer walk() { return footsteps(0.55f, 1.0f, 111); }
Buffer run() { return footsteps(0.35f, 1.3f, 112); }

// The clip table is the mix: every clip is made to its level (dBFS, clipLevelDb), so what the
// scenes set as a source's volume is the only other say. Music sits near -26 dBFS and effects
// from -18 up, so the music stays at least 6 dB under a door, a lock, her steps and her voice.
// `seconds` is each clip's exact length (loops: one turn), known without making the clip.
struct Entry {
  const char* name;
  // Takes no arguments, which is why the walk, the run and the laughs have small wrapper
  // functions.
  Buffer (*make)();
  bool loop;
  ClipBus bus;
  float level;
  float seconds;
  // An empty string where the clip has no caption.
  const char* caption;
};

constexpr ClipBus E = ClipBus::Effect, M = ClipBus::Music, A = ClipBus::Ambience;

// The row number is the clip's index, so inserting or moving a row renumbers those after it. Names
// must be unique, since a lookup stops at the first match. A loop's seconds must equal its
// recipe's turn, or fitLength() cuts or pads it and the seam is heard.
const Entry kEntries[] = {
    {"footstep", footstep, false, E, -14, 0.41f, "Footsteps"},
    {"footsteps_walk", walk, true, E, -16, 2.2f, "Footsteps"},
    {"footsteps_run", run, true, E, -15, 1.4f, "Running footsteps"},
    {"heartbeat", heartbeat, false, E, -14, 3.04f, "Heartbeat"},
    {"door_creak_open", doorCreakOpen, false, E, -14, 0.53f, "Door opens"},
    {"door_close", doorClose, false, E, -12, 1.65f, "Door closes"},
    {"unlock", unlock, false, E, -14, 1.15f, ""},
    {"card_beep", cardBeep, false, E, -16, 0.43f, ""},
    {"pick_up", pickUp, false, E, -18, 0.36f, ""},
    {"drop_thud", dropThud, false, E, -12, 1.09f, "Thud"},
    {"water", water, true, E, -22, 4.0f, "Tap running"},
    {"toy_horse", toyHorse, true, E, -18, 8.0f, "Toy horse rocking"},
    {"bell", bell, false, E, -14, 3.93f, "Bell rings"},
    {"laugh_old_woman", laughOldWoman, false, E, -12, 3.36f, "Cackling"},
    {"laugh_old_woman2", laughOldWoman2, false, E, -12, 1.9f, "Cackling"},
    {"laugh_old_man", laughOldMan, false, E, -12, 3.39f, "Deep laughter"},
    {"scream", scream, false, E, -10, 2.65f, "Scream"},
    {"shot", shot, false, E, -8, 2.13f, ""},
    {"empty_click", emptyClick, false, E, -18, 0.24f, ""},
    {"engine", engine, true, E, -18, 2.0f, ""},
    {"cutting", cutting, true, E, -18, 1.4f, ""},
    {"splash", splash, false, E, -16, 2.4f, ""},
    {"music_menu", musicMenu, true, M, -22, 16.0f, ""},
    {"music_tension", musicTension, true, M, -26, 12.0f, ""},
    {"music_chase", musicChase, true, M, -24, 6.4f, ""},
    {"countdown", countdown, false, E, -18, 15.4f, ""},
    {"hit", hit, false, E, -12, 0.61f, ""},
    {"death_sting", deathSting, false, E, -10, 3.36f, ""},
    {"drink", drink, false, E, -18, 1.3f, ""},
    {"trap_snap", trapSnap, false, E, -12, 0.84f, ""},
    {"level_complete", levelComplete, false, E, -16, 9.07f, ""},
    {"level_failed", levelFailed, false, E, -16, 4.66f, ""},
    {"ambience", ambience, true, A, -30, 10.0f, ""},
};

// The loudness of a float buffer, measured as clipLevelDb measures samples.
template <class Get>
float levelOf(size_t count, Get get) {
  // Takes the mean power of 0.1 s windows, one starting every 0.025 s, and reports the 95th
  // percentile in dB. Silence between sounds therefore does not drag the level down, and one freak
  // window does not set it. A full-scale sine reads about -3 dB.
  const size_t window = size_t(samplesFor(0.1f)), hop = size_t(samplesFor(0.025f));
  if (count == 0) return -200.0f;
  std::vector<double> powers;
  // A clip shorter than 0.1 s is measured as a single window, so `powers` has at least one entry.
  const size_t w = std::min(window, count);
  for (size_t at = 0; at + w <= count; at += hop) {
    double sum = 0;
    for (size_t i = at; i < at + w; ++i) sum += double(get(i)) * double(get(i));
    powers.push_back(sum / double(w));
  }
  std::sort(powers.begin(), powers.end());
  // With 85 windows this is entry 80 of the sorted list, leaving four louder ones above it.
  const double p = powers[size_t(0.95 * double(powers.size() - 1) + 0.5)];
  // -200 stands for silence and avoids the logarithm of zero; make() tests for the same value.
  return p > 1e-20 ? float(10.0 * std::log10(p)) : -200.0f;
}

// Cuts or pads a one-shot to its length; a cut end fades so it never clicks.
void fitLength(Buffer& b, size_t frames) {
  // Has to be read before resize(), after which the sizes are equal.
  const bool cut = b.size() > frames;
  b.resize(frames, 0.0f);
  if (cut) {
    const size_t f = std::min(b.size(), size_t(samplesFor(0.02f)));
    // Counts back from the end: the last sample is multiplied by 0 and the factor rises over 20
    // ms. make() passes loops here too, and they escape the fade only if they are no longer than
    // `frames`.
    for (size_t i = 0; i < f; ++i) b[b.size() - 1 - i] *= float(i) / float(f);
  }
}

Buffer make(const Entry& e) {
  Buffer b = e.make();
  // The length first, so the level is measured on what is heard.
  fitLength(b, size_t(samplesFor(e.seconds)));
  removeMean(b, e.loop);
  // Two passes: the limiter takes a little off the loudest windows of peaky sounds.
  for (int pass = 0; pass < 2; ++pass) {
    const float now = levelOf(b.size(), [&](size_t i) { return b[i]; });
    // A silent recipe stays silent; without this the gain would be enormous.
    if (now <= -200.0f) break;
    // From dB to a factor: a clip at -20 that should be at -14 is multiplied by 10^(6/20), about
    // 2.
    const float gain = std::pow(10.0f, (e.level - now) / 20.0f);
    for (float& s : b) s *= gain;
    softLimit(b);
  }
  // Done again because the limiter can shift the mean of a lopsided wave.
  removeMean(b, e.loop);
  return b;
}

}  // namespace

// Built on the first call and unchanged afterwards, so references and pointers into it last for
// the whole program. C++ makes that first call safe from several threads at once. The frame count
// uses the same rounding as make(), so it matches the samples without making them.
const std::vector<BuiltinClipInfo>& builtinClips() {
  static const std::vector<BuiltinClipInfo> table = [] {
    std::vector<BuiltinClipInfo> v;
    for (const Entry& e : kEntries) v.push_back({e.name, samplesFor(e.seconds), e.loop, e.bus, e.level, e.caption});
    return v;
  }();
  return table;
}

// Same order as builtinClips(), so an index fits both lists.
const std::vector<std::string>& builtinClipNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> v;
    for (const Entry& e : kEntries) v.emplace_back(e.name);
    return v;
  }();
  return names;
}

// Compares exactly, case included, and gives -1 for an unknown name.
int builtinClipIndex(std::string_view name) {
  const auto& t = builtinClips();
  for (size_t i = 0; i < t.size(); ++i)
    if (t[i].name == name) return int(i);
  return -1;
}

// Null for an unknown name; otherwise a pointer into the static table, which the caller must not
// free.
const BuiltinClipInfo* builtinClip(std::string_view name) {
  const int i = builtinClipIndex(name);
  return i < 0 ? nullptr : &builtinClips()[size_t(i)];
}

std::vector<int16_t> synthesizeBuiltin(int index) {
  std::vector<int16_t> out;
  // An index outside the table gives an empty vector, not an error.
  if (index < 0 || size_t(index) >= std::size(kEntries)) return out;
  const Buffer b = make(kEntries[index]);
  out.resize(b.size());
  // Clamped first, since a value beyond full scale would not fit int16_t. Full scale is 32767 both
  // ways, the divisor clipLevelDb() uses, so a level measured on the samples agrees with the one
  // make() set.
  for (size_t i = 0; i < b.size(); ++i) out[i] = int16_t(std::lrint(std::clamp(b[i], -1.0f, 1.0f) * 32767.0f));
  return out;
}

// Synthesises afresh on the calling thread at each call. For an unknown name it returns false and
// leaves `out` untouched.
bool synthesizeClip(std::string_view name, AudioClip& out) {
  const int i = builtinClipIndex(name);
  if (i < 0) return false;
  out.name = std::string(name);
  out.sampleRate = kRate;
  out.samples = synthesizeBuiltin(i);
  return true;
}

// An empty clip reads -200, the same as silence.
float clipLevelDb(const int16_t* samples, size_t count) {
  return levelOf(count, [samples](size_t i) { return float(samples[i]) / 32767.0f; });
}

}  // namespace bz
