#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace bz {

enum class TextAnchor;

// One font file rasterised at one pixel height into an 8-bit coverage atlas (stb_truetype),
// Latin-1 plus the typographic marks our texts use.
class FontAtlas {
 public:
  struct Glyph {
    float x0, y0, x1, y1;   // quad relative to the pen on the baseline, y down (stb's convention)
    float u0, v0, u1, v1;
    float advance;
  };
  bool build(const std::string& ttfPath, float pixelHeight);
  const Glyph* glyph(uint32_t codepoint) const;
  float kerning(uint32_t a, uint32_t b) const;
  float pixelHeight() const { return pixelHeight_; }
  float ascent() const { return ascent_; }
  float descent() const { return descent_; }   // negative
  float lineHeight() const { return ascent_ - descent_ + lineGap_; }
  int atlasWidth() const { return width_; }
  int atlasHeight() const { return height_; }
  const std::vector<uint8_t>& pixels() const { return pixels_; }
  const std::string& file() const { return file_; }

 private:
  struct Range { uint32_t first; std::vector<Glyph> glyphs; };
  std::string file_;
  std::vector<unsigned char> ttf_;
  std::shared_ptr<void> info_;   // stbtt_fontinfo
  float scale_ = 1, pixelHeight_ = 0, ascent_ = 0, descent_ = 0, lineGap_ = 0;
  int width_ = 0, height_ = 0;
  std::vector<uint8_t> pixels_;
  std::vector<Range> ranges_;
};

// Default faces (DejaVu).
const std::string& defaultFontPath(bool bold);

// A glyph placed on screen: pixels, origin bottom-left.
struct PlacedGlyph {
  Vec2 p0, p1;   // bottom-left, top-right
  Vec2 uv0, uv1; // uv at p0 and p1
};

// Lays out UTF-8 text inside a screen rect (x, y, w, h): lines broken at "\n" and wrapped at
// word boundaries to the rect's width, aligned by `anchor`, glyphs scaled by `scale` from the
// atlas size. Returns the number of lines.
int layoutText(const FontAtlas& font, std::string_view utf8, const Vec4& rect, TextAnchor anchor, float scale,
               std::vector<PlacedGlyph>& out);
// Width in pixels of one line at `scale` (no wrapping).
float measureLine(const FontAtlas& font, std::string_view utf8, float scale);
// Decodes one UTF-8 sequence at s[i], advancing i; invalid bytes read as U+FFFD.
uint32_t decodeUtf8(std::string_view s, size_t& i);

}  // namespace bz
