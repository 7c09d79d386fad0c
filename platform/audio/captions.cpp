#include "platform/audio/captions.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/audio/audio.h"
#include "platform/audio/synth.h"
#include "platform/core/transform.h"

namespace bz {

namespace {

constexpr int kPending = 16;       // sounds started in one frame before the captions see them
constexpr int kLoops = 16;         // looping sounds watched for the ears coming into earshot
constexpr float kLoopCheck = 0.25f;

struct Pending {
  AudioSource* source;
  const AudioClip* clip;
  float volume;
};
struct Loop {
  AudioSource* source;
  bool inEarshot;
};

struct State {
  bool on = false;
  Captions::Line lines[Captions::kMaxLines] = {};
  int count = 0;
  uint32_t serial = 0;
  Pending pending[kPending] = {};
  int pendingCount = 0;
  Loop loops[kLoops] = {};
  int loopCount = 0;
  float sinceLoopCheck = 0;
};

State& st() {
  static State s;
  return s;
}

float levelOf(const AudioClip* c) {
  if (c && c->builtin >= 0) return builtinClips()[size_t(c->builtin)].level;
  return -20.0f;
}

// A sound the player's own body makes (steps, breath, what the hands do) is no news to them.
bool ownSound(const AudioSource* s, const Transform* ears) {
  const Transform* body = ears ? ears->parent() : nullptr;
  return body && s->transform()->isChildOf(body);
}

// What a caption calls the clip as this source plays it: the source may name it otherwise.
std::string_view whatOf(const AudioSource* s, const AudioClip* clip) {
  return s->caption.empty() ? clip->caption : std::string_view(s->caption);
}

// The caption for `clip` playing on `s`, written into `out`; false when it is not heard.
bool describe(const AudioSource* s, const AudioClip* clip, float volume, const Transform* ears, char* out, size_t n) {
  const std::string_view what = whatOf(s, clip);
  if (what.empty() || s->mute || ownSound(s, ears)) return false;
  float gain = s->volume * volume;
  const bool placed = s->spatialBlend >= 0.5f && ears;
  float distance = 0;
  Vec3 at{0, 0, 0};
  if (placed) {
    at = s->transform()->position();
    distance = glm::length(at - ears->position());
    if (distance > std::max(s->minDistance, s->maxDistance)) return false;
    const float minD = std::max(0.01f, s->minDistance);
    gain *= minD / std::max(distance, minD);
  }
  if (gain <= 0.0f || levelOf(clip) + 20.0f * std::log10(gain) < Captions::kEarshotDb) return false;
  if (placed)
    std::snprintf(out, n, "[%.*s, %s, %s]", int(what.size()), what.data(), Captions::direction(ears->position(), ears->forward(), at),
                  Captions::nearness(distance));
  else
    std::snprintf(out, n, "[%.*s]", int(what.size()), what.data());
  return true;
}

// Shows a caption: the line of the same sound from the same source takes it, else a new line
// comes in under the others and the oldest goes if there are three.
void post(const AudioSource* s, std::string_view what, const char* text) {
  State& g = st();
  int at = -1;
  for (int i = 0; i < g.count; ++i)
    if (g.lines[i].source == s && what == g.lines[i].what) at = i;
  if (at < 0 && g.count == Captions::kMaxLines) at = 0;
  if (at >= 0) {
    for (int i = at; i + 1 < g.count; ++i) g.lines[i] = g.lines[i + 1];
    --g.count;
  }
  Captions::Line& l = g.lines[g.count++];
  std::snprintf(l.text, sizeof l.text, "%s", text);
  l.age = 0;
  l.source = s;
  std::snprintf(l.what, sizeof l.what, "%.*s", int(what.size()), what.data());
  ++g.serial;
}

void watchLoop(AudioSource* s, bool inEarshot) {
  State& g = st();
  for (int i = 0; i < g.loopCount; ++i)
    if (g.loops[i].source == s) {
      g.loops[i].inEarshot = inEarshot;
      return;
    }
  if (g.loopCount < kLoops) g.loops[g.loopCount++] = {s, inEarshot};
}

}  // namespace

float Captions::Line::alpha() const {
  if (age <= kShownSeconds) return 1.0f;
  return std::clamp(1.0f - (age - kShownSeconds) / kFadeSeconds, 0.0f, 1.0f);
}

void Captions::setEnabled(bool on) {
  if (st().on == on) return;
  clear();
  st().on = on;
}

bool Captions::enabled() { return st().on; }
int Captions::count() { return st().count; }
const Captions::Line& Captions::line(int i) { return st().lines[std::clamp(i, 0, kMaxLines - 1)]; }
uint32_t Captions::serial() { return st().serial; }

void Captions::heard(AudioSource* source, const AudioClip* clip, float volumeScale) {
  State& g = st();
  if (!g.on || !source || !clip || whatOf(source, clip).empty()) return;
  if (g.pendingCount == kPending) {
    // More sounds started in one frame than anyone could read: the oldest is dropped.
    std::move(g.pending + 1, g.pending + kPending, g.pending);
    --g.pendingCount;
  }
  g.pending[g.pendingCount++] = {source, clip, volumeScale};
}

void Captions::forget(const AudioSource* source) {
  State& g = st();
  for (int i = 0; i < g.pendingCount; ++i)
    if (g.pending[i].source == source) g.pending[i].source = nullptr;
  for (int i = 0; i < g.loopCount; ++i)
    if (g.loops[i].source == source) g.loops[i--] = g.loops[--g.loopCount];
  for (int i = 0; i < g.count; ++i)
    if (g.lines[i].source == source) g.lines[i].source = nullptr;
}

void Captions::clear() {
  State& g = st();
  g.count = 0;
  g.pendingCount = 0;
  g.loopCount = 0;
  g.sinceLoopCheck = 0;
  ++g.serial;
}

bool Captions::needsEars(float dt) {
  const State& g = st();
  return g.on && (g.pendingCount > 0 || (g.loopCount > 0 && g.sinceLoopCheck + dt >= kLoopCheck));
}

void Captions::update(float dt, const Transform* ears) {
  State& g = st();
  if (!g.on) return;
  // Age what is shown; faded lines leave.
  int kept = 0;
  for (int i = 0; i < g.count; ++i) {
    g.lines[i].age += dt;
    if (g.lines[i].age < kShownSeconds + kFadeSeconds) g.lines[kept++] = g.lines[i];
  }
  if (kept != g.count) {
    g.count = kept;
    ++g.serial;
  }
  char text[sizeof(Line::text)];
  for (int i = 0; i < g.pendingCount; ++i) {
    const Pending& p = g.pending[i];
    if (!p.source) continue;
    const bool heardIt = describe(p.source, p.clip, p.volume, ears, text, sizeof text);
    if (heardIt) post(p.source, whatOf(p.source, p.clip), text);
    if (p.source->loop && p.source->clip == p.clip) watchLoop(p.source, heardIt);
  }
  g.pendingCount = 0;
  // A sound that goes on (a tap, the toy horse) is captioned again when the player comes within
  // earshot of it.
  g.sinceLoopCheck += dt;
  if (g.sinceLoopCheck < kLoopCheck) return;
  g.sinceLoopCheck = 0;
  for (int i = 0; i < g.loopCount; ++i) {
    Loop& l = g.loops[i];
    if (!l.source->isPlaying() || !l.source->clip || whatOf(l.source, l.source->clip).empty()) {
      g.loops[i--] = g.loops[--g.loopCount];
      continue;
    }
    const bool heardNow = describe(l.source, l.source->clip, 1.0f, ears, text, sizeof text);
    if (heardNow && !l.inEarshot) post(l.source, whatOf(l.source, l.source->clip), text);
    l.inEarshot = heardNow;
  }
}

const char* Captions::direction(const Vec3& earPos, const Vec3& earForward, const Vec3& at) {
  const Vec3 d = at - earPos;
  // Another storey is what the player needs to know first. Ears stand 1.6 m over their floor
  // under a ceiling 1.4 m over them: steps on the floor above are 1.6 m up or more, and a thing
  // landing on the player's own floor is 1.6 m down but in the room, not below it.
  if (d.y >= kAboveMetres) return "above";
  if (d.y <= -kBelowMetres) return "below";
  // Left and right from where the player faces on the level, whatever the head's pitch.
  Vec3 f{earForward.x, 0, earForward.z};
  if (glm::length(f) < 1e-4f) f = kForward;
  f = glm::normalize(f);
  const Vec3 r = glm::cross(kUp, f);
  const float ahead = glm::dot(d, f), side = glm::dot(d, r);
  if (std::fabs(ahead) >= std::fabs(side)) return ahead >= 0 ? "ahead" : "behind";
  return side > 0 ? "right" : "left";
}

const char* Captions::nearness(float metres) {
  if (metres < 3.0f) return "close";
  if (metres < 8.0f) return "near";
  return "far";
}

}  // namespace bz
