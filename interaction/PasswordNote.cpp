/*
 * Shows the chosen password on screen while the player's ray rests on this note from close enough.
 * Update compares this frame's state with the last and touches the text only when it changes.
 */
#include "interaction/PasswordNote.h"

#include "interaction/DetectObjectThroughRayCast.h"
#include "interaction/InputFieldScript.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/ui/ui.h"

using namespace bz;

BZ_COMPONENT(PasswordNote) {
  t.field("passwordPanel", &PasswordNote::passwordPanel);
  t.field("noteText", &PasswordNote::noteText);
  t.field("spot", &PasswordNote::spot);
  t.field("readDistance", &PasswordNote::readDistance);
  t.field("reading", &PasswordNote::reading);
}

void PasswordNote::Start() {
  if (spot) transform()->setPositionAndRotation(spot->position(), spot->rotation());
  if (noteText) noteText->gameObject()->setActive(false);
}

// Built when reading begins, not in Start: the panel draws its password in its own Start, which
// may run later than this one. A missing panel and an empty password give the same unreadable
// line.
std::string PasswordNote::line() const {
  const std::string pw = passwordPanel ? passwordPanel->chosenPassword() : std::string();
  return pw.empty() ? std::string("The ink has run; nothing can be read.") : "The note reads: \"" + pw + "\"";
}

void PasswordNote::Update() {
  const DetectObjectThroughRayCast* d = DetectObjectThroughRayCast::instance;
  const bool now = d && d->hit.gameObject == gameObject() &&
                   distance(d->transform()->position(), transform()->position()) <= readDistance;
  if (now == reading) return;
  reading = now;
  if (!noteText) return;
  if (reading) noteText->text = line();
  noteText->gameObject()->setActive(reading);
}
