/*
 * Registers the bed marker and its one field, without any behaviour.
 */
#include "interaction/PlayerGoDownUnderBed.h"

#include "platform/core/registry.h"

BZ_COMPONENT(PlayerGoDownUnderBed) { t.field("TempPostion", &PlayerGoDownUnderBed::TempPostion); }
