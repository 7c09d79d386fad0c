#pragma once
// Captions for the sounds that matter, written from the sounds as they play: the clip table
// names what a clip is ("Footsteps"; a source's `caption` may call it otherwise), the source says
// where it plays, and the ears say where that is from the player's view: "[Footsteps, left, close]". A sound placed in the world gets a
// direction (left, right, ahead, behind, above, below) and a nearness (close, near, far); one heard
// in the head (2D) gets neither. Sounds the player's own body makes, and sounds too faint to hear
// from where the ears are, get none. At most three at once, each fading a few seconds after its
// sound last played. Off by default: the `captions` setting, or one call to setEnabled.
#include <cstdint>
#include <string_view>

#include "platform/core/math.h"

namespace bz {

class AudioClip;
class AudioSource;
class Transform;

class Captions {
 public:
  static constexpr int kMaxLines = 3;
  static constexpr float kShownSeconds = 3.0f;    // fully shown
  static constexpr float kFadeSeconds = 1.0f;     // then fading out
  static constexpr float kEarshotDb = -45.0f;     // quieter than this where the ears are: not heard
  static constexpr float kAboveMetres = 1.5f;     // this far over the ears: on the storey above
  static constexpr float kBelowMetres = 2.0f;     // this far under them: under the player's floor

  // The switch a settings panel flips. Turning captions off clears what is shown.
  static void setEnabled(bool on);
  static bool enabled();

  struct Line {
    char text[80];
    float age;                  // seconds since its sound last played
    const AudioSource* source;  // null once the source is gone
    char what[40];              // what the sound is ("Footsteps")
    float alpha() const;
  };
  // What is shown, oldest first; count() at most kMaxLines.
  static int count();
  static const Line& line(int i);
  // Changes whenever a line's text changes or a line comes or goes (views re-write their texts then).
  static uint32_t serial();

  // The audio layer's side: a source started a clip (AudioSource::play, playOneShot) ...
  static void heard(AudioSource* source, const AudioClip* clip, float volumeScale);
  // ... a source is going away ...
  static void forget(const AudioSource* source);
  // ... and once a frame, with the ears (null: no one is listening from anywhere). Finding the
  // ears costs a walk over the cameras, so they are asked for only on frames that need them.
  static bool needsEars(float dt);
  static void update(float dt, const Transform* ears);
  static void clear();

  // Where a point is from ears at `earPos` looking along `earForward`, as a caption says it.
  static const char* direction(const Vec3& earPos, const Vec3& earForward, const Vec3& at);
  static const char* nearness(float metres);
};

}  // namespace bz
