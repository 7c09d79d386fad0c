#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace bz {

// What a rendered picture looks like at a glance: the check behind the screenshot test.
struct PictureStats {
  int width = 0, height = 0;
  float meanLuma = 0;     // 0..255
  float stddevLuma = 0;   // spread of brightness
  float maxLuma = 0;
  int distinctColors = 0; // after quantising each channel to 5 bits
};
PictureStats measurePicture(const uint8_t* rgba, int width, int height);
// True when the picture is neither blank (black, nothing drawn) nor uniform (one flat colour);
// otherwise false with the reason in `why`.
bool pictureHasContent(const uint8_t* rgba, int width, int height, std::string* why = nullptr);
// The same for a PNG file.
bool pngHasContent(const std::string& path, std::string* why = nullptr);

}  // namespace bz
