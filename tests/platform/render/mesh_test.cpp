/*
 * Builds primitive meshes by name and checks that their geometry can be indexed, lit and culled
 * correctly. One parameterised test runs the same checks for each listed shape against its
 * expected bounds; plain tests cover an unknown name and the direction flat shapes face.
 */
#include <gtest/gtest.h>

#include "platform/render/mesh.h"

using namespace bz;

namespace {
// The bounds are in the mesh's own units: the cylinder and capsule are 1 wide and 2 tall, and the
// flat shapes have no thickness on one axis.
struct PrimitiveCase {
  const char* name;
  Vec3 min, max;
};
class PrimitiveTest : public ::testing::TestWithParam<PrimitiveCase> {};
}  // namespace

// Every primitive: indices in range, unit normals, UVs in 0..1, triangles facing the way their
// vertex normals say (the renderer's culling depends on it), and the documented size.
TEST_P(PrimitiveTest, GeometryIsConsistent) {
  const PrimitiveCase& pc = GetParam();
  MeshData m;
  ASSERT_TRUE(buildPrimitive(pc.name, m));
  ASSERT_FALSE(m.indices.empty());
  ASSERT_EQ(m.indices.size() % 3, 0u);
  // Asserted rather than expected, because the triangle loop below uses these indices to read
  // vertices and would run past the end.
  for (uint32_t i : m.indices) ASSERT_LT(i, m.vertices.size());
  for (const auto& v : m.vertices) {
    EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
    EXPECT_GE(v.uv.x, -1e-5f);
    EXPECT_LE(v.uv.x, 1 + 1e-5f);
    EXPECT_GE(v.uv.y, -1e-5f);
    EXPECT_LE(v.uv.y, 1 + 1e-5f);
  }
  int facing = 0, degenerate = 0;
  for (size_t t = 0; t < m.indices.size(); t += 3) {
    const auto& a = m.vertices[m.indices[t]];
    const auto& b = m.vertices[m.indices[t + 1]];
    const auto& c = m.vertices[m.indices[t + 2]];
    // The winding gives the direction: corners (0,0,0), (0,0,1), (1,0,0) give (0,1,0), facing up.
    // Swapping two corners would turn it down.
    Vec3 n = glm::cross(b.position - a.position, c.position - a.position);
    // A triangle without area has no direction to test, so it is counted and skipped.
    if (glm::length(n) < 1e-8f) { ++degenerate; continue; }   // sphere poles
    // The sum is enough without dividing by three, since only the sign of the dot product is used.
    Vec3 avg = a.normal + b.normal + c.normal;
    EXPECT_GT(glm::dot(n, avg), 0.0f) << pc.name << " triangle " << t / 3 << " faces inwards";
    ++facing;
  }
  // Keeps the skip above from hiding a mesh made mostly of collapsed triangles.
  EXPECT_GT(facing, degenerate);
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(m.boundsMin[k], pc.min[k], 1e-4f) << pc.name << " axis " << k;
    EXPECT_NEAR(m.boundsMax[k], pc.max[k], 1e-4f) << pc.name << " axis " << k;
  }
}

// A new shape needs its bounds here; its name also becomes the test's suffix, so it must be unique
// and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Primitives, PrimitiveTest,
                         ::testing::Values(PrimitiveCase{"box", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
                                           PrimitiveCase{"plane", {-0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}},
                                           PrimitiveCase{"quad", {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}},
                                           PrimitiveCase{"cylinder", {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
                                           PrimitiveCase{"sphere", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
                                           PrimitiveCase{"capsule", {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PrimitiveNames, UnknownNameIsRefused) {
  MeshData m;
  EXPECT_FALSE(buildPrimitive("teapot", m));
  EXPECT_FALSE(isPrimitiveName("teapot"));
  EXPECT_TRUE(isPrimitiveName("capsule"));
}

// A plane seen from above and a quad seen by a camera looking +Z face their viewers.
TEST(PrimitiveNames, FlatPrimitivesFaceTheirViewers) {
  MeshData plane, quad;
  ASSERT_TRUE(buildPrimitive("plane", plane));
  ASSERT_TRUE(buildPrimitive("quad", quad));
  for (const auto& v : plane.vertices) EXPECT_EQ(v.normal, Vec3(0, 1, 0));
  for (const auto& v : quad.vertices) EXPECT_EQ(v.normal, Vec3(0, 0, -1));
}
