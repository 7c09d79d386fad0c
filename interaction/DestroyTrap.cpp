#include "interaction/DestroyTrap.h"

#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/core/registry.h"

BZ_COMPONENT(DestroyTrap) {}

// Somewhere between 20 s and 299 s, in whole seconds.
void DestroyTrap::Start() { bz::destroy(gameObject(), float(bz::Random::range(20, 300))); }
