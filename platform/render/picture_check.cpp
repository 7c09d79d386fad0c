/*
 * Measures an RGBA picture and decides whether it shows anything. A PNG is decoded to four
 * channels and put to the same test as pixels in memory: one pass gathers the brightness and
 * colour figures, which are then held against fixed limits.
 */
#include "platform/render/picture_check.h"

#include <algorithm>
#include <cmath>

#include <stb_image.h>

namespace bz {

PictureStats measurePicture(const uint8_t* rgba, int w, int h) {
  PictureStats s;
  s.width = w;
  s.height = h;
  if (!rgba || w <= 0 || h <= 0) return s;
  const size_t n = size_t(w) * size_t(h);
  double sum = 0, sum2 = 0;
  std::vector<uint8_t> seen(1u << 15, 0);
  for (size_t i = 0; i < n; ++i) {
    const uint8_t* p = rgba + i * 4;
    double l = 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
    sum += l;
    sum2 += l * l;
    s.maxLuma = std::max(s.maxLuma, float(l));
    // The top five bits of each channel make a 15-bit index into seen: 255, 128, 0 becomes 31, 16,
    // 0 and so 31 * 1024 + 16 * 32 = 32256.
    uint32_t key = uint32_t(p[0] >> 3) << 10 | uint32_t(p[1] >> 3) << 5 | uint32_t(p[2] >> 3);
    if (!seen[key]) { seen[key] = 1; ++s.distinctColors; }
  }
  double mean = sum / double(n);
  s.meanLuma = float(mean);
  // Rounding can push the variance of a flat picture slightly below zero, and the root of that
  // would be NaN.
  s.stddevLuma = float(std::sqrt(std::max(0.0, sum2 / double(n) - mean * mean)));
  return s;
}

bool pictureHasContent(const uint8_t* rgba, int w, int h, std::string* why) {
  auto fail = [&](const std::string& m) { if (why) *why = m; return false; };
  if (!rgba || w <= 0 || h <= 0) return fail("empty picture");
  PictureStats s = measurePicture(rgba, w, h);
  if (s.maxLuma < 4.0f) return fail("blank: nothing brighter than black");
  if (s.stddevLuma < 2.0f || s.distinctColors < 16)
    return fail("uniform: brightness spread " + std::to_string(s.stddevLuma) + ", " + std::to_string(s.distinctColors) +
                " distinct colours");
  return true;
}

bool pngHasContent(const std::string& path, std::string* why) {
  int w = 0, h = 0, n = 0;
  unsigned char* px = stbi_load(path.c_str(), &w, &h, &n, 4);
  if (!px) {
    if (why) *why = "cannot read " + path;
    return false;
  }
  bool ok = pictureHasContent(px, w, h, why);
  stbi_image_free(px);
  return ok;
}

}  // namespace bz
