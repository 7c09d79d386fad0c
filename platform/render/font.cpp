/*
 * Bakes a TrueType face into a one-channel atlas and lays text out as textured quads. A successful
 * build fills the metrics and glyph ranges that lookups, measuring and layout then read. Measuring
 * and line breaking share one advance rule, and placement repeats it, so widths and positions
 * agree. Layout has y pointing up, whereas the baked glyph boxes have it pointing down.
 */
#include "platform/render/font.h"

#include <cmath>
#include <fstream>
#include <iterator>

#include <stb_rect_pack.h>
#include <stb_truetype.h>

#include "platform/ui/ui.h"

namespace bz {

namespace {
struct Span { uint32_t first, count; };
// Printable ASCII, Latin-1, dashes, quotes, ellipsis, bullet, the drop-down arrow.
const Span kSpans[] = {{32, 95}, {160, 96}, {0x2013, 2}, {0x2018, 2}, {0x201C, 2}, {0x2022, 1}, {0x2026, 1}, {0x25BC, 1}};
}  // namespace

const std::string& defaultFontPath(bool bold) {
  static const std::string regular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  static const std::string boldFace = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
  return bold ? boldFace : regular;
}

bool FontAtlas::build(const std::string& path, float pixelHeight) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  // The bytes stay in a member because stbtt_fontinfo points into them and kerning reads them
  // later.
  ttf_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  auto info = std::make_shared<stbtt_fontinfo>();
  if (ttf_.empty() || !stbtt_InitFont(info.get(), ttf_.data(), stbtt_GetFontOffsetForIndex(ttf_.data(), 0))) return false;
  info_ = info;
  file_ = path;
  pixelHeight_ = pixelHeight;
  scale_ = stbtt_ScaleForPixelHeight(info.get(), pixelHeight);
  int asc, desc, gap;
  stbtt_GetFontVMetrics(info.get(), &asc, &desc, &gap);
  ascent_ = float(asc) * scale_;
  descent_ = float(desc) * scale_;
  lineGap_ = float(gap) * scale_;

  // Grow the atlas until every glyph fits.
  for (int size = 256; size <= 4096; size *= 2) {
    width_ = size;
    // Small sizes start with a 256 by 128 atlas, large ones with 256 by 256; both sides double on
    // each retry.
    height_ = pixelHeight > 40 ? size : size / 2;
    pixels_.assign(size_t(width_) * size_t(height_), 0);
    stbtt_pack_context pc;
    if (!stbtt_PackBegin(&pc, pixels_.data(), width_, height_, 0, 1, nullptr)) return false;
    // Must be set before packing. Small text gets twice the horizontal samples for smoother
    // placement between pixels.
    stbtt_PackSetOversampling(&pc, pixelHeight < 24 ? 2 : 1, 1);
    bool ok = true;
    // Drops the ranges that an earlier, too small attempt had already stored.
    ranges_.clear();
    for (const Span& s : kSpans) {
      std::vector<stbtt_packedchar> pcs(s.count);
      if (!stbtt_PackFontRange(&pc, ttf_.data(), 0, pixelHeight, int(s.first), int(s.count), pcs.data())) { ok = false; break; }
      Range r{s.first, {}};
      for (const auto& c : pcs) {
        // The pen starts at zero for each glyph, so the quad holds offsets from the pen position,
        // unrounded because the last argument is 0.
        float px = 0, py = 0;
        stbtt_aligned_quad q;
        stbtt_GetPackedQuad(pcs.data(), width_, height_, int(&c - pcs.data()), &px, &py, &q, 0);
        r.glyphs.push_back({q.x0, q.y0, q.x1, q.y1, q.s0, q.t0, q.s1, q.t1, c.xadvance});
      }
      ranges_.push_back(std::move(r));
    }
    stbtt_PackEnd(&pc);
    if (ok) return true;
  }
  return false;
}

const FontAtlas::Glyph* FontAtlas::glyph(uint32_t cp) const {
  for (const auto& r : ranges_)
    if (cp >= r.first && cp < r.first + r.glyphs.size()) return &r.glyphs[cp - r.first];
  return nullptr;
}

float FontAtlas::kerning(uint32_t a, uint32_t b) const {
  if (!info_) return 0;
  return float(stbtt_GetCodepointKernAdvance(static_cast<stbtt_fontinfo*>(info_.get()), int(a), int(b))) * scale_;
}

// The caller must ensure i < s.size(). At least one byte is consumed on each call, so loops over
// broken text still end.
uint32_t decodeUtf8(std::string_view s, size_t& i) {
  unsigned char c = static_cast<unsigned char>(s[i++]);
  if (c < 0x80) return c;
  // The lead byte's top bits give the number of continuation bytes; a stray continuation byte
  // matches none and yields the replacement character.
  int extra = (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
  if (extra < 0) return 0xFFFD;
  // Keeps the payload bits of the lead byte. For E2 80 93 the value goes 2, 0x80, 0x2013.
  uint32_t cp = c & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    // The offending byte is not consumed, so the next call decodes it as a fresh start.
    if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
  }
  return cp;
}

static float advanceOf(const FontAtlas& f, uint32_t cp, uint32_t prev) {
  const FontAtlas::Glyph* g = f.glyph(cp);
  if (!g) g = f.glyph('?');
  // A prev of 0 means the start of a line, where no kerning applies.
  return (g ? g->advance : 0) + (prev ? f.kerning(prev, cp) : 0);
}

float measureLine(const FontAtlas& font, std::string_view s, float scale) {
  float w = 0;
  uint32_t prev = 0;
  for (size_t i = 0; i < s.size();) {
    uint32_t cp = decodeUtf8(s, i);
    w += advanceOf(font, cp, prev);
    prev = cp;
  }
  return w * scale;
}

int layoutText(const FontAtlas& font, std::string_view text, const Vec4& rect, TextAnchor anchor, float scale,
               std::vector<PlacedGlyph>& out) {
  // Break into lines: explicit breaks, then greedy word wrap to the rect width.
  struct Line { size_t begin, end; float width; };
  // Kept between calls to reuse its memory; the clear below is what separates one text from the
  // next.
  thread_local std::vector<Line> lines;
  lines.clear();
  const float maxW = rect.z;
  size_t start = 0;
  // The <= lets an empty text, or one ending in a newline, produce a final empty line.
  while (start <= text.size()) {
    size_t nl = text.find('\n', start);
    size_t end = nl == std::string_view::npos ? text.size() : nl;
    size_t lineBegin = start, lastSpace = std::string_view::npos;
    float w = 0, wAtSpace = 0;
    uint32_t prev = 0;
    for (size_t i = start; i < end;) {
      size_t at = i;
      uint32_t cp = decodeUtf8(text, i);
      // The width is noted before the space is added, so a wrapped line is aligned without its
      // trailing space.
      if (cp == ' ') { lastSpace = at; wAtSpace = w; }
      float adv = advanceOf(font, cp, prev) * scale;
      // A word wider than the rect has no earlier space to break at and runs over. With glyphs 10
      // wide and a rect of 40, "ab cd" overflows at d, emits "ab" with width 20 and starts again
      // at c. A width of zero or less turns wrapping off.
      if (w + adv > maxW && lastSpace != std::string_view::npos && lastSpace > lineBegin && maxW > 0) {
        lines.push_back({lineBegin, lastSpace, wAtSpace});
        lineBegin = lastSpace + 1;
        // Goes back to the first character after the space, so the carried word is measured again
        // from zero.
        i = lineBegin;
        lastSpace = std::string_view::npos;
        w = 0;
        prev = 0;
        continue;
      }
      w += adv;
      prev = cp;
    }
    lines.push_back({lineBegin, end, w});
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }

  const float lh = font.lineHeight() * scale;
  const float blockH = lh * float(lines.size());
  int col = int(anchor) % 3, row = int(anchor) / 3;   // row 0 upper, 1 middle, 2 lower
  // For a rect of height 100 at y = 0 and a block of 40, the top is 100, 70 or 40.
  float top = row == 0 ? rect.y + rect.w : row == 1 ? rect.y + rect.w * 0.5f + blockH * 0.5f : rect.y + blockH;
  for (size_t li = 0; li < lines.size(); ++li) {
    const Line& L = lines[li];
    float x = col == 0 ? rect.x : col == 1 ? rect.x + (rect.z - L.width) * 0.5f : rect.x + rect.z - L.width;
    float baseline = top - font.ascent() * scale - lh * float(li);
    uint32_t prev = 0;
    for (size_t i = L.begin; i < L.end;) {
      uint32_t cp = decodeUtf8(text, i);
      const FontAtlas::Glyph* g = font.glyph(cp);
      // The same fallback as in measuring; without it, aligned lines would drift from their
      // measured width.
      if (!g) g = font.glyph('?');
      if (!g) continue;
      if (prev) x += font.kerning(prev, cp) * scale;
      // Glyphs without an area, such as the space, move the pen but emit no quad.
      if (g->x1 > g->x0) {
        // Subtracting y1 gives the lower edge, so the first corner is the bottom left and takes
        // v1.
        out.push_back({{x + g->x0 * scale, baseline - g->y1 * scale},
                       {x + g->x1 * scale, baseline - g->y0 * scale},
                       {g->u0, g->v1},
                       {g->u1, g->v0}});
      }
      x += g->advance * scale;
      prev = cp;
    }
  }
  return int(lines.size());
}

}  // namespace bz
