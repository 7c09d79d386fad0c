#include <algorithm>
#include <cmath>
#include <string>

#include "platform/anim/anim_system.h"
#include "platform/anim/particle_system.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/gl.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_settings.h"
#include "platform/render/render_system.h"
#include "platform/render/renderer.h"

// The 3D pass of a frame: what the camera sees, in draw lists and one instance upload, then
// the depth prepass, lit opaque objects, particles and transparent objects.
namespace bz {

namespace {

struct Plane { Vec3 n; float d; };
struct Frustum {
  Plane p[6];
  void fromMatrix(const Mat4& m) {
    // Rows of the clip matrix (glm is column-major: m[col][row]).
    auto row = [&](int r) { return Vec4(m[0][r], m[1][r], m[2][r], m[3][r]); };
    Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    Vec4 planes[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    for (int i = 0; i < 6; ++i) {
      float len = glm::length(Vec3(planes[i]));
      p[i] = {Vec3(planes[i]) / len, planes[i].w / len};
    }
  }
  bool visible(const Vec3& c, float r) const {
    for (const auto& pl : p)
      if (glm::dot(pl.n, c) + pl.d < -r) return false;
    return true;
  }
};

Vec3 toVec3(const Color& c) { return {c.r, c.g, c.b}; }

// Boxes with a face of at least 0.8 m² and 0.3 m across hide what is behind them (walls, floors,
// ceiling strips, doors, wardrobes), smaller ones are not worth drawing into the picture.
bool bigEnoughToHide(const Vec3& size) {
  const float a = std::max({size.x, size.y, size.z});
  const float b = size.x + size.y + size.z - a - std::min({size.x, size.y, size.z});
  return b >= 0.3f && a * b >= 0.8f;
}

// Objects that can share one instanced draw: same mesh, texture, surface and facing.
bool sameBatch(const Renderer::DrawItem& a, const Renderer::DrawItem& b) {
  return a.mesh == b.mesh && a.tex == b.tex && a.mat == b.mat && a.mirrored == b.mirrored &&
         (a.mat || a.mr->tiling == b.mr->tiling);
}
bool batchLess(const Renderer::DrawItem& a, const Renderer::DrawItem& b) {
  if (a.mesh != b.mesh) return a.mesh < b.mesh;
  if (a.tex != b.tex) return a.tex < b.tex;
  if (a.mat != b.mat) return a.mat < b.mat;
  if (a.mirrored != b.mirrored) return a.mirrored < b.mirrored;
  return a.sortKey < b.sortKey;
}

}  // namespace

// Lights come first: each object's light list and the shadow casters depend on them.
void Renderer::drawScene(const Camera* cam) {
  auto* render = World::get().system<RenderSystem>();
  if (!render) return;
  const Transform* ct = cam->transform();
  FrameView v;
  v.renderers = &render->meshRenderers();
  v.lights = &render->lights();
  v.cam = cam;
  v.camPos = ct->position();
  v.camForward = ct->forward();
  v.camRight = ct->right();
  v.camUp = ct->up();
  v.viewProj = cam->projectionMatrix(float(width_) / float(height_)) * cam->viewMatrix();
  gatherLights(*v.lights, *v.renderers, v.camPos);
  v.shadows = computeShadowMatrix(v.camPos, v.camForward);
  collect(v);
  mark(stats_.steps.collect);
  updateShadowMap(v.shadows);
  mark(stats_.steps.shadow);
  drawPasses(v);
}

// The frame's draw lists, culled against the view (and the shadowed light's view for the
// casters) and sorted, then every instance of the frame uploaded at once.
void Renderer::collect(FrameView& v) {
  Frustum fr;
  fr.fromMatrix(v.viewProj);
  Frustum shadowFr;
  if (v.shadows) shadowFr.fromMatrix(lightViewProj_);

  opaque_.clear();
  transparent_.clear();
  casters_.clear();
  stats_.culled = 0;
  stats_.batches = 0;
  // The big opaque boxes in view make the occlusion picture (batched ones too: they stand where
  // they were drawn from).
  occlusion_.begin(v.viewProj, v.camPos);
  if (occlusionCulling_) {
    for (const MeshRenderer* mr : v.renderers->walk()) {
      if (!mr->isActiveAndEnabled() || (mr->mesh != "box" && mr->mesh != "cube")) continue;
      if (mr->transparent()) continue;
      const Mat4& model = mr->transform()->localToWorldMatrix();
      const Vec3 size{glm::length(Vec3(model[0])), glm::length(Vec3(model[1])), glm::length(Vec3(model[2]))};
      if (!bigEnoughToHide(size)) continue;
      if (!fr.visible(Vec3(model[3]), glm::length(size) * 0.5f)) continue;
      occlusion_.addBox(model);
    }
  }
  occlusion_.finish();
  stats_.occluders = occlusion_.boxes();
  stats_.occluded = 0;
  // Pixels per metre at unit distance, to size objects on screen.
  const float pxPerUnit = float(sceneH_) * 0.5f / std::tan(glm::radians(v.cam->viewFieldOfView()) * 0.5f);
  batches_.update(meshes_, *v.renderers, v.lights);
  for (const MeshRenderer* mr : v.renderers->walk()) {
    if (!mr->isActiveAndEnabled() || (mr->batchState.group >= 0 && mr->batchState.group < int(batches_.groups().size()))) continue;
    const GpuMesh* mesh = meshes_.get(mr->mesh);
    if (!mesh) continue;
    const Mat4& model = mr->transform()->localToWorldMatrix();
    Vec3 c = Vec3(model * Vec4(mesh->center(), 1.0f));
    float sc = std::max({glm::length(Vec3(model[0])), glm::length(Vec3(model[1])), glm::length(Vec3(model[2]))});
    float radius = mesh->radius() * sc;
    float dist = glm::dot(c - v.camPos, v.camForward);
    // Round shapes far away are drawn coarser: their triangles cost the rasterizer, not pixels.
    float onScreen = radius * pxPerUnit / std::max(glm::length(c - v.camPos), 0.01f);
    // Vertices cost more than pixels here: llvmpipe shades them on the calling thread.
    if (onScreen < 0.75f) { ++stats_.culled; continue; }   // smaller than a pixel: not worth a draw
    int detail = onScreen > 120.0f ? 0 : onScreen > 30.0f ? 1 : 2;
    if (detail) mesh = meshes_.get(mr->mesh, detail);
    const Material* m = mr->drawnMaterial();
    const std::string& texSpec = m ? m->texture : mr->texture;
    uint32_t tex = texSpec.empty() ? textures_.white() : textures_.get(texSpec);
    if (!tex) tex = textures_.white();
    uint32_t lightList = pickLights(c, radius, c - Vec3(radius), c + Vec3(radius));
    bool mirrored = glm::determinant(glm::mat3(model)) < 0.0f;
    DrawItem item{mr, mesh, model, tex, dist, lightList, m, mirrored, false};
    bool transparent = mr->transparent();
    if (v.shadows && mr->castShadows && !transparent && shadowFr.visible(c, radius)) casters_.push_back(item);
    if (!fr.visible(c, radius)) { ++stats_.culled; continue; }
    if (occlusionCulling_ && occlusion_.hidden(model, mesh->boundsMin, mesh->boundsMax)) { ++stats_.occluded; continue; }
    (transparent ? transparent_ : opaque_).push_back(item);
  }
  for (const StaticBatches::Group& g : batches_.groups()) {
    const Material* m = g.first->drawnMaterial();
    uint32_t tex = m->texture.empty() ? textures_.white() : textures_.get(m->texture);
    if (!tex) tex = textures_.white();
    DrawItem item{g.first, &g.mesh, Mat4(1.0f), tex, glm::dot(g.centre - v.camPos, v.camForward), pickLights(g.centre, g.radius, g.mesh.boundsMin, g.mesh.boundsMax), m, false, true};
    if (v.shadows && g.first->castShadows && shadowFr.visible(g.centre, g.radius)) casters_.push_back(item);
    if (!fr.visible(g.centre, g.radius)) continue;
    if (occlusionCulling_ && occlusion_.hidden(Mat4(1.0f), g.mesh.boundsMin, g.mesh.boundsMax)) { ++stats_.occluded; continue; }
    opaque_.push_back(item);
  }
  if (batching_) std::sort(opaque_.begin(), opaque_.end(), batchLess);
  else std::sort(opaque_.begin(), opaque_.end(), [](const DrawItem& a, const DrawItem& b) { return a.sortKey < b.sortKey; });
  std::sort(transparent_.begin(), transparent_.end(), [](const DrawItem& a, const DrawItem& b) { return a.sortKey > b.sortKey; });
  // Still casters first (they make the still shadow layer), each part by mesh for instancing.
  auto moving = [](const DrawItem& d) { return !d.merged && d.mr->batchState.stillFrames < kStillFrames; };
  std::sort(casters_.begin(), casters_.end(), [&](const DrawItem& a, const DrawItem& b) {
    const bool ma = moving(a), mb = moving(b);
    return ma != mb ? mb : a.mesh < b.mesh;
  });
  stillCasters_ = size_t(std::find_if(casters_.begin(), casters_.end(), moving) - casters_.begin());

  // One upload of every instance of the frame: casters, opaque, transparent.
  instances_.clear();
  appendInstances(casters_);
  v.opaqueFirst = instances_.size();
  appendInstances(opaque_);
  v.transparentFirst = instances_.size();
  appendInstances(transparent_);
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instances_.size() * sizeof(Instance)), instances_.data(), GL_STREAM_DRAW);
}

void Renderer::drawPasses(const FrameView& v) {
  const RenderSettings& rs = RenderSettings::get();
  const Mat4& viewProj = v.viewProj;
  const size_t opaqueFirst = v.opaqueFirst, transparentFirst = v.transparentFirst;
  glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
  glViewport(0, 0, sceneW_, sceneH_);
  Color bg = rs.fog ? rs.fogColor : v.cam->backgroundColor;
  glClearColor(bg.r, bg.g, bg.b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glDisable(GL_BLEND);

  // The mirrored view turns outward faces clockwise on screen.
  auto runs = [&](const std::vector<DrawItem>& list, size_t first, bool batch, auto&& draw) {
    for (size_t b = 0; b < list.size();) {
      size_t e = b + 1;
      if (batch)
        while (e < list.size() && sameBatch(list[e], list[b])) ++e;
      glFrontFace(list[b].mirrored ? GL_CCW : GL_CW);
      if (batch) bindInstances(*list[b].mesh, first + b);
      else bindSingle(*list[b].mesh, first + b);
      draw(b, e);
      ++stats_.batches;
      stats_.triangles += int64_t(list[b].mesh->indexCount / 3) * int64_t(e - b);
      b = e;
    }
  };

  // Depth first, so the costly lighting runs once per visible pixel however much overlaps.
  glDepthFunc(GL_LESS);
  if (depthPrepass_) {
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glUseProgram(depthProgram_);
    glUniformMatrix4fv(u_.dLightViewProj, 1, GL_FALSE, &viewProj[0][0]);
    runs(opaque_, opaqueFirst, batching_, [&](size_t b, size_t e) {
      glDrawElementsInstanced(GL_TRIANGLES, opaque_[b].mesh->indexCount, GL_UNSIGNED_INT, nullptr, GLsizei(e - b));
    });
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  }
  auto& u = u_;
  glUseProgram(litProgram_);
  glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, &viewProj[0][0]);
  glUniform3f(u.camPos, v.camPos.x, v.camPos.y, v.camPos.z);
  Vec3 amb = toVec3(rs.ambientLight);
  glUniform3f(u.ambient, amb.x, amb.y, amb.z);
  glUniform3f(u.fogColor, std::pow(rs.fogColor.r, 2.2f), std::pow(rs.fogColor.g, 2.2f), std::pow(rs.fogColor.b, 2.2f));
  glUniform1f(u.fogDensity, rs.fog ? rs.fogDensity : 0.0f);
  glUniform1f(u.exposure, rs.exposure);
  glUniform1i(u.tex, 0);
  glUniform1i(u.seeThrough, 0);
  uploadLights(v.shadows);

  uint32_t boundTex = 0;
  // Surface values go up only when they change: each upload costs the rasterizer a copy of
  // every uniform for the draws after it.
  struct SurfaceValues {
    int metric = -1, unlit = -1;
    Vec2 tiling{-1e9f};
    float bump = -1, specular = -1;
  } sv;
  auto surface = [&](const DrawItem& d) {
    const Material* m = d.mat;
    Vec2 tiling = m ? m->tiling : d.mr->tiling;
    const std::string& meshName = d.mr->mesh;
    int metric = !d.merged && (meshName == "box" || meshName == "cube" || meshName == "plane" || meshName == "quad");
    float bump = d.tex == textures_.white() ? 0.0f : (m ? m->bump : 1.0f) * 0.004f;
    float specular = m ? m->smoothness : 0.2f;
    int unlit = m && m->unlit ? 1 : 0;
    if (metric != sv.metric) glUniform1i(u.metricUV, sv.metric = metric);
    if (tiling != sv.tiling) { sv.tiling = tiling; glUniform2f(u.tiling, tiling.x, tiling.y); }
    if (bump != sv.bump) glUniform1f(u.bump, sv.bump = bump);
    if (specular != sv.specular) glUniform1f(u.specular, sv.specular = specular);
    if (unlit != sv.unlit) glUniform1i(u.unlit, sv.unlit = unlit);
    if (d.tex != boundTex) { glBindTexture(GL_TEXTURE_2D, d.tex); boundTex = d.tex; }
  };
  if (depthPrepass_) {
    glDepthFunc(GL_EQUAL);
    glDepthMask(GL_FALSE);
  }
  // The rasterizer starts on pixels only at a flush: handing it the nearest objects early lets
  // its threads shade them while this thread is still sending the rest.
  int sinceFlush = 0;
  if (profiling_) glBeginQuery(GL_SAMPLES_PASSED, fragmentQuery_);
  runs(opaque_, opaqueFirst, batching_, [&](size_t b, size_t e) {
    surface(opaque_[b]);
    glDrawElementsInstanced(GL_TRIANGLES, opaque_[b].mesh->indexCount, GL_UNSIGNED_INT, nullptr, GLsizei(e - b));
    if (++sinceFlush == kDrawsPerFlush) {
      glFlush();
      sinceFlush = 0;
    }
  });
  if (profiling_) {
    glEndQuery(GL_SAMPLES_PASSED);
    GLuint64 samples = 0;
    glGetQueryObjectui64v(fragmentQuery_, GL_QUERY_RESULT, &samples);
    stats_.shadedFragments = int64_t(samples);
  }
  mark(stats_.steps.opaque);
  drawParticles(viewProj, v.camRight, v.camUp);
  glUseProgram(litProgram_);
  boundTex = 0;
  if (!transparent_.empty()) {
    glUniform1i(u.seeThrough, 1);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    runs(transparent_, transparentFirst, false, [&](size_t b, size_t) {
      surface(transparent_[b]);
      glDrawElementsInstanced(GL_TRIANGLES, transparent_[b].mesh->indexCount, GL_UNSIGNED_INT, nullptr, 1);
    });
    glDisable(GL_BLEND);
    glUniform1i(u.seeThrough, 0);
  }
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LESS);
  glFrontFace(GL_CCW);
  glBindVertexArray(0);
  stats_.drawn = int(opaque_.size() + transparent_.size());
  mark(stats_.steps.transparent);
}

void Renderer::appendInstances(const std::vector<DrawItem>& list) {
  for (const DrawItem& d : list) {
    Instance in;
    std::copy_n(&d.model[0][0], 16, in.model);
    const Color col = d.mr->drawnColor();
    const Color em = d.mr->drawnEmission();
    in.color[0] = col.r; in.color[1] = col.g; in.color[2] = col.b; in.color[3] = col.a;
    // Linear glow, so pixels need no conversion.
    in.emission[0] = std::pow(em.r, 2.2f); in.emission[1] = std::pow(em.g, 2.2f); in.emission[2] = std::pow(em.b, 2.2f);
    in.emission[3] = d.mr->receiveShadows ? 1.0f : 0.0f;
    in.lightList = float(d.lightList);
    glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(d.model)));
    for (int c = 0; c < 3; ++c)
      for (int r = 0; r < 3; ++r) in.normal[c * 3 + r] = nm[c][r];
    instances_.push_back(in);
  }
}

void Renderer::bindInstances(const GpuMesh& mesh, size_t first) {
  glBindVertexArray(mesh.vao);
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  const GLsizei stride = sizeof(Instance);
  const size_t base = first * sizeof(Instance);
  for (int c = 0; c < 4; ++c) {
    glEnableVertexAttribArray(GLuint(3 + c));
    glVertexAttribPointer(GLuint(3 + c), 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offsetof(Instance, model) + size_t(c) * 16));
    glVertexAttribDivisor(GLuint(3 + c), 1);
  }
  glEnableVertexAttribArray(7);
  glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offsetof(Instance, color)));
  glVertexAttribDivisor(7, 1);
  glEnableVertexAttribArray(8);
  glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offsetof(Instance, emission)));
  glVertexAttribDivisor(8, 1);
  glEnableVertexAttribArray(9);
  glVertexAttribPointer(9, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offsetof(Instance, lightList)));
  glVertexAttribDivisor(9, 1);
  for (int c = 0; c < 3; ++c) {
    glEnableVertexAttribArray(GLuint(10 + c));
    glVertexAttribPointer(GLuint(10 + c), 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offsetof(Instance, normal) + size_t(c) * 12));
    glVertexAttribDivisor(GLuint(10 + c), 1);
  }
}

// One object drawn alone: its instance values go in as constant attributes, which is as cheap
// as uniforms, where re-pointing instance arrays for every draw is not.
void Renderer::bindSingle(const GpuMesh& mesh, size_t index) {
  glBindVertexArray(mesh.vao);
  for (GLuint a = 3; a <= 12; ++a) glDisableVertexAttribArray(a);
  const Instance& in = instances_[index];
  for (GLuint c = 0; c < 4; ++c) glVertexAttrib4fv(3 + c, &in.model[c * 4]);
  glVertexAttrib4fv(7, in.color);
  glVertexAttrib4fv(8, in.emission);
  glVertexAttrib1f(9, in.lightList);
  for (GLuint c = 0; c < 3; ++c) glVertexAttrib3fv(10 + c, &in.normal[c * 3]);
}

void Renderer::drawParticles(const Mat4& viewProj, const Vec3& right, const Vec3& up) {
  particleVerts_.clear();
  if (auto* anim = World::get().system<AnimSystem>()) {
    for (const ParticleSystem* ps : anim->particleSystems().walk()) {
      if (!ps->enabled() || !ps->gameObject()->activeInHierarchy()) continue;
      for (const auto& p : ps->particles()) {
        if (p.color.a <= 0.0f || p.size <= 0.0f) continue;
        Vec3 rx = right * (p.size * 0.5f), uy = up * (p.size * 0.5f);
        Vec3 q[4] = {p.position - rx - uy, p.position + rx - uy, p.position + rx + uy, p.position - rx + uy};
        const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int k : {0, 1, 2, 0, 2, 3})
          particleVerts_.push_back({q[k].x, q[k].y, q[k].z, uv[k][0], uv[k][1], p.color.r, p.color.g, p.color.b, p.color.a});
      }
    }
  }
  stats_.particles = int(particleVerts_.size() / 6);
  if (particleVerts_.empty()) return;
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_CULL_FACE);
  glUseProgram(particleProgram_);
  glUniformMatrix4fv(glGetUniformLocation(particleProgram_, "uViewProj"), 1, GL_FALSE, &viewProj[0][0]);
  glUniform1i(glGetUniformLocation(particleProgram_, "uTex"), 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, textures_.get("circle"));
  glBindVertexArray(particleVao_);
  glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(particleVerts_.size() * sizeof(ParticleVertex)), particleVerts_.data(), GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, GLsizei(particleVerts_.size()));
  glDisable(GL_BLEND);
  glEnable(GL_CULL_FACE);
  glDepthMask(GL_TRUE);
}

}  // namespace bz
