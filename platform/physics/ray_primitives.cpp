/*
 * Intersects a ray with a placed box, a sphere or a capsule. The box and capsule tests carry the
 * ray into the shape's own frame, solve there and rotate the normal back; this needs a basis
 * without scale, or the distances would change. The capsule reuses the sphere test for its two
 * ends. Outputs are written on a hit alone, so look at the return value before reading them.
 */
#include "platform/physics/ray_primitives.h"

#include <algorithm>
#include <cmath>

namespace bz {

bool rayBox(const btTransform& t, const btVector3& half, const btVector3& from, const btVector3& dir, float maxT,
            float& tHit, btVector3& normal) {
  const btMatrix3x3& b = t.getBasis();
  btVector3 o = (from - t.getOrigin()) * b;   // transpose multiply: into the box frame
  btVector3 d = dir * b;
  float t0 = -1e30f, t1 = 1e30f;
  int axis = -1;
  float sign = 1;
  for (int i = 0; i < 3; ++i) {
    // A ray parallel to this pair of faces cannot be divided by d[i]; it misses unless its origin
    // lies between them.
    if (std::fabs(d[i]) < 1e-12f) {
      if (o[i] < -half[i] || o[i] > half[i]) return false;
      continue;
    }
    float inv = 1.0f / d[i];
    float a = (-half[i] - o[i]) * inv, c = (half[i] - o[i]) * inv;
    float s = -1;
    // With half 1, origin -3 and direction +1, a is 2, c is 4 and the ray enters by the negative
    // face; a negative direction swaps the two and the sign.
    if (a > c) { std::swap(a, c); s = 1; }
    if (a > t0) { t0 = a; axis = i; sign = s; }
    t1 = std::min(t1, c);
    if (t0 > t1) return false;
  }
  // A negative entry distance means that the origin is inside the box.
  if (axis < 0 || t0 < 0 || t0 > maxT) return false;
  btVector3 n(0, 0, 0);
  n[axis] = sign;
  normal = b * n;
  tHit = t0;
  return true;
}

bool raySphere(const btVector3& c, float r, const btVector3& from, const btVector3& dir, float maxT, float& tHit,
               btVector3& normal) {
  btVector3 m = from - c;
  float bq = m.dot(dir), cq = m.dot(m) - r * r;
  if (cq < 0) return false;              // inside
  if (bq > 0) return false;              // outside and pointing away
  float disc = bq * bq - cq;
  if (disc < 0) return false;
  // The quadratic has no leading coefficient because dir is a unit vector; the smaller root is the
  // entry.
  float th = -bq - std::sqrt(disc);
  if (th < 0 || th > maxT) return false;
  tHit = th;
  normal = (from + dir * th - c) / r;
  return true;
}

bool rayCapsule(const btTransform& t, int upAxis, float r, float halfHeight, const btVector3& from,
                const btVector3& dir, float maxT, float& tHit, btVector3& normal) {
  const btMatrix3x3& b = t.getBasis();
  btVector3 o = (from - t.getOrigin()) * b;
  btVector3 d = dir * b;
  // Inside: no hit.
  btVector3 q = o;
  // Leaves the offset from the nearest point of the axis segment.
  q[upAxis] -= std::clamp(float(o[upAxis]), -halfHeight, halfHeight);
  if (q.length2() < r * r) return false;
  float best = 1e30f;
  btVector3 bestN;
  // Side: infinite cylinder around the axis, limited to the straight part.
  int a1 = (upAxis + 1) % 3, a2 = (upAxis + 2) % 3;
  float A = d[a1] * d[a1] + d[a2] * d[a2];
  if (A > 1e-12f) {
    float B = o[a1] * d[a1] + o[a2] * d[a2];
    float C = o[a1] * o[a1] + o[a2] * o[a2] - r * r;
    float disc = B * B - A * C;
    if (disc >= 0) {
      float th = (-B - std::sqrt(disc)) / A;
      float h = o[upAxis] + d[upAxis] * th;
      if (th >= 0 && std::fabs(h) <= halfHeight) {
        best = th;
        bestN = o + d * th;
        bestN[upAxis] = 0;
      }
    }
  }
  for (float end : {-halfHeight, halfHeight}) {
    btVector3 c(0, 0, 0);
    c[upAxis] = end;
    float th;
    btVector3 n;
    // The limit is left open here because maxT is checked once, after the nearest part is known.
    if (raySphere(c, r, o, d, 1e30f, th, n) && th < best) {
      best = th;
      bestN = n;
    }
  }
  if (best > maxT) return false;
  tHit = best;
  normal = b * bestN.normalized();
  return true;
}

}  // namespace bz
