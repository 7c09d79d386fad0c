/*
 * Drives the volume of one music source from the enemies' own flags: Start gathers the enemies,
 * then each Update asks anyChasing and raises or lowers the volume, stopping the source at zero.
 */
#include "enemies/EnemyChaseSting.h"

#include <algorithm>

#include "enemies/EnemyScript.h"
#include "platform/audio/audio.h"
#include "platform/core/registry.h"
#include "platform/core/time.h"
#include "platform/core/world.h"

using namespace bz;

BZ_COMPONENT(EnemyChaseSting) {
  t.field("sting", &EnemyChaseSting::sting);
  t.field("volume", &EnemyChaseSting::volume);
  t.field("fadeSeconds", &EnemyChaseSting::fadeSeconds);
}

void EnemyChaseSting::Start() { enemies = findObjectsOfType<EnemyScript>(true); }

bool EnemyChaseSting::anyChasing() const {
  for (const EnemyScript* e : enemies)
    if (e && e->isActiveAndEnabled() && e->FollowPlayerCheck && !e->StandCheck) return true;
  return false;
}

void EnemyChaseSting::Update() {
  if (!sting) return;
  // Real time: the music fades the same while the game is paused for a panel.
  const float step = fadeSeconds > 0 ? volume * Time::unscaledDeltaTime() / fadeSeconds : volume;
  if (anyChasing()) {
    if (!sting->isPlaying()) {
      sting->volume = volume;
      sting->play();
    }
    // Matters when a chase resumes during the fade, since a fresh start is already at full volume.
    // With 0.6 over 2.5 s the music falls by 0.24 a second and climbs back at 0.96.
    sting->volume = std::min(volume, sting->volume + step * 4);
  } else if (sting->isPlaying()) {
    sting->volume = std::max(0.0f, sting->volume - step);
    if (sting->volume <= 0) sting->stop();
  }
}
