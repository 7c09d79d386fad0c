#pragma once
// Triangle helpers shared by the collider shapes (navigation input, debugging).
#include <vector>

#include "platform/core/math.h"

namespace bz {

// Appends a box of half extents `half` placed by `m` (local to world).
void appendBoxTriangles(const Mat4& m, const Vec3& half, std::vector<Vec3>& verts, std::vector<int>& indices);
// Appends a capsule along local `axis` (radius, half length of the straight part) placed by
// `m`; radius alone with halfLength 0 gives a sphere. Coarse: meant for baking, not drawing.
void appendCapsuleTriangles(const Mat4& m, int axis, float radius, float halfLength, std::vector<Vec3>& verts,
                            std::vector<int>& indices);

}  // namespace bz
