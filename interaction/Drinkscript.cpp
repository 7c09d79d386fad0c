#include "interaction/Drinkscript.h"

#include "platform/anim/animator.h"
#include "platform/audio/audio.h"
#include "platform/core/registry.h"

BZ_COMPONENT(Drinkscript) {
  t.field("DrinkAnim", &Drinkscript::DrinkAnim);
  t.field("DrinkSound", &Drinkscript::DrinkSound);
  t.op("DrinkAnimationTrue", &Drinkscript::DrinkAnimationTrue);
  t.op("DrinkFunction", &Drinkscript::DrinkFunction);
}

void Drinkscript::DrinkAnimationTrue() {
  if (DrinkAnim) DrinkAnim->setBool("Drink", true);
}

// The sip is over: the swallow is heard and the bottle goes back to rest.
void Drinkscript::DrinkFunction() {
  if (DrinkSound) DrinkSound->play();
  if (DrinkAnim) DrinkAnim->setBool("Drink", false);
}
