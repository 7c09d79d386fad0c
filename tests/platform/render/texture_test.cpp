/*
 * Checks generated textures by measuring their pixels instead of comparing them with stored
 * pictures. Two helpers give the mean colour step between columns or rows, and the tiling test
 * compares the step across the wrap edge with steps inside the picture. Other tests cover seeds,
 * unknown names and the alpha of shapes. The last one feeds hand-made pixel buffers to the
 * blank-picture check, so that check is tested without rendering.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/render/picture_check.h"
#include "platform/render/texture.h"

using namespace bz;

namespace {
// Mean colour difference between two columns of a picture.
float columnDiff(const ImageData& img, int a, int b) {
  // Sums the red, green and blue differences over the whole column, leaving alpha out. Dividing by
  // three values per row keeps the result on the 0 to 255 scale whatever the height, which must be
  // above zero.
  float sum = 0;
  for (int y = 0; y < img.height; ++y)
    for (int c = 0; c < 3; ++c) sum += float(std::abs(int(img.at(a, y)[c]) - int(img.at(b, y)[c])));
  return sum / float(img.height * 3);
}
float rowDiff(const ImageData& img, int a, int b) {
  float sum = 0;
  for (int x = 0; x < img.width; ++x)
    for (int c = 0; c < 3; ++c) sum += float(std::abs(int(img.at(x, a)[c]) - int(img.at(x, b)[c])));
  return sum / float(img.width * 3);
}
}  // namespace

// Every surface texture has detail and tiles: the step across the wrap edge is no bigger than
// the step across the middle line, where every pattern (planks, tiles, bricks, stripes) has a
// boundary of the same kind, or the usual step between neighbouring texels.
TEST(ProceduralTextures, SurfacesHaveDetailAndTileSeamlessly) {
  for (const std::string& name : proceduralTextureNames()) {
    // These four are held to neither the detail nor the seam limit; circle and ring have their
    // alpha checked in a later test.
    if (name == "white" || name == "circle" || name == "ring" || name == "roundrect") continue;
    SCOPED_TRACE(name);
    ImageData img;
    ASSERT_TRUE(generateTexture(name, img, 128));
    ASSERT_EQ(img.width, 128);
    ASSERT_EQ(img.rgba.size(), size_t(128 * 128 * 4));
    PictureStats st = measurePicture(img.rgba.data(), img.width, img.height);
    EXPECT_GT(st.stddevLuma, 2.0f) << "flat texture";
    float inner = 0, innerRows = 0;
    // Adds the steps 0 to 1 up to 125 to 126, which makes 126 pairs and explains the divisor
    // below.
    for (int x = 1; x < 127; ++x) inner += columnDiff(img, x - 1, x);
    for (int y = 1; y < 127; ++y) innerRows += rowDiff(img, y - 1, y);
    inner /= 126;
    innerRows /= 126;
    float midCol = columnDiff(img, 63, 64), midRow = rowDiff(img, 63, 64);
    // The limit is three times the larger inner step plus 2: with a mean of 1.5 and a middle step
    // of 4, the edge may differ by less than 14. The added 2 leaves room for rounding in smooth
    // textures whose inner steps are close to zero.
    EXPECT_LT(columnDiff(img, 127, 0), std::max(inner, midCol) * 3 + 2) << "seam at the left/right edge";
    EXPECT_LT(rowDiff(img, 127, 0), std::max(innerRows, midRow) * 3 + 2) << "seam at the top/bottom edge";
  }
}

TEST(ProceduralTextures, SeedsGiveDifferentPicturesAndUnknownNamesFail) {
  ImageData a, b, again;
  ASSERT_TRUE(generateTexture("wallpaper", a, 64));
  ASSERT_TRUE(generateTexture("wallpaper#2", b, 64));
  ASSERT_TRUE(generateTexture("wallpaper", again, 64));
  EXPECT_NE(a.rgba, b.rgba);
  // The same name must give the same bytes, or a picture kept from an earlier run could differ
  // from a fresh one.
  EXPECT_EQ(a.rgba, again.rgba) << "generation is deterministic";
  EXPECT_TRUE(isProceduralTexture("rust#7"));
  ImageData none;
  EXPECT_FALSE(generateTexture("marble", none));
  EXPECT_FALSE(isProceduralTexture("marble"));
}

TEST(ProceduralTextures, UiShapesCarryCoverageInAlpha) {
  ImageData c;
  ASSERT_TRUE(generateTexture("circle", c));
  EXPECT_EQ(c.at(c.width / 2, c.height / 2)[3], 255);
  EXPECT_EQ(c.at(0, 0)[3], 0);
  ImageData ring;
  ASSERT_TRUE(generateTexture("ring", ring));
  EXPECT_EQ(ring.at(ring.width / 2, ring.height / 2)[3], 0) << "a ring is hollow";
}

// The check behind the screenshot test.
TEST(PictureCheck, TellsBlankAndUniformFromContent) {
  const int w = 64, h = 32;
  std::vector<uint8_t> black(w * h * 4, 0), grey(w * h * 4, 90), scene(w * h * 4, 255);
  for (int i = 0; i < w * h; ++i) {
    // The buffer started at zero throughout, so black is made opaque here. Grey needs no such
    // step, as one equal value everywhere is what the check should call uniform.
    black[i * 4 + 3] = 255;
    // The factors keep each ramp within a byte: the last column gives 63 * 4 = 252 and the last
    // row 31 * 8 = 248.
    scene[i * 4 + 0] = uint8_t((i % w) * 4);
    scene[i * 4 + 1] = uint8_t((i / w) * 8);
    scene[i * 4 + 2] = uint8_t((i * 37) % 200);
  }
  std::string why;
  EXPECT_FALSE(pictureHasContent(black.data(), w, h, &why));
  EXPECT_NE(why.find("blank"), std::string::npos) << why;
  EXPECT_FALSE(pictureHasContent(grey.data(), w, h, &why));
  EXPECT_NE(why.find("uniform"), std::string::npos) << why;
  EXPECT_TRUE(pictureHasContent(scene.data(), w, h, &why)) << why;
  // A picture that cannot be read counts as having no content.
  EXPECT_FALSE(pngHasContent("/nonexistent/shot.png", &why));
}
