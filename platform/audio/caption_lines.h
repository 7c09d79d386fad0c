#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace bz {

class RawImage;
class Text;

// Shows the captions (captions.h) on the HUD: `lines` from top to bottom, the newest caption on
// the bottom one, each on its backdrop strip; a line with nothing to say is empty and clear.
class CaptionLines : public Component {
 public:
  std::vector<Text*> lines;
  std::vector<RawImage*> backdrops;   // one per line, or none
  float backdropAlpha = 0.6f;
  int shown = 0;                      // read-out: captions on screen now

  // For a settings toggle or a button bound in scene data.
  void SetCaptions(bool on);
  void ToggleCaptions();

  void OnEnable() override;
  void LateUpdate() override;

 private:
  void apply(bool texts);
  uint32_t seen_ = 0;
};

}  // namespace bz
