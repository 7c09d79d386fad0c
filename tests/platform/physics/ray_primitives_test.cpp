#include <gtest/gtest.h>

#include <cmath>

#include "platform/physics/ray_primitives.h"

using namespace bz;

namespace {

enum class Shape { Box, Sphere, Capsule };

struct RayCase {
  const char* what;
  Shape shape;
  btTransform pose;
  btVector3 size;   // box: half extents; sphere: x is the radius; capsule: x radius, y half height
  btVector3 from, dir;
  float maxT;
  bool hits;
  float t;            // entry distance when it hits
  btVector3 normal;   // world normal there
};

btTransform at(float x, float y, float z) { return btTransform(btQuaternion::getIdentity(), btVector3(x, y, z)); }
// Quarter turn about z: a shape's local x runs along world y, its local y along world -x.
btTransform turnedAboutZ() { return btTransform(btQuaternion(btVector3(0, 0, 1), SIMD_HALF_PI), btVector3(0, 0, 0)); }

bool cast(const RayCase& c, float& t, btVector3& n) {
  switch (c.shape) {
    case Shape::Box: return rayBox(c.pose, c.size, c.from, c.dir.normalized(), c.maxT, t, n);
    case Shape::Sphere: return raySphere(c.pose.getOrigin(), c.size.x(), c.from, c.dir.normalized(), c.maxT, t, n);
    case Shape::Capsule: return rayCapsule(c.pose, 1, c.size.x(), c.size.y(), c.from, c.dir.normalized(), c.maxT, t, n);
  }
  return false;
}

}  // namespace

// Each primitive the ray query tests by itself: entry distance and outward normal, rays that
// miss, point away or stop short, and rays that start inside (never a hit, so the camera sees
// out of the player's own capsule).
TEST(RayPrimitives, EntryDistanceNormalAndNoHitFromInside) {
  const btVector3 one(1, 1, 1);
  const float far = 100;
  const float capSide = std::sqrt(0.25f - 0.04f);   // where y = 0.2 above the cap centre meets r = 0.5
  const RayCase cases[] = {
      // Box of half extents 1 at the origin.
      {"box, face on", Shape::Box, at(0, 0, 0), one, {-3, 0, 0}, {1, 0, 0}, far, true, 2, {-1, 0, 0}},
      {"box, from above", Shape::Box, at(0, 0, 0), one, {0.5f, 4, -0.5f}, {0, -1, 0}, far, true, 3, {0, 1, 0}},
      {"box, slanted onto the top", Shape::Box, at(0, 0, 0), one, {0, 3, -2}, {0, -1, 1}, far, true, std::sqrt(8.0f), {0, 1, 0}},
      {"box, pointing away", Shape::Box, at(0, 0, 0), one, {-3, 0, 0}, {-1, 0, 0}, far, false, 0, {}},
      {"box, passing above", Shape::Box, at(0, 0, 0), one, {-3, 1.5f, 0}, {1, 0, 0}, far, false, 0, {}},
      {"box, parallel outside a slab", Shape::Box, at(0, 0, 0), one, {-3, 0, 1.5f}, {1, 0, 0}, far, false, 0, {}},
      {"box, stops short", Shape::Box, at(0, 0, 0), one, {-3, 0, 0}, {1, 0, 0}, 1.5f, false, 0, {}},
      {"box, starts at its centre", Shape::Box, at(0, 0, 0), one, {0, 0, 0}, {1, 0, 0}, far, false, 0, {}},
      {"box, starts inside near a face, looking out", Shape::Box, at(0, 0, 0), one, {0.9f, 0, 0}, {1, 0, 0}, far, false, 0, {}},
      {"box, starts inside, looking in", Shape::Box, at(0, 0, 0), one, {0.9f, 0, 0}, {-1, 0, 0}, far, false, 0, {}},
      {"box, moved", Shape::Box, at(10, 0, 0), one, {0, 0, 0}, {1, 0, 0}, far, true, 9, {-1, 0, 0}},
      // Half extents (2, 1, 1) turned a quarter about z: 1 wide along x, 2 tall along y.
      {"turned box, face on", Shape::Box, turnedAboutZ(), {2, 1, 1}, {-3, 0, 0}, {1, 0, 0}, far, true, 2, {-1, 0, 0}},
      {"turned box, from above", Shape::Box, turnedAboutZ(), {2, 1, 1}, {0, 5, 0}, {0, -1, 0}, far, true, 3, {0, 1, 0}},
      {"turned box, starts inside its tall part", Shape::Box, turnedAboutZ(), {2, 1, 1}, {0, 1.5f, 0}, {0, 1, 0}, far, false, 0, {}},
      // Sphere of radius 1 at z = 5.
      {"sphere, head on", Shape::Sphere, at(0, 0, 5), one, {0, 0, 0}, {0, 0, 1}, far, true, 4, {0, 0, -1}},
      {"sphere, off centre", Shape::Sphere, at(0, 0, 5), one, {0, 0.6f, 0}, {0, 0, 1}, far, true, 4.2f, {0, 0.6f, -0.8f}},
      {"sphere, passing beside", Shape::Sphere, at(0, 0, 5), one, {0, 1.2f, 0}, {0, 0, 1}, far, false, 0, {}},
      {"sphere, pointing away", Shape::Sphere, at(0, 0, 5), one, {0, 0, 0}, {0, 0, -1}, far, false, 0, {}},
      {"sphere, stops short", Shape::Sphere, at(0, 0, 5), one, {0, 0, 0}, {0, 0, 1}, 3.9f, false, 0, {}},
      {"sphere, starts at its centre", Shape::Sphere, at(0, 0, 5), one, {0, 0, 5}, {0, 0, 1}, far, false, 0, {}},
      {"sphere, starts inside, looking through it", Shape::Sphere, at(0, 0, 5), one, {0, 0, 4.5f}, {0, 0, 1}, far, false, 0, {}},
      // Upright capsule: radius 0.5, straight part from y = -1 to 1.
      {"capsule, side", Shape::Capsule, at(0, 0, 0), {0.5f, 1, 0}, {-3, 0, 0}, {1, 0, 0}, far, true, 2.5f, {-1, 0, 0}},
      {"capsule, top cap", Shape::Capsule, at(0, 0, 0), {0.5f, 1, 0}, {0, 5, 0}, {0, -1, 0}, far, true, 3.5f, {0, 1, 0}},
      {"capsule, bottom cap", Shape::Capsule, at(0, 0, 0), {0.5f, 1, 0}, {0, -4, 0}, {0, 1, 0}, far, true, 2.5f, {0, -1, 0}},
      {"capsule, side of the top cap", Shape::Capsule, at(0, 0, 0), {0.5f, 1, 0}, {-3, 1.2f, 0}, {1, 0, 0}, far, true,
       3 - capSide, {-capSide / 0.5f, 0.4f, 0}},
      {"capsule, over the top", Shape::Capsule, at(0, 0, 0), {0.5f, 1, 0}, {-3, 1.6f, 0}, {1, 0, 0}, far, false, 0, {}},
      {"capsule, stops short", Shape::Capsule, at(0, 0, 0), {0.5f, 1, 0}, {-3, 0, 0}, {1, 0, 0}, 2.4f, false, 0, {}},
      {"capsule, starts on its axis", Shape::Capsule, at(0, 0, 0), {0.5f, 1, 0}, {0, 0, 0}, {1, 0, 0}, far, false, 0, {}},
      {"capsule, starts inside the top cap", Shape::Capsule, at(0, 0, 0), {0.5f, 1, 0}, {0, 1.3f, 0}, {0, 1, 0}, far, false, 0, {}},
      {"capsule, starts inside, looking down its length", Shape::Capsule, at(0, 0, 0), {0.5f, 1, 0}, {0.2f, -1.2f, 0}, {0, 1, 0}, far,
       false, 0, {}},
      // The same capsule lying along x.
      {"lying capsule, from above", Shape::Capsule, turnedAboutZ(), {0.5f, 1, 0}, {0, 3, 0}, {0, -1, 0}, far, true, 2.5f, {0, 1, 0}},
      {"lying capsule, end on", Shape::Capsule, turnedAboutZ(), {0.5f, 1, 0}, {4, 0, 0}, {-1, 0, 0}, far, true, 2.5f, {1, 0, 0}},
      {"lying capsule, starts inside one end", Shape::Capsule, turnedAboutZ(), {0.5f, 1, 0}, {1.2f, 0, 0}, {0, 1, 0}, far, false, 0, {}},
  };
  for (const RayCase& c : cases) {
    SCOPED_TRACE(c.what);
    float t = -1;
    btVector3 n(0, 0, 0);
    const bool got = cast(c, t, n);
    ASSERT_EQ(got, c.hits);
    if (!got) continue;
    EXPECT_NEAR(t, c.t, 1e-4f);
    const btVector3 want = c.normal.normalized();
    EXPECT_NEAR(n.x(), want.x(), 1e-4f);
    EXPECT_NEAR(n.y(), want.y(), 1e-4f);
    EXPECT_NEAR(n.z(), want.z(), 1e-4f);
  }
}
