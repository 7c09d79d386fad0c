/*
 * Tests the geometry behind the UI without opening a window or drawing anything. Gauge fills come
 * back as triangle lists, which two helpers measure by total area and by the points they cover.
 * Text layout is checked through the extents of the placed glyphs, using a real font atlas built
 * for each test. Coordinates start at the bottom-left with y growing upwards, so a higher y means
 * nearer the top.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/font.h"
#include "platform/render/ui_renderer.h"

using namespace bz;

namespace {
// Every three points form a triangle. The absolute value makes the winding irrelevant, but
// overlapping triangles count twice, so the sum is the shown area only when they do not overlap.
// An empty list gives 0.
float area(const std::vector<Vec2>& t) {
  float a = 0;
  for (size_t i = 0; i + 2 < t.size(); i += 3) a += std::fabs(glm::cross(Vec3(t[i + 1] - t[i], 0), Vec3(t[i + 2] - t[i], 0)).z) * 0.5f;
  return a;
}
bool covers(const std::vector<Vec2>& t, Vec2 p) {
  for (size_t i = 0; i + 2 < t.size(); i += 3) {
    Vec2 a = t[i], b = t[i + 1], c = t[i + 2];
    // The sign tells on which side of the line from u to v the point w lies. A point is inside
    // when the three signs do not mix, whichever way the triangle winds; a zero, meaning on an
    // edge, counts as inside.
    auto side = [](Vec2 u, Vec2 v, Vec2 w) { return (v.x - u.x) * (w.y - u.y) - (v.y - u.y) * (w.x - u.x); };
    float d1 = side(a, b, p), d2 = side(b, c, p), d3 = side(c, a, p);
    bool neg = d1 < 0 || d2 < 0 || d3 < 0, pos = d1 > 0 || d2 > 0 || d3 > 0;
    if (!(neg && pos)) return true;
  }
  return false;
}
struct FillCase { FillMethod method; int origin; bool clockwise; float amount; float expectedShare; };
}  // namespace

// The shown share of a gauge is its fill amount, for every method and origin (radial amounts
// at the symmetric points, where angle and area agree), and amounts out of range clamp.
TEST(FillGeometry, ShownAreaIsTheFillAmount) {
  const Vec4 r{10, 20, 200, 100};
  const FillCase cases[] = {
      {FillMethod::Horizontal, 0, true, 0.3f, 0.3f}, {FillMethod::Horizontal, 1, true, 0.3f, 0.3f},
      {FillMethod::Vertical, 0, true, 0.55f, 0.55f}, {FillMethod::Vertical, 1, false, 0.55f, 0.55f},
      {FillMethod::Radial90, 0, true, 0.5f, 0.5f},   {FillMethod::Radial90, 2, false, 1.0f, 1.0f},
      {FillMethod::Radial180, 0, true, 0.5f, 0.5f},  {FillMethod::Radial180, 3, false, 0.5f, 0.5f},
      {FillMethod::Radial360, 0, true, 0.25f, 0.25f}, {FillMethod::Radial360, 2, false, 0.75f, 0.75f},
      {FillMethod::Radial360, 1, true, 1.0f, 1.0f},  {FillMethod::Radial360, 0, true, 1.7f, 1.0f},
      {FillMethod::Horizontal, 0, true, -0.5f, 0.0f}, {FillMethod::Radial360, 3, true, 0.0f, 0.0f},
  };
  // Reused for all cases without clearing, so buildFillGeometry must replace the content; if it
  // appended, the areas would add up from case to case.
  std::vector<Vec2> tris;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "method " << int(c.method) << " origin " << c.origin << " amount " << c.amount);
    buildFillGeometry(r, c.method, c.origin, c.clockwise, c.amount, tris);
    // The rect is 200 by 100, or 20000 square units, so an amount of 0.3 must give 6000 with a
    // tolerance of 1.
    EXPECT_NEAR(area(tris), r.z * r.w * c.expectedShare, 1.0f);
    // A fill of the right area could still be shifted or stick out, so each corner must also lie
    // within the rect.
    for (const Vec2& p : tris) {
      EXPECT_GE(p.x, r.x - 1e-3f);
      EXPECT_LE(p.x, r.x + r.z + 1e-3f);
      EXPECT_GE(p.y, r.y - 1e-3f);
      EXPECT_LE(p.y, r.y + r.w + 1e-3f);
    }
  }
}

// A radial gauge filling clockwise from the bottom covers the lower-left quarter first;
// counter-clockwise the lower-right.
TEST(FillGeometry, RadialFillStartsAtItsOriginAndTurnsTheRightWay) {
  const Vec4 r{0, 0, 100, 100};
  std::vector<Vec2> tris;
  buildFillGeometry(r, FillMethod::Radial360, 0, true, 0.25f, tris);
  EXPECT_TRUE(covers(tris, {20, 30}));
  EXPECT_FALSE(covers(tris, {80, 30}));
  // The upper-left quarter comes second in the clockwise turn, so a fill of 0.25 must not have
  // reached it.
  EXPECT_FALSE(covers(tris, {20, 80}));
  buildFillGeometry(r, FillMethod::Radial360, 0, false, 0.25f, tris);
  EXPECT_TRUE(covers(tris, {80, 30}));
  EXPECT_FALSE(covers(tris, {20, 30}));
  // Origin 1 fills from the right: at 0.5 the covered part runs from x = 50 to 100.
  buildFillGeometry(r, FillMethod::Horizontal, 1, true, 0.5f, tris);
  EXPECT_TRUE(covers(tris, {90, 50}));
  EXPECT_FALSE(covers(tris, {10, 50}));
}

TEST(DropdownOptions, RowsStackDownwardsFromTheControl) {
  Vec4 c{100, 500, 300, 40};
  // Row i starts (i + 1) heights below the control: 500 - 40 = 460 for the first row and 500 - 120
  // = 380 for the third.
  EXPECT_EQ(dropdownOptionRect(c, 0), Vec4(100, 460, 300, 40));
  EXPECT_EQ(dropdownOptionRect(c, 2), Vec4(100, 380, 300, 40));
}

class TextLayoutTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so no test lays out text with an
  // unbuilt font.
  void SetUp() override { ASSERT_TRUE(font_.build(defaultFontPath(false), 32)); }
  FontAtlas font_;
  std::vector<PlacedGlyph> g_;
  // With no glyphs the minima stay at 1e9 and the maxima at -1e9, far from any expected place, so
  // the nearness checks fail on an empty layout.
  static float minX(const std::vector<PlacedGlyph>& g) { float m = 1e9f; for (auto& q : g) m = std::min(m, q.p0.x); return m; }
  static float maxX(const std::vector<PlacedGlyph>& g) { float m = -1e9f; for (auto& q : g) m = std::max(m, q.p1.x); return m; }
  static float minY(const std::vector<PlacedGlyph>& g) { float m = 1e9f; for (auto& q : g) m = std::min(m, q.p0.y); return m; }
  static float maxY(const std::vector<PlacedGlyph>& g) { float m = -1e9f; for (auto& q : g) m = std::max(m, q.p1.y); return m; }
};

TEST_F(TextLayoutTest, LineBreaksAndWrappingStayInsideTheRect) {
  const Vec4 wide{0, 0, 2000, 400};
  EXPECT_EQ(layoutText(font_, "You have entered in a wrong house.\nEscape to survive.", wide, TextAnchor::MiddleCenter, 1, g_), 2);
  g_.clear();
  const Vec4 narrow{50, 0, 200, 600};
  int lines = layoutText(font_, "You have entered in a wrong house. Escape to survive.", narrow, TextAnchor::UpperLeft, 1, g_);
  EXPECT_GE(lines, 3);
  EXPECT_GE(minX(g_), narrow.x - 3);
  EXPECT_LE(maxX(g_), narrow.x + narrow.z + 1);
  // The words hold 3 + 4 + 7 + 2 + 1 + 6 - 1 + 6 + 6 + 2 + 8 = 44 characters with their full
  // stops; spaces place no glyph, and wrapping must neither drop nor repeat one.
  EXPECT_EQ(g_.size(), size_t(44)) << "every visible character placed once";
}

TEST_F(TextLayoutTest, AlignmentPlacesTheBlock) {
  const Vec4 r{100, 100, 600, 300};
  layoutText(font_, "Hint", r, TextAnchor::UpperLeft, 1, g_);
  EXPECT_NEAR(minX(g_), r.x, 4);
  // The rect's top is at 100 + 300 = 400, so the text must reach above 360.
  EXPECT_GT(maxY(g_), r.y + r.w - 40);
  // Cleared before each new layout so the extents belong to one layout only.
  g_.clear();
  layoutText(font_, "Hint", r, TextAnchor::LowerRight, 1, g_);
  EXPECT_NEAR(maxX(g_), r.x + r.z, 4);
  EXPECT_LT(minY(g_), r.y + 20);
  g_.clear();
  layoutText(font_, "Hint", r, TextAnchor::MiddleCenter, 2, g_);
  EXPECT_NEAR((minX(g_) + maxX(g_)) * 0.5f, r.x + r.z * 0.5f, 3);
  float width2 = maxX(g_) - minX(g_);
  g_.clear();
  layoutText(font_, "Hint", r, TextAnchor::MiddleCenter, 1, g_);
  EXPECT_NEAR(width2, (maxX(g_) - minX(g_)) * 2, 3) << "scale doubles the size";
}

TEST_F(TextLayoutTest, Utf8DecodesAndBadBytesDoNotCrash) {
  // A two-byte character, a three-byte one, and a byte that can never occur in UTF-8. The first is
  // decoded as (0x03 << 6) | 0x29 = 0xE9.
  std::string s = "\xC3\xA9\xE2\x80\xA6\xFF";
  size_t i = 0;
  EXPECT_EQ(decodeUtf8(s, i), 0xE9u);
  EXPECT_EQ(decodeUtf8(s, i), 0x2026u);
  // The bad byte gives the replacement character and moves the index on by one. If the index stood
  // still, a loop over the text would never end.
  EXPECT_EQ(decodeUtf8(s, i), 0xFFFDu);
  EXPECT_EQ(i, s.size());
  layoutText(font_, s, {0, 0, 300, 100}, TextAnchor::MiddleCenter, 1, g_);
  EXPECT_EQ(g_.size(), 3u);
}
