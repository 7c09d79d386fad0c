#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/render/gl.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_settings.h"
#include "platform/render/renderer.h"

// The frame's lights: which ones are uploaded, which of them shade each object, the one that
// casts shadows, its view and its shadow map.
namespace bz {

void Renderer::gatherLights(LiveList<Light>& lights, LiveList<MeshRenderer>& renderers, const Vec3& camPos) {
  lights_.clear();
  // The walls and floors that stop lamp light change only when still things change.
  if (reachSurfaces_ != batches_.generation()) {
    reach_.gatherSurfaces(renderers);
    reachSurfaces_ = batches_.generation();
  }
  for (const Light* l : lights.walk()) {
    if (!l->isActiveAndEnabled() || l->intensity <= 0.0f) continue;
    const Vec3 pos = l->transform()->position();
    float score;
    Vec3 lo(-1e9f), hi(1e9f);
    if (l->type == LightType::Directional) {
      score = 1e6f * l->intensity;
    } else {
      Light::ReachState& rs = l->reachState;
      const uint64_t version = l->transform()->version();
      if (rs.version != version || rs.range != l->range || rs.surfaces != reachSurfaces_) {
        const LightReach::Box b = reach_.reach(pos, l->range);
        rs = {version, reachSurfaces_, l->range, b.lo, b.hi};
      }
      lo = rs.lo;
      hi = rs.hi;
      // Height apart counts three times: a lamp on another storey seldom lights what is seen,
      // however near it hangs, and would take the place of one across the room.
      Vec3 off = pos - camPos;
      off.y *= 3.0f;
      float d = glm::length(off);
      float r = std::max(l->range, 0.01f);
      score = l->intensity * r * r / (r * r + d * d);
      // The lamps of the room the camera is in come before those of the rooms beyond.
      const bool here = glm::all(glm::greaterThanEqual(camPos, lo)) && glm::all(glm::lessThanEqual(camPos, hi));
      if (!here) score *= 0.35f;
    }
    lights_.push_back({l, score, pos, l->range, l->type == LightType::Directional, lo, hi});
  }
  size_t n = std::min<size_t>(lights_.size(), kMaxLights);
  std::partial_sort(lights_.begin(), lights_.begin() + long(n), lights_.end(),
                    [](const LightPick& a, const LightPick& b) { return a.score > b.score; });
  lights_.resize(n);
  shadowLight_ = nullptr;
  for (const auto& p : lights_)
    if (p.light->shadows && p.light->type != LightType::Point) { shadowLight_ = p.light; break; }
  stats_.lights = int(n);
}

bool Renderer::computeShadowMatrix(const Vec3& camPos, const Vec3& camForward) {
  if (!shadowLight_) return false;
  const Light* l = shadowLight_;
  Vec3 dir = glm::normalize(l->transform()->forward());
  Vec3 up = std::abs(dir.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
  Mat4 view, proj;
  if (l->type == LightType::Spot) {
    Vec3 pos = l->transform()->position();
    view = glm::lookAt(pos, pos + dir, up);
    proj = glm::perspective(glm::radians(std::min(l->spotAngle + 10.0f, 170.0f)), 1.0f, 0.05f, std::max(l->range, 0.1f));
  } else {
    float s = RenderSettings::get().shadowDistance;
    // The box moves in steps of an eighth of its width, so the map stays still (and is reused)
    // while the player walks about; it still reaches past the camera on every side.
    const float step = std::max(1.0f, s * 0.25f);
    Vec3 centre = glm::floor((camPos + camForward * (s * 0.5f)) / step + 0.5f) * step;
    view = glm::lookAt(centre - dir * (s * 2.0f), centre, up);
    proj = glm::ortho(-s, s, -s, s, 0.1f, s * 4.0f);
  }
  lightViewProj_ = proj * view;
  const Mat4 bias = glm::translate(Mat4(1.0f), Vec3(0.5f)) * glm::scale(Mat4(1.0f), Vec3(0.5f));
  shadowMatrix_ = bias * lightViewProj_;
  return true;
}

uint32_t Renderer::pickLights(const Vec3& c, float radius, const Vec3& lo, const Vec3& hi) const {
  // The strongest lights that reach the object, by what they give its nearest point and how
  // much of it lies in the box they reach.
  int picked[kMaxObjectLights];
  float pickedScore[kMaxObjectLights];
  int count = 0;
  for (size_t li = 0; li < lights_.size(); ++li) {
    const LightPick& lp = lights_[li];
    float score;
    if (lp.directional) {
      score = 1e9f;
    } else {
      float gap = std::max(glm::length(lp.pos - c) - radius, 0.0f);
      if (gap >= lp.range) continue;
      // Walls and floors keep the light from what lies outside its box.
      const Vec3 overlap = glm::max(glm::min(hi, lp.hi) - glm::max(lo, lp.lo), Vec3(0.0f)) / glm::max(hi - lo, Vec3(0.01f));
      const float inside = std::min(overlap.x, 1.0f) * std::min(overlap.y, 1.0f) * std::min(overlap.z, 1.0f);
      if (inside <= 0.0f) continue;
      float x = gap / std::max(lp.range, 0.01f);
      score = lp.light->intensity * (1.0f - x * x) / (1.0f + 8.0f * x * x) * inside;
    }
    int at = count < kMaxObjectLights ? count++ : kMaxObjectLights;
    if (at == kMaxObjectLights) {
      if (score <= pickedScore[kMaxObjectLights - 1]) continue;
      at = kMaxObjectLights - 1;
    }
    while (at > 0 && pickedScore[at - 1] < score) {
      picked[at] = picked[at - 1];
      pickedScore[at] = pickedScore[at - 1];
      --at;
    }
    picked[at] = int(li);
    pickedScore[at] = score;
  }
  uint32_t lightList = uint32_t(count);
  for (int k = 0; k < count; ++k) lightList |= uint32_t(picked[k]) << (3 + 3 * k);
  return lightList;
}

// The shadow map is kept in two layers: the still casters (the house) drawn once into a map of
// their own, redrawn only when the light, its view or one of them changes; and the moving ones
// (enemies, doors on their way, things carried) drawn each time they move over a copy of it.
// With nothing moving the still map is read as it is.
void Renderer::updateShadowMap(bool shadows) {
  if (!shadows) {
    stats_.shadowCasters = 0;
    return;
  }
  auto hash = [](uint64_t& sig, const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) sig = (sig ^ b[i]) * 1099511628211ull;
  };
  uint64_t stillSig = 1469598103934665603ull;
  const uint64_t generation = batches_.generation();
  hash(stillSig, &lightViewProj_[0][0], sizeof(Mat4));
  hash(stillSig, &shadowLight_, sizeof(shadowLight_));
  hash(stillSig, &generation, sizeof(generation));
  auto casterSig = [&](uint64_t& sig, size_t b, size_t e) {
    for (size_t i = b; i < e; ++i) {
      const DrawItem& d = casters_[i];
      const uint64_t v = d.mr->transform()->version();
      hash(sig, &d.mr, sizeof(d.mr));
      hash(sig, &d.mesh, sizeof(d.mesh));
      hash(sig, &v, sizeof(v));
    }
  };
  casterSig(stillSig, 0, stillCasters_);
  uint64_t movingSig = stillSig;
  casterSig(movingSig, stillCasters_, casters_.size());
  const bool moving = stillCasters_ < casters_.size();
  bool drew = false;
  if (!stillValid_ || stillSig != stillSignature_) {
    renderShadowMap(stillShadowFbo_, 0, stillCasters_, true);
    stillSignature_ = stillSig;
    stillValid_ = true;
    movingValid_ = false;
    drew = true;
    ++stats_.stillShadowRenders;
  }
  if (moving && (!movingValid_ || movingSig != movingSignature_)) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, stillShadowFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, shadowFbo_);
    glBlitFramebuffer(0, 0, shadowSize_, shadowSize_, 0, 0, shadowSize_, shadowSize_, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    renderShadowMap(shadowFbo_, stillCasters_, casters_.size(), false);
    movingSignature_ = movingSig;
    movingValid_ = true;
    drew = true;
  }
  sampledShadowTex_ = moving ? shadowTex_ : stillShadowTex_;
  if (drew) ++stats_.shadowRenders;
  stats_.shadowCasters = int(casters_.size());
}

void Renderer::renderShadowMap(uint32_t fbo, size_t first, size_t end, bool clear) {
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glViewport(0, 0, shadowSize_, shadowSize_);
  glEnable(GL_DEPTH_TEST);   // depth is only written with the test on
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  if (clear) glClear(GL_DEPTH_BUFFER_BIT);
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 3.0f);
  glUseProgram(depthProgram_);
  glUniformMatrix4fv(u_.dLightViewProj, 1, GL_FALSE, &lightViewProj_[0][0]);
  for (size_t b = first; b < end;) {
    size_t e = b + 1;
    while (e < end && casters_[e].mesh == casters_[b].mesh) ++e;
    bindInstances(*casters_[b].mesh, b);
    glDrawElementsInstanced(GL_TRIANGLES, casters_[b].mesh->indexCount, GL_UNSIGNED_INT, nullptr, GLsizei(e - b));
    ++stats_.batches;
    stats_.triangles += int64_t(casters_[b].mesh->indexCount / 3) * int64_t(e - b);
    b = e;
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
}

// The lit program's light values: every light of the frame once (each object's list says
// which of them shade it), and the shadowed one with its map. The program is in use.
void Renderer::uploadLights(bool shadows) {
  auto& u = u_;
  glUniformMatrix4fv(u.shadowMat, 1, GL_FALSE, &shadowMatrix_[0][0]);
  glUniform1f(u.shadowNormalBias, shadowLight_ && shadowLight_->type == LightType::Directional ? 0.04f : 0.015f);
  glUniform1i(u.shadowMap, 1);
  Vec4 lpos[kMaxLights], lcol[kMaxLights], ldir[kMaxLights], lpar[kMaxLights], llo[kMaxLights], lhi[kMaxLights];
  int count = 0;
  for (const auto& p : lights_) {
    llo[count] = Vec4(p.lo, 0.0f);
    lhi[count] = Vec4(p.hi, 0.0f);
    const Light* l = p.light;
    Vec3 pos = l->transform()->position();
    Vec3 dir = glm::normalize(l->transform()->forward());
    float half = glm::radians(std::clamp(l->spotAngle, 1.0f, 179.0f) * 0.5f);
    lpos[count] = Vec4(pos, float(int(l->type)));
    lcol[count] = Vec4(l->color.r * l->intensity, l->color.g * l->intensity, l->color.b * l->intensity, std::max(l->range, 0.01f));
    ldir[count] = Vec4(dir, std::cos(half));
    lpar[count] = Vec4(std::cos(half * 0.7f), l == shadowLight_ ? 1.0f : 0.0f, 0, 0);
    ++count;
  }
  int shadowIndex = -1;
  for (int i = 0; i < count; ++i)
    if (lpar[i].y > 0.5f) shadowIndex = i;
  glUniform1i(u.shadowLight, shadows ? shadowIndex : -1);
  if (count) {
    glUniform4fv(u.lightPos, count, &lpos[0].x);
    glUniform4fv(u.lightColor, count, &lcol[0].x);
    glUniform4fv(u.lightDir, count, &ldir[0].x);
    glUniform4fv(u.lightParam, count, &lpar[0].x);
    glUniform4fv(u.lightLo, count, &llo[0].x);
    glUniform4fv(u.lightHi, count, &lhi[0].x);
  }
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, sampledShadowTex_);
  glActiveTexture(GL_TEXTURE0);
}

}  // namespace bz
