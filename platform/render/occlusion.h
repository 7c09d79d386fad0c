#pragma once
#include <vector>

#include "platform/core/math.h"

namespace bz {

// A small depth picture of the big opaque boxes in view (walls, floors, ceilings, door leaves,
// wardrobes), drawn on the CPU before the frame, so that whatever lies wholly behind them is
// never sent to the rasterizer: a closed door hides the room behind it, a floor the storey below.
// Depths are kept as 1/w (0 where no box is), so they interpolate linearly across the picture.
class OcclusionBuffer {
 public:
  static constexpr int kW = 256, kH = 144;   // a 16:9 frame at a fifth of 1280x720
  static constexpr int kTile = 4;           // the coarse picture's tiles, kTile x kTile pixels

  // Starts a frame seen through `viewProj` from `eye`.
  void begin(const Mat4& viewProj, const Vec3& eye);
  // The faces of a unit box (-0.5..0.5) under `model` that look towards the eye.
  void addBox(const Mat4& model);
  // Call once after the boxes, before the tests.
  void finish();
  // True when the box from `lo` to `hi` under `model` lies wholly behind the boxes drawn: every
  // pixel it may touch holds a nearer box. Anything crossing the near plane is never hidden.
  bool hidden(const Mat4& model, const Vec3& lo, const Vec3& hi) const;

  int boxes() const { return boxes_; }
  // 1/w of the nearest box at a pixel (x from the left, y from the bottom), for tests.
  float depthAt(int x, int y) const { return depth_[size_t(y) * kW + size_t(x)]; }

 private:
  struct ClipVertex { float x, y, z, w; };
  static int toScreen(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c, Vec3 (&s)[4]);
  void drawTriangle(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c);
  void drawScreenTriangle(const Vec3& a, const Vec3& b, const Vec3& c);
  bool triangleShows(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c, int& covered) const;
  bool rectHidden(int x0, int y0, int x1, int y1, float needed) const;

  Mat4 viewProj_{1.0f};
  Vec3 eye_{0.0f};
  std::vector<float> depth_ = std::vector<float>(size_t(kW) * kH, 0.0f);
  std::vector<float> eroded_ = std::vector<float>(size_t(kW) * kH, 0.0f);   // depth_ with its gaps grown a pixel
  std::vector<float> tiles_ = std::vector<float>(size_t(kW / kTile) * ((kH + kTile - 1) / kTile), 0.0f);
  int boxes_ = 0;
};

}  // namespace bz
