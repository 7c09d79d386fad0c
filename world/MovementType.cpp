/*
 * Pairs each MovementType value with its text name for the registry.
 */
#include "world/MovementType.h"

#include "platform/core/registry.h"

BZ_ENUM(MovementType, {{"Slide", MovementType::Slide}, {"Rotate", MovementType::Rotate}});
