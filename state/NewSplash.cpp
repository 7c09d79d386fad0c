/*
 * Picks the first splash view from one stored flag: the loading screen if the privacy notice was
 * accepted before, the notice otherwise, with Accept and Cut both leading on to loading.
 */
#include "state/NewSplash.h"

#include "ads/InformationProvider.h"
#include "platform/app/prefs.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "state/PrefKeys.h"

using namespace bz;

BZ_COMPONENT(NewSplash) {
  t.field("loading", &NewSplash::loading);
  t.field("privacy", &NewSplash::privacy);
  t.op("Accept", &NewSplash::Accept);
  t.op("Cut", &NewSplash::Cut);
  t.op("Policy", &NewSplash::Policy);
}

namespace {
void show(GameObject* o, bool on) {
  if (o) o->setActive(on);
}
}  // namespace

void NewSplash::Start() {
  const bool accepted = Prefs::getInt(PrefKeys::privacy, PrefKeys::privacyAbsent) == 1;
  show(loading, accepted);
  show(privacy, !accepted);
}

void NewSplash::Accept() {
  Prefs::setInt(PrefKeys::privacy, 1);
  show(privacy, false);
  show(loading, true);
}

// Leaves the stored flag untouched, so a player who has not accepted meets the notice again next
// time.
void NewSplash::Cut() {
  show(privacy, false);
  show(loading, true);
}

void NewSplash::Policy() { Vantrel::InformationProvider::OpenPrivacyPolicy(); }
