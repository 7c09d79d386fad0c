#include "platform/render/occlusion.h"

#include <algorithm>
#include <cmath>

namespace bz {

namespace {
// Corner i of the unit box: bit 0 is x, bit 1 y, bit 2 z.
Vec3 corner(int i, const Vec3& lo, const Vec3& hi) {
  return {(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z};
}
// Faces as loops of corners, with their outward axis.
struct Face { int c[4]; Vec3 n; };
const Face kFaces[6] = {
    {{0, 2, 6, 4}, {-1, 0, 0}}, {{1, 3, 7, 5}, {1, 0, 0}}, {{0, 1, 5, 4}, {0, -1, 0}},
    {{2, 3, 7, 6}, {0, 1, 0}},  {{0, 1, 3, 2}, {0, 0, -1}}, {{4, 5, 7, 6}, {0, 0, 1}},
};
// A box counts as hidden only when the boxes in front are this much nearer (in 1/w): things
// that touch a wall, and the wall itself, stay drawn.
constexpr float kMargin = 1.002f;
}  // namespace

void OcclusionBuffer::begin(const Mat4& viewProj, const Vec3& eye) {
  viewProj_ = viewProj;
  eye_ = eye;
  std::fill(depth_.begin(), depth_.end(), 0.0f);
  boxes_ = 0;
}

void OcclusionBuffer::addBox(const Mat4& model) {
  const Vec3 lo(-0.5f), hi(0.5f);
  const Mat4 m = viewProj_ * model;
  ClipVertex cv[8];
  for (int i = 0; i < 8; ++i) {
    const Vec4 p = m * Vec4(corner(i, lo, hi), 1.0f);
    cv[i] = {p.x, p.y, p.z, p.w};
  }
  const glm::mat3 normalMat = glm::transpose(glm::inverse(glm::mat3(model)));
  bool any = false;
  for (const Face& f : kFaces) {
    const Vec3 centre = Vec3(model * Vec4(f.n * 0.5f, 1.0f));
    if (glm::dot(normalMat * f.n, eye_ - centre) <= 0.0f) continue;   // turned away
    drawTriangle(cv[f.c[0]], cv[f.c[1]], cv[f.c[2]]);
    drawTriangle(cv[f.c[0]], cv[f.c[2]], cv[f.c[3]]);
    any = true;
  }
  boxes_ += any;
}

// Cuts a triangle at the near plane (z >= -w), which leaves at most four corners, and puts them
// on the picture with 1/w as their depth. Returns how many corners are left.
int OcclusionBuffer::toScreen(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c, Vec3 (&s)[4]) {
  const ClipVertex in[3] = {a, b, c};
  ClipVertex out[4];
  int n = 0;
  for (int i = 0; i < 3; ++i) {
    const ClipVertex& p = in[i];
    const ClipVertex& q = in[(i + 1) % 3];
    const float dp = p.z + p.w, dq = q.z + q.w;
    if (dp >= 0.0f) out[n++] = p;
    if ((dp >= 0.0f) != (dq >= 0.0f)) {
      const float t = dp / (dp - dq);
      out[n++] = {p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t, p.z + (q.z - p.z) * t, p.w + (q.w - p.w) * t};
    }
  }
  if (n < 3) return 0;
  for (int i = 0; i < n; ++i) {
    const float w = std::max(out[i].w, 1e-5f);
    s[i] = {(out[i].x / w * 0.5f + 0.5f) * float(kW), (out[i].y / w * 0.5f + 0.5f) * float(kH), 1.0f / w};
  }
  return n;
}

void OcclusionBuffer::drawTriangle(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c) {
  Vec3 s[4];
  const int n = toScreen(a, b, c, s);
  if (n < 3) return;
  drawScreenTriangle(s[0], s[1], s[2]);
  if (n == 4) drawScreenTriangle(s[0], s[2], s[3]);
}

// Pixels whose centre the triangle covers take its depth there when it is nearer.
void OcclusionBuffer::drawScreenTriangle(const Vec3& a, const Vec3& b, const Vec3& c) {
  const float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
  if (std::fabs(area) < 1e-6f) return;
  const int x0 = std::max(0, int(std::floor(std::min({a.x, b.x, c.x}))));
  const int x1 = std::min(kW - 1, int(std::ceil(std::max({a.x, b.x, c.x}))));
  const int y0 = std::max(0, int(std::floor(std::min({a.y, b.y, c.y}))));
  const int y1 = std::min(kH - 1, int(std::ceil(std::max({a.y, b.y, c.y}))));
  if (x0 > x1 || y0 > y1) return;
  const float inv = 1.0f / area;
  for (int y = y0; y <= y1; ++y) {
    const float py = float(y) + 0.5f;
    float* row = &depth_[size_t(y) * kW];
    for (int x = x0; x <= x1; ++x) {
      const float px = float(x) + 0.5f;
      const float w0 = ((b.x - px) * (c.y - py) - (b.y - py) * (c.x - px)) * inv;
      const float w1 = ((c.x - px) * (a.y - py) - (c.y - py) * (a.x - px)) * inv;
      const float w2 = 1.0f - w0 - w1;
      if (w0 < 0.0f || w1 < 0.0f || w2 < 0.0f) continue;
      const float d = w0 * a.z + w1 * b.z + w2 * c.z;
      if (d > row[x]) row[x] = d;
    }
  }
}

void OcclusionBuffer::finish() {
  // What is tested against has every gap grown by a pixel: a box edge may cover a pixel's centre
  // and not all of it, and a crack under a door must let what is behind it through. Where one
  // box meets another the nearer one's depth stands.
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      float m = depth_[size_t(y) * kW + size_t(x)];
      for (int yy = std::max(0, y - 1); yy <= std::min(kH - 1, y + 1) && m > 0.0f; ++yy)
        for (int xx = std::max(0, x - 1); xx <= std::min(kW - 1, x + 1); ++xx)
          if (depth_[size_t(yy) * kW + size_t(xx)] <= 0.0f) m = 0.0f;
      eroded_[size_t(y) * kW + size_t(x)] = m;
    }
  const int tw = kW / kTile, th = (kH + kTile - 1) / kTile;
  for (int ty = 0; ty < th; ++ty)
    for (int tx = 0; tx < tw; ++tx) {
      float m = 1e30f;
      for (int y = ty * kTile; y < std::min(kH, (ty + 1) * kTile); ++y)
        for (int x = tx * kTile; x < (tx + 1) * kTile; ++x) m = std::min(m, eroded_[size_t(y) * kW + size_t(x)]);
      tiles_[size_t(ty) * size_t(tw) + size_t(tx)] = m;
    }
}

bool OcclusionBuffer::hidden(const Mat4& model, const Vec3& lo, const Vec3& hi) const {
  if (boxes_ == 0) return false;
  const Mat4 m = viewProj_ * model;
  ClipVertex cv[8];
  bool allInFront = true;
  float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f, nearest = 0.0f;
  for (int i = 0; i < 8; ++i) {
    const Vec4 p = m * Vec4(corner(i, lo, hi), 1.0f);
    cv[i] = {p.x, p.y, p.z, p.w};
    if (p.w <= 1e-4f || p.z < -p.w) {
      allInFront = false;
      continue;
    }
    const float sx = (p.x / p.w * 0.5f + 0.5f) * float(kW), sy = (p.y / p.w * 0.5f + 0.5f) * float(kH);
    minX = std::min(minX, sx);
    maxX = std::max(maxX, sx);
    minY = std::min(minY, sy);
    maxY = std::max(maxY, sy);
    nearest = std::max(nearest, 1.0f / p.w);
  }
  // Quick answer for boxes wholly in front of the eye: the nearest corner is behind every box
  // drawn over the rect the box covers (w is linear over the box, so a corner is nearest).
  if (allInFront) {
    const int x0 = std::max(0, int(std::floor(minX)) - 1), x1 = std::min(kW - 1, int(std::floor(maxX)) + 1);
    const int y0 = std::max(0, int(std::floor(minY)) - 1), y1 = std::min(kH - 1, int(std::floor(maxY)) + 1);
    if (x0 > x1 || y0 > y1) return false;   // off the picture: the frustum test's business
    if (rectHidden(x0, y0, x1, y1, nearest * kMargin)) return true;
  }
  // Else the faces that look at the eye, cut at the near plane, pixel by pixel: a batch of a
  // storey below reaches under the eye, yet all of it that is in the picture lies under the floor.
  const Vec3 eyeLocal = Vec3(glm::inverse(model) * Vec4(eye_, 1.0f));
  int covered = 0;
  for (const Face& f : kFaces) {
    const float plane = glm::dot(f.n, f.n.x + f.n.y + f.n.z > 0 ? hi : lo);
    if (glm::dot(f.n, eyeLocal) <= plane) continue;   // turned away
    for (int t = 0; t < 2; ++t) {
      const ClipVertex& a = cv[f.c[0]];
      const ClipVertex& b = cv[f.c[t + 1]];
      const ClipVertex& c = cv[f.c[t + 2]];
      if (triangleShows(a, b, c, covered)) return false;
    }
  }
  return covered > 0;   // a box too thin to cover a pixel's centre is left drawn
}

// Cuts the triangle at the near plane and looks for a pixel where it is nearer than the boxes.
bool OcclusionBuffer::triangleShows(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c, int& covered) const {
  Vec3 s[4];
  const int n = toScreen(a, b, c, s);
  for (int k = 1; k + 1 < n; ++k) {
    const Vec3& p0 = s[0];
    const Vec3& p1 = s[k];
    const Vec3& p2 = s[k + 1];
    const float area = (p1.x - p0.x) * (p2.y - p0.y) - (p1.y - p0.y) * (p2.x - p0.x);
    if (std::fabs(area) < 1e-6f) continue;
    const int x0 = std::max(0, int(std::floor(std::min({p0.x, p1.x, p2.x}))));
    const int x1 = std::min(kW - 1, int(std::ceil(std::max({p0.x, p1.x, p2.x}))));
    const int y0 = std::max(0, int(std::floor(std::min({p0.y, p1.y, p2.y}))));
    const int y1 = std::min(kH - 1, int(std::ceil(std::max({p0.y, p1.y, p2.y}))));
    const float inv = 1.0f / area;
    for (int y = y0; y <= y1; ++y) {
      const float py = float(y) + 0.5f;
      for (int x = x0; x <= x1; ++x) {
        const float px = float(x) + 0.5f;
        const float w0 = ((p1.x - px) * (p2.y - py) - (p1.y - py) * (p2.x - px)) * inv;
        const float w1 = ((p2.x - px) * (p0.y - py) - (p2.y - py) * (p0.x - px)) * inv;
        const float w2 = 1.0f - w0 - w1;
        if (w0 < 0.0f || w1 < 0.0f || w2 < 0.0f) continue;
        ++covered;
        const float d = w0 * p0.z + w1 * p1.z + w2 * p2.z;
        if (eroded_[size_t(y) * kW + size_t(x)] <= d * kMargin) return true;
      }
    }
  }
  return false;
}

bool OcclusionBuffer::rectHidden(int x0, int y0, int x1, int y1, float needed) const {
  const int tw = kW / kTile;
  for (int ty = y0 / kTile; ty <= y1 / kTile; ++ty)
    for (int tx = x0 / kTile; tx <= x1 / kTile; ++tx) {
      if (tiles_[size_t(ty) * size_t(tw) + size_t(tx)] > needed) continue;
      for (int y = std::max(y0, ty * kTile); y <= std::min(y1, ty * kTile + kTile - 1); ++y)
        for (int x = std::max(x0, tx * kTile); x <= std::min(x1, tx * kTile + kTile - 1); ++x)
          if (eroded_[size_t(y) * kW + size_t(x)] <= needed) return false;
    }
  return true;
}

}  // namespace bz
