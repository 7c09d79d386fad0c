/*
 * Generates the primitive shapes as CPU triangles, uploads them to GL buffers and caches them by
 * name and detail. Flat shapes are put together from quads, while round ones are described as
 * rings from bottom to top that lathe joins into a skin. MeshCache::get runs the whole path on a
 * miss: buildPrimitive, then uploadMesh, then a stored entry. Uploading and destroying need a
 * current GL context.
 */
#include "platform/render/mesh.h"

#include <cmath>

#include "platform/render/gl.h"

namespace bz {

namespace {

// Each quad gets four vertices of its own, so neighbouring faces keep separate normals and hard
// edges; a box has 24 vertices and 36 indices.
void addQuad(MeshData& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n) {
  // a b c d go round the quad; the order is flipped when needed so triangles face along n.
  uint32_t base = uint32_t(m.vertices.size());
  m.vertices.push_back({a, n, {0, 0}});
  m.vertices.push_back({b, n, {1, 0}});
  m.vertices.push_back({c, n, {1, 1}});
  m.vertices.push_back({d, n, {0, 1}});
  // For the box's front, b - a = (1,0,0) and c - a = (1,1,0) give a cross product of (0,0,1),
  // against n = (0,0,-1), so the flipped order is used.
  bool along = glm::dot(glm::cross(b - a, c - a), n) > 0;
  static const uint32_t kAlong[6] = {0, 1, 2, 0, 2, 3}, kFlipped[6] = {0, 2, 1, 0, 3, 2};
  for (uint32_t i : along ? kAlong : kFlipped) m.indices.push_back(base + i);
}

void buildBox(MeshData& m) {
  const float h = 0.5f;
  addQuad(m, {-h, -h, -h}, {h, -h, -h}, {h, h, -h}, {-h, h, -h}, {0, 0, -1});  // front (-Z)
  addQuad(m, {h, -h, h}, {-h, -h, h}, {-h, h, h}, {h, h, h}, {0, 0, 1});      // back (+Z)
  addQuad(m, {h, -h, -h}, {h, -h, h}, {h, h, h}, {h, h, -h}, {1, 0, 0});      // right
  addQuad(m, {-h, -h, h}, {-h, -h, -h}, {-h, h, -h}, {-h, h, h}, {-1, 0, 0}); // left
  addQuad(m, {-h, h, -h}, {h, h, -h}, {h, h, h}, {-h, h, h}, {0, 1, 0});      // top
  addQuad(m, {-h, -h, h}, {h, -h, h}, {h, -h, -h}, {-h, -h, -h}, {0, -1, 0}); // bottom
}

// Rows of vertices around the Y axis; each ring is (y, radius, normal y, normal radial scale, v).
struct Ring { float y, r, ny, nr, v; };
void lathe(MeshData& m, const std::vector<Ring>& rings, int segments) {
  uint32_t base = uint32_t(m.vertices.size());
  for (const Ring& ring : rings) {
    // Runs to segments inclusive: the last vertex repeats the first one's position with u = 1
    // instead of 0, or the texture would run backwards across the last segment. With 24 segments a
    // ring has 25 vertices, hence the stride below.
    for (int s = 0; s <= segments; ++s) {
      float u = float(s) / float(segments);
      float a = u * 2.0f * kPi;
      float cx = std::sin(a), cz = std::cos(a);
      // The tiny offset keeps normalize from dividing zero by zero if a ring gives no normal
      // direction.
      Vec3 n = glm::normalize(Vec3(cx * ring.nr, ring.ny, cz * ring.nr) + Vec3(1e-9f));
      m.vertices.push_back({{cx * ring.r, ring.y, cz * ring.r}, n, {u, ring.v}});
    }
  }
  const uint32_t stride = uint32_t(segments + 1);
  // Written as r + 1 < size because size - 1 would wrap round for an empty list.
  for (uint32_t r = 0; r + 1 < rings.size(); ++r) {
    for (uint32_t s = 0; s < uint32_t(segments); ++s) {
      uint32_t i0 = base + r * stride + s, i1 = i0 + 1, i2 = i0 + stride, i3 = i2 + 1;
      // Rings go upwards, angle goes from +Z towards +X: (i1-i0) x (i2-i0) points outwards.
      m.indices.insert(m.indices.end(), {i0, i1, i2, i1, i3, i2});
    }
  }
}

// A fan round a centre vertex. The rim is not shared with the side made by lathe, since its
// normals point straight up or down and sharing would round off the edge.
void cap(MeshData& m, float y, float r, bool top, int segments) {
  uint32_t centre = uint32_t(m.vertices.size());
  Vec3 n{0, top ? 1.0f : -1.0f, 0};
  m.vertices.push_back({{0, y, 0}, n, {0.5f, 0.5f}});
  for (int s = 0; s <= segments; ++s) {
    float a = float(s) / float(segments) * 2.0f * kPi;
    float cx = std::sin(a), cz = std::cos(a);
    m.vertices.push_back({{cx * r, y, cz * r}, n, {0.5f + cx * 0.5f, 0.5f + cz * 0.5f}});
  }
  for (int s = 0; s < segments; ++s) {
    uint32_t a = centre + 1 + uint32_t(s), b = a + 1;
    // The angle runs from +Z to +X, so centre, a, b faces up; the bottom swaps a and b to face
    // down.
    if (top) m.indices.insert(m.indices.end(), {centre, a, b});
    else m.indices.insert(m.indices.end(), {centre, b, a});
  }
}

// Indexed by detail without a check; buildPrimitive clamps it to 0..2 before any builder runs.
const int kSegments[3] = {24, 12, 8};

void buildCylinder(MeshData& m, int detail) {
  const int seg = kSegments[detail];
  lathe(m, {{-1, 0.5f, 0, 1, 0}, {1, 0.5f, 0, 1, 1}}, seg);
  cap(m, 1, 0.5f, true, seg);
  cap(m, -1, 0.5f, false, seg);
}

// Sine and cosine of the latitude serve as both position and normal, as a sphere's normal points
// away from its centre.
void sphereRings(std::vector<Ring>& rings, float centreY, float r, float a0, float a1, int steps, float v0, float v1) {
  for (int i = 0; i <= steps; ++i) {
    float t = float(i) / float(steps);
    float a = a0 + (a1 - a0) * t;   // latitude, -pi/2 (bottom) .. pi/2 (top)
    rings.push_back({centreY + std::sin(a) * r, std::cos(a) * r, std::sin(a), std::cos(a), v0 + (v1 - v0) * t});
  }
}

void buildSphere(MeshData& m, int detail) {
  const int rows[3] = {16, 8, 6};
  std::vector<Ring> rings;
  sphereRings(rings, 0, 0.5f, -kPi / 2, kPi / 2, rows[detail], 0, 1);
  lathe(m, rings, kSegments[detail]);
}

// Both half spheres add a ring at their equator, at y = -0.5 and y = 0.5. Lathe joins these two
// like any other neighbours, which makes the straight side, with v from 0.25 to 0.75. The lower
// half must come first to keep the rings going upwards.
void buildCapsule(MeshData& m, int detail) {
  const int rows[3] = {8, 4, 3};
  std::vector<Ring> rings;
  sphereRings(rings, -0.5f, 0.5f, -kPi / 2, 0, rows[detail], 0, 0.25f);
  sphereRings(rings, 0.5f, 0.5f, 0, kPi / 2, rows[detail], 0.75f, 1);
  lathe(m, rings, kSegments[detail]);
}

}  // namespace

void MeshData::computeBounds() {
  if (vertices.empty()) { boundsMin = boundsMax = Vec3(0); return; }
  // Starts from a real vertex, since starting from zero would stretch the box of an off-centre
  // mesh to the origin.
  boundsMin = boundsMax = vertices[0].position;
  for (const auto& v : vertices) {
    boundsMin = glm::min(boundsMin, v.position);
    boundsMax = glm::max(boundsMax, v.position);
  }
}

bool isPrimitiveName(std::string_view n) {
  return n == "box" || n == "cube" || n == "plane" || n == "quad" || n == "cylinder" || n == "sphere" || n == "capsule";
}

bool buildPrimitive(std::string_view name, MeshData& out, int detail) {
  // Cleared first, so an unknown name leaves an empty mesh, not the caller's old one. The names
  // below must match isPrimitiveName.
  out = MeshData{};
  detail = detail < 0 ? 0 : detail > 2 ? 2 : detail;
  if (name == "box" || name == "cube") buildBox(out);
  else if (name == "plane") addQuad(out, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f}, {-0.5f, 0, -0.5f}, {0, 1, 0});
  else if (name == "quad") addQuad(out, {-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}, {0, 0, -1});
  else if (name == "cylinder") buildCylinder(out, detail);
  else if (name == "sphere") buildSphere(out, detail);
  else if (name == "capsule") buildCapsule(out, detail);
  else return false;
  out.computeBounds();
  return true;
}

GpuMesh uploadMesh(const MeshData& d) {
  GpuMesh g;
  glGenVertexArrays(1, &g.vao);
  glBindVertexArray(g.vao);
  glGenBuffers(1, &g.vbo);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(d.vertices.size() * sizeof(MeshVertex)), d.vertices.data(), GL_STATIC_DRAW);
  glGenBuffers(1, &g.ebo);
  // The VAO records this binding, so it is made while the VAO is bound and the VAO is unbound
  // before anything else can replace it.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(d.indices.size() * sizeof(uint32_t)), d.indices.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  // Takes its data from the buffer bound to GL_ARRAY_BUFFER at this moment, so the vbo must
  // already be bound.
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
  glBindVertexArray(0);
  g.indexCount = int(d.indices.size());
  g.boundsMin = d.boundsMin;
  g.boundsMax = d.boundsMax;
  return g;
}

void destroyMesh(GpuMesh& m) {
  if (m.ebo) glDeleteBuffers(1, &m.ebo);
  if (m.vbo) glDeleteBuffers(1, &m.vbo);
  if (m.vao) glDeleteVertexArrays(1, &m.vao);
  // Zeroed names make a second call do nothing.
  m = GpuMesh{};
}

// The returned pointer survives later calls, because entries hold their mesh by unique_ptr and a
// growing vector moves only the pointers; release ends its life. Detail is compared before
// clamping, so 2 and 5 are stored as two copies of the same shape.
const GpuMesh* MeshCache::get(std::string_view name, int detail) {
  for (auto& e : entries_)
    if (e.detail == detail && e.name == name) return e.mesh.get();
  MeshData d;
  std::unique_ptr<GpuMesh> g;
  if (buildPrimitive(name, d, detail)) g = std::make_unique<GpuMesh>(uploadMesh(d));
  entries_.push_back({std::string(name), detail, std::move(g)});   // unknown names are remembered as missing
  return entries_.back().mesh.get();
}

void MeshCache::release() {
  // GpuMesh has no destructor that frees GL objects, so they are deleted before the entries go.
  for (auto& e : entries_)
    if (e.mesh) destroyMesh(*e.mesh);
  entries_.clear();
}

}  // namespace bz
