/*
 * Turns boxes and capsules into triangles appended to the caller's lists. Each function notes the
 * vertex count on entry and offsets its indices by it, so several shapes can share the same lists.
 */
#include "platform/physics/shape_util.h"

#include <cmath>

namespace bz {

void appendBoxTriangles(const Mat4& m, const Vec3& half, std::vector<Vec3>& verts, std::vector<int>& indices) {
  int base = int(verts.size());
  for (int i = 0; i < 8; ++i) {
    // Bits 0, 1 and 2 of the corner number choose the positive side on x, y and z: corner 5 is (+,
    // -, +). The face table relies on this numbering.
    Vec3 p((i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y, (i & 4) ? half.z : -half.z);
    verts.push_back(Vec3(m * Vec4(p, 1.0f)));
  }
  // Outward-facing, counter-clockwise seen from outside.
  static const int kFaces[12][3] = {{0, 2, 3}, {0, 3, 1}, {4, 5, 7}, {4, 7, 6}, {0, 1, 5}, {0, 5, 4},
                                    {2, 6, 7}, {2, 7, 3}, {0, 4, 6}, {0, 6, 2}, {1, 3, 7}, {1, 7, 5}};
  for (auto& f : kFaces)
    for (int k = 0; k < 3; ++k) indices.push_back(base + f[k]);
}

void appendCapsuleTriangles(const Mat4& m, int axis, float radius, float halfLength, std::vector<Vec3>& verts,
                            std::vector<int>& indices) {
  constexpr int kSeg = 8, kRings = 6;   // rings over the half circle, split at the middle
  int base = int(verts.size());
  int a = axis, b = (axis + 1) % 3, c = (axis + 2) % 3;
  for (int r = 0; r <= kRings; ++r) {
    float phi = kPi * float(r) / kRings;   // 0 at +axis pole
    // Rings 0 to 3 shift towards the positive end and 4 to 6 towards the other, so the band
    // between 3 and 4 spans the straight part.
    float along = radius * std::cos(phi) + (r <= kRings / 2 ? halfLength : -halfLength);
    float ring = radius * std::sin(phi);
    for (int s = 0; s < kSeg; ++s) {
      float th = 2.0f * kPi * float(s) / kSeg;
      Vec3 p(0);
      p[a] = along;
      p[b] = ring * std::cos(th);
      p[c] = ring * std::sin(th);
      verts.push_back(Vec3(m * Vec4(p, 1.0f)));
    }
  }
  for (int r = 0; r < kRings; ++r)
    for (int s = 0; s < kSeg; ++s) {
      // The modulo joins the last segment to the first.
      int i0 = base + r * kSeg + s, i1 = base + r * kSeg + (s + 1) % kSeg;
      int j0 = i0 + kSeg, j1 = i1 + kSeg;
      indices.insert(indices.end(), {i0, j0, j1, i0, j1, i1});
    }
}

}  // namespace bz
