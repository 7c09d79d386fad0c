/*
 * Renders the music loops and stings as float sample buffers, built from the shared synth parts.
 * The three loops make sustained layers longer than the loop and cross-fade the surplus into the
 * start, while struck notes go into an event buffer whose tails foldLoop wraps round. Room reverb
 * comes last in the loops, once the buffer has its exact loop length. The three stings use
 * addReverb instead, which lengthens the buffer, and end in a fade. Each function seeds one Rng
 * and shares it among its parts, so adding, removing or reordering a part that draws from it
 * changes the noise and detuning of those after it.
 */
#include "platform/audio/synth_music.h"

#include "platform/audio/synth_parts.h"

namespace bz::dsp {

namespace {

// Reverb of a loop in its steady state: the tail of the end rings into the start.
void loopReverb(Buffer& b, float room, float damp, float wet) {
  Reverb r(room, damp);
  // This pass discards its output and just fills the delay lines, so the second pass starts with
  // the end of the loop still ringing. Without it the reverb would start from silence at every
  // repeat.
  for (float s : b) r.tick(s);
  for (float& s : b) s += r.tick(s) * wet;
}

// A sustained layer of the whole loop plus the cross-fade overrun.
template <class CutFn, class GainFn>
Buffer drone(Rng& r, float loop, float overrun, std::initializer_list<float> notes, int voices, float detune, CutFn cut, GainFn gain,
             float vibHz = 0.0f, float vibDepth = 0.0f) {
  Buffer b(size_t(samplesFor(loop + overrun)), 0.0f);
  for (float n : notes) addSawStack(b, r, 0.0f, loop + overrun, noteHz(n), voices, detune, cut, gain, vibHz, vibDepth);
  // After the fade, sample 0 is the one that followed the last kept sample, so the wrap is
  // continuous. The fade hides the phase jump of the saws, but cut and gain should themselves
  // repeat over the loop.
  crossfadeLoop(b, size_t(samplesFor(loop)), size_t(samplesFor(overrun)));
  return b;
}

void addLayer(Buffer& dst, const Buffer& src, float gain = 1.0f) {
  if (dst.size() < src.size()) dst.resize(src.size(), 0.0f);
  for (size_t i = 0; i < src.size(); ++i) dst[i] += src[i] * gain;
}

}  // namespace

Buffer musicMenu() {
  Rng r(3131);
  const float loop = 16.0f;
  // Notes here are MIDI numbers that noteHz converts: 38 gives about 73.4 Hz. The cutoff makes one
  // full sine cycle per loop, so it meets itself at the wrap.
  Buffer out = drone(r, loop, 2.0f, {38, 45}, 3, 10.0f,
                     [loop](float t) { return 380.0f + 260.0f * std::sin(kTwoPi * t / loop); },
                     [](float) { return 0.2f; });
  // Two high sines a semitone apart, fading in and out against each other.
  Buffer glass(size_t(samplesFor(loop + 2.0f)), 0.0f);
  for (size_t i = 0; i < glass.size(); ++i) {
    float t = float(i) / kRate;
    float a = 0.5f + 0.5f * std::sin(kTwoPi * t / 4.0f);
    glass[i] = 0.025f * (a * std::sin(kTwoPi * noteHz(74) * t) + (1 - a) * std::sin(kTwoPi * noteHz(75) * t));
  }
  // The fade is needed because the sines don't fit the loop: note 74 is about 587.33 Hz, or
  // roughly 9397.3 cycles in 16 s.
  crossfadeLoop(glass, size_t(samplesFor(loop)), size_t(samplesFor(2.0f)));
  addLayer(out, glass);

  Buffer ev(size_t(samplesFor(loop + 8.0f)), 0.0f);
  // One entry per second; 0 is a rest.
  static const float melody[16] = {74, 77, 81, 79, 77, 76, 77, 74, 73, 76, 69, 0, 70, 69, 0, 0};
  for (int k = 0; k < 16; ++k)
    if (melody[k] > 0) addMusicBoxNote(ev, float(k) + r.range(0.0f, 0.04f), noteHz(melody[k] + r.range(-0.12f, 0.12f)), 0.22f, 1.8f);
  addMusicBoxNote(ev, 0.0f, noteHz(50), 0.25f, 3.0f);
  // With decay 3.0 a note lasts 15 s, so this one ends at 23 s, inside the 24 s buffer, and
  // foldLoop lays its last 7 s over the start.
  addMusicBoxNote(ev, 8.0f, noteHz(49), 0.25f, 3.0f);
  // The 38 here is in hertz, not a note number.
  mixAt(ev, thump(r, 38, 0.6f, 0.5f, 0.3f, 200), 0.0f, 0.6f);
  foldLoop(ev, out.size());
  addLayer(out, ev);
  loopReverb(out, 0.9f, 0.35f, 0.45f);
  return out;
}

Buffer musicTension() {
  Rng r(3232);
  const float loop = 12.0f;
  // Cutoff and gain both repeat every 6 s and the 5 Hz vibrato makes 60 cycles in 12 s, so all
  // three line up at the loop point.
  Buffer out = drone(r, loop, 2.0f, {48, 54, 59}, 4, 14.0f,
                     [loop](float t) { return 900.0f + 400.0f * std::sin(kTwoPi * 2.0f * t / loop); },
                     [](float t) { return 0.11f * (0.6f + 0.4f * std::sin(kTwoPi * t / 6.0f)); }, 5.0f, 0.004f);
  Buffer glass(size_t(samplesFor(loop + 2.0f)), 0.0f);
  for (size_t i = 0; i < glass.size(); ++i) {
    float t = float(i) / kRate;
    float trem = 0.5f + 0.5f * std::sin(kTwoPi * 5.0f * t);
    float a = 0.5f + 0.5f * std::sin(kTwoPi * 3.0f * t / loop);
    glass[i] = 0.03f * trem * (a * std::sin(kTwoPi * noteHz(85) * t) + (1 - a) * std::sin(kTwoPi * noteHz(86) * t));
  }
  crossfadeLoop(glass, size_t(samplesFor(loop)), size_t(samplesFor(2.0f)));
  addLayer(out, glass);

  Buffer ev(size_t(samplesFor(loop + 4.0f)), 0.0f);
  for (int k = 0; k < 8; ++k) mixAt(ev, thump(r, 38, 0.5f, 0.18f, 0.2f, 150), 1.5f * float(k), k % 2 ? 0.35f : 0.5f);
  // A bow dragged across a low string, twice a loop.
  for (float at : {3.0f, 9.0f}) {
    auto rate = [](float t) { return 70.0f + 25.0f * std::sin(kTwoPi * 0.7f * t); };
    // Reaches zero at 1.8 s, exactly where the creak's buffer ends, so the stroke stops without a
    // click.
    auto amp = [](float t) { return smoothstep(0.0f, 0.6f, t) * (1.0f - smoothstep(1.2f, 1.8f, t)); };
    mixAt(ev, creak(r, 1.8f, rate, amp, 300.0f, 0.35f), at, 0.12f);
  }
  foldLoop(ev, out.size());
  addLayer(out, ev);
  loopReverb(out, 0.9f, 0.4f, 0.5f);
  return out;
}

Buffer musicChase() {
  Rng r(3333);
  // 0.4 s a beat is 150 bpm; four bars of four beats make 6.4 s.
  const float beat = 0.4f, loop = beat * 16;
  Buffer ev(size_t(samplesFor(loop + 2.0f)), 0.0f);
  // Offsets in beats within a bar: 0.75 falls 0.3 s after the bar starts.
  static const float toms[6] = {0.0f, 0.75f, 1.5f, 2.0f, 3.0f, 3.5f};
  for (int bar = 0; bar < 4; ++bar) {
    float b0 = float(bar) * 4 * beat;
    for (float o : toms) mixAt(ev, thump(r, 62, 1.0f, 0.15f, 0.6f, 600), b0 + o * beat, o == 0.0f ? 1.0f : 0.7f);
    for (float o : {1.0f, 3.0f}) {
      mixAt(ev, noiseBurst(r, 0.2f, 1800, 0.8f, 0.001f, 0.07f), b0 + o * beat, 0.45f);
      mixAt(ev, thump(r, 180, 0.6f, 0.05f, 0.3f, 3000), b0 + o * beat, 0.4f);
    }
  }
  // Low strings sawing on a minor second, in eighths.
  static const float ost[8] = {38, 38, 39, 38, 38, 39, 38, 41};
  for (int k = 0; k < 32; ++k) {
    float at = float(k) * beat * 0.5f;
    float accent = k % 4 == 0 ? 1.0f : 0.7f;
    // Each note lasts 0.19 s of its 0.2 s slot and its gain reaches zero at the end, which keeps
    // repeated pitches apart.
    addSawStack(ev, r, at, 0.19f, noteHz(ost[k % 8]), 2, 8.0f,
                [](float t) { return 250.0f + 1800.0f * std::exp(-t / 0.05f); },
                [accent](float t) { return 0.35f * accent * std::exp(-t / 0.12f) * (1.0f - smoothstep(0.16f, 0.19f, t)); });
  }
  for (float at : {0.0f, 8 * beat}) {
    for (float n : {50.0f, 51.0f, 57.0f})
      addSawStack(ev, r, at, 0.4f, noteHz(n), 3, 15.0f, [](float t) { return 3000.0f * std::exp(-t / 0.2f) + 400.0f; },
                  [](float t) { return 0.16f * std::exp(-t / 0.15f); });
  }
  // The last click starts at 6.0 s and lasts 2.42 s, so mixAt grows ev to 8.42 s and the fold
  // carries the ring into the first bar.
  for (float o : {13.5f, 14.5f, 15.0f}) mixAt(ev, metalClick(r, 700, 0.3f, 0.35f), o * beat);
  // Rising noise into the loop point.
  Biquad hp;
  for (size_t i = size_t(samplesFor(12 * beat)); i < size_t(samplesFor(loop)); ++i) {
    // Runs from 0 to 1 over the last bar; squared in the gain, it leaves the noise at a quarter of
    // its final level halfway through.
    float u = (float(i) / kRate - 12 * beat) / (4 * beat);
    if ((i & 63) == 0) hp.highpass(500 + 6000 * u, 1.5f);
    ev[i] += hp.tick(r.bi()) * 0.25f * u * u;
  }
  foldLoop(ev, size_t(samplesFor(loop)));
  // Clipping follows the fold so that wrapped tails are limited together with the hits they land
  // on. A sum of 1.0 comes out near 0.86.
  for (float& s : ev) s = softClip(s * 1.3f);
  loopReverb(ev, 0.75f, 0.4f, 0.22f);
  return ev;
}

Buffer countdown() {
  Rng r(3434);
  Buffer b(size_t(samplesFor(15.0f)), 0.0f);
  for (int k = 0; k < 15; ++k) {
    float at = float(k);
    float urgency = float(k) / 14.0f;
    mixAt(b, metalClick(r, 1500, 0.02f, 0.5f), at);
    mixAt(b, noiseBurst(r, 0.05f, 2200, 4.0f, 0.0005f, 0.006f), at, 0.4f);
    mixAt(b, metalClick(r, 1100, 0.02f, 0.35f), at + 0.5f);
    // The pulse climbs from 50 Hz at gain 0.3 to 78 Hz at gain 0.8 on the last second.
    mixAt(b, thump(r, 50.0f * (1.0f + 0.04f * float(k)), 0.4f, 0.25f, 0.1f, 200), at, 0.3f + 0.5f * urgency);
    if (k >= 10) {
      mixAt(b, metalClick(r, 1800, 0.015f, 0.4f), at + 0.25f);
      mixAt(b, metalClick(r, 1300, 0.015f, 0.3f), at + 0.75f);
    }
  }
  // The last thump runs to 15.77 s and has grown the buffer; cutting back to 15 s makes the length
  // 16.5 s once addReverb adds its default 1.5 s.
  b.resize(size_t(samplesFor(15.0f)));
  addReverb(b, 0.7f, 0.4f, 0.25f);
  fadeOut(b, 0.05f);
  return b;
}

Buffer levelComplete() {
  Rng r(3535);
  Buffer b(size_t(samplesFor(5.0f)), 0.0f);
  for (float n : {50.0f, 53.0f, 57.0f, 64.0f})
    addSawStack(b, r, 0.0f, 1.7f, noteHz(n), 3, 10.0f, [](float t) { return 600.0f + 600.0f * t; },
                [](float t) { return 0.12f * smoothstep(0.0f, 0.5f, t) * (1.0f - smoothstep(1.4f, 1.7f, t)); });
  // Enters at 1.4 s, just as the first chord starts its 0.3 s fade-out, so the two overlap.
  // Raising 53 to 54 turns the minor third into a major one.
  for (float n : {50.0f, 54.0f, 57.0f, 62.0f})
    addSawStack(b, r, 1.4f, 2.8f, noteHz(n), 3, 10.0f, [](float t) { return 1400.0f + 500.0f * t; },
                [](float t) { return 0.13f * smoothstep(0.0f, 0.3f, t) * (1.0f - smoothstep(1.8f, 2.8f, t)); });
  addMusicBoxNote(b, 1.5f, noteHz(81), 0.25f);
  addMusicBoxNote(b, 1.8f, noteHz(86), 0.25f);
  // Rings for 7 s, which grows the buffer from 5 s to 9.1 s before the reverb tail is added.
  addMusicBoxNote(b, 2.1f, noteHz(90), 0.25f);
  addReverb(b, 0.88f, 0.35f, 0.5f);
  fadeOut(b, 0.4f);
  return b;
}

Buffer levelFailed() {
  Rng r(3636);
  Buffer b(size_t(samplesFor(5.0f)), 0.0f);
  mixAt(b, thump(r, 36, 0.8f, 0.5f, 0.6f, 250), 0.0f, 0.9f);
  Biquad lp;
  float ph[3] = {0, 0.3f, 0.6f};
  const float notes[3] = {45, 46, 52};
  for (size_t i = 0; i < size_t(samplesFor(4.0f)); ++i) {
    float t = float(i) / kRate;
    if ((i & 31) == 0) lp.lowpass(2000.0f * std::exp(-t / 1.2f) + 150.0f, 0.9f);
    float s = 0;
    for (int k = 0; k < 3; ++k) {
      // Phase is accumulated because the pitch keeps moving: each note slides down three semitones
      // between 0.2 s and 3.5 s.
      ph[k] += noteHz(notes[k] - 3.0f * smoothstep(0.2f, 3.5f, t)) / kRate;
      ph[k] -= std::floor(ph[k]);
      s += 2 * ph[k] - 1;
    }
    b[i] += lp.tick(s) * 0.25f * smoothstep(0.0f, 0.1f, t) * (1.0f - smoothstep(3.0f, 4.0f, t));
  }
  addReverb(b, 0.9f, 0.35f, 0.5f);
  fadeOut(b, 0.4f);
  return b;
}

}  // namespace bz::dsp
