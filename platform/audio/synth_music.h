#pragma once
// The synthesiser's music loops and stings.
#include "platform/audio/synth_dsp.h"

namespace bz::dsp {

Buffer musicMenu();
Buffer musicTension();
Buffer musicChase();
Buffer countdown();
Buffer levelComplete();
Buffer levelFailed();

}  // namespace bz::dsp
