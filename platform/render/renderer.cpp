#include "platform/render/renderer.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include <stb_image_write.h>

#include "platform/anim/particle_system.h"
#include "platform/app/app.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/core/log.h"
#include "platform/render/camera.h"
#include "platform/render/gl.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_settings.h"
#include "platform/render/shader.h"
#include "platform/render/ui_renderer.h"

namespace bz {

namespace {

Renderer* gActive = nullptr;

const char* kLitVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec4 iEmission;   // rgb glow, a: receives shadows
layout(location = 9) in float iLightList;   // count, then up to four light indices, 3 bits each
layout(location = 10) in vec3 iNormal0;   // normal matrix columns, worked out once per object
layout(location = 11) in vec3 iNormal1;
layout(location = 12) in vec3 iNormal2;
uniform mat4 uViewProj;
uniform mat4 uShadowMat;
uniform vec2 uTiling;
uniform int uMetricUV;
uniform float uShadowNormalBias;
invariant gl_Position;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUV;
out vec4 vShadow;
flat out vec4 vColor;
flat out vec4 vEmission;
flat out int vLightList;
void main() {
  mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
  mat3 m3 = mat3(model);
  vec4 w = model * vec4(aPos, 1.0);
  vWorld = w.xyz;
  vNormal = mat3(iNormal0, iNormal1, iNormal2) * aNormal;
  if (uMetricUV == 1) {
    // Architecture pieces keep one texture per metre whatever their scale.
    vec3 p = aPos * vec3(length(m3[0]), length(m3[1]), length(m3[2]));
    vec3 n = abs(aNormal);
    vec2 uv = n.x > 0.5 ? vec2(p.z, p.y) : (n.y > 0.5 ? vec2(p.x, p.z) : vec2(p.x, p.y));
    vUV = uv * uTiling;
  } else {
    vUV = aUV * uTiling;
  }
  vShadow = uShadowMat * vec4(w.xyz + normalize(vNormal) * uShadowNormalBias, 1.0);
  vColor = iColor;
  vEmission = iEmission;
  vLightList = int(iLightList + 0.5);
  gl_Position = uViewProj * w;
}
)";

const char* kLitFs = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUV;
in vec4 vShadow;
flat in vec4 vColor;
flat in vec4 vEmission;   // rgb linear glow, a: receives shadows
flat in int vLightList;
out vec4 fragColor;
uniform sampler2D uTex;
uniform sampler2DShadow uShadowMap;
uniform float uBump;
uniform float uSpecular;
uniform int uUnlit;
uniform vec3 uCamPos;
uniform vec3 uAmbient;
uniform vec3 uFogColor;   // linear
uniform float uFogDensity;
uniform float uExposure;
uniform vec4 uLightPos[8];
uniform vec4 uLightColor[8];
uniform vec4 uLightDir[8];
uniform vec4 uLightParam[8];
uniform vec2 uShadowTexel;
uniform int uShadowLight;   // index of the shadowed light, -1 for none

float shadowAt(vec4 sc) {
  vec3 p = sc.xyz / sc.w;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  float s = texture(uShadowMap, vec3(p.xy + vec2(-0.7, -0.7) * uShadowTexel, p.z));
  s += texture(uShadowMap, vec3(p.xy + vec2(0.7, -0.7) * uShadowTexel, p.z));
  s += texture(uShadowMap, vec3(p.xy + vec2(-0.7, 0.7) * uShadowTexel, p.z));
  s += texture(uShadowMap, vec3(p.xy + vec2(0.7, 0.7) * uShadowTexel, p.z));
  return s * 0.25;
}

// Relief from the height kept in the texture's alpha, without tangents.
vec3 bumpNormal(vec3 n, float h) {
  vec3 dpdx = dFdx(vWorld);
  vec3 dpdy = dFdy(vWorld);
  float dhdx = dFdx(h) * uBump;
  float dhdy = dFdy(h) * uBump;
  vec3 r1 = cross(dpdy, n);
  vec3 r2 = cross(n, dpdx);
  float det = dot(dpdx, r1);
  vec3 grad = sign(det) * (dhdx * r1 + dhdy * r2);
  vec3 b = abs(det) * n - grad;
  return dot(b, b) > 1e-20 ? normalize(b) : n;
}

vec3 aces(vec3 x) {
  return clamp((x * (2.51 * x + 0.03)) / (x * (2.43 * x + 0.59) + 0.14), 0.0, 1.0);
}

void main() {
  vec4 tex = texture(uTex, vUV);
  vec3 albedo = pow(tex.rgb * vColor.rgb, vec3(2.2));
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  if (uBump > 0.0) n = bumpNormal(n, tex.a);
  vec3 v = normalize(uCamPos - vWorld);
  vec3 c;
  if (uUnlit == 1) {
    c = albedo;
  } else {
    c = uAmbient * albedo;
    float shininess = mix(6.0, 80.0, uSpecular);
    // One light casts shadows: its map is read once, not once per light (the rasterizer runs
    // every light's body for every pixel whatever the branches say).
    float shadow = 1.0;
    if (uShadowLight >= 0 && vEmission.a > 0.5) shadow = shadowAt(vShadow);
    // Only the object's own lights: a loop ends for the whole object, where a skipped light
    // would still be paid for.
    int lightCount = vLightList & 7;
    for (int k = 0; k < 4; ++k) {
      if (k >= lightCount) break;
      int i = (vLightList >> (3 + 3 * k)) & 7;
      vec3 l;
      float att = 1.0;
      int type = int(uLightPos[i].w + 0.5);
      if (type == 1) {
        l = -uLightDir[i].xyz;
      } else {
        vec3 d = uLightPos[i].xyz - vWorld;
        float dist = length(d);
        l = d / max(dist, 1e-4);
        float x = dist / uLightColor[i].w;
        float f = clamp(1.0 - x * x, 0.0, 1.0);
        att = f * f / (1.0 + 8.0 * x * x);
        if (type == 0) att *= smoothstep(uLightDir[i].w, uLightParam[i].x, dot(-l, uLightDir[i].xyz));
      }
      float ndl = max(dot(n, l), 0.0);
      if (ndl <= 0.0 || att <= 0.0) continue;
      float sh = i == uShadowLight ? shadow : 1.0;
      vec3 h = normalize(l + v);
      float spec = pow(max(dot(n, h), 0.0), shininess) * uSpecular * (shininess + 8.0) / 40.0;
      c += uLightColor[i].rgb * (att * sh * ndl) * (albedo + vec3(spec));
    }
  }
  c += vEmission.rgb;
  float dist = length(uCamPos - vWorld);
  float fogAmount = 1.0 - exp(-(uFogDensity * dist) * (uFogDensity * dist));
  c = mix(c, uFogColor, fogAmount);
  c = aces(c * uExposure);
  fragColor = vec4(pow(c, vec3(1.0 / 2.2)), vColor.a);
}
)";

const char* kDepthVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
uniform mat4 uLightViewProj;
invariant gl_Position;
void main() {
  mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
  vec4 w = model * vec4(aPos, 1.0);
  gl_Position = uLightViewProj * w;
}
)";
const char* kDepthFs = R"(
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

const char* kPostVs = R"(
out vec2 vUV;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  vUV = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";
const char* kPostFs = R"(
in vec2 vUV;
out vec4 fragColor;
uniform sampler2D uScene;
uniform vec2 uResolution;
uniform float uVignette;
uniform float uGrain;
uniform float uFrame;
void main() {
  vec3 c = texture(uScene, vUV).rgb;
  vec2 d = vUV - 0.5;
  d.x *= uResolution.x / uResolution.y;
  c *= 1.0 - uVignette * smoothstep(0.25, 1.0, length(d) * 1.25);
  // Slightly cold and desaturated shadows.
  float luma = dot(c, vec3(0.299, 0.587, 0.114));
  c = mix(vec3(luma), c, 0.82) * vec3(0.97, 1.0, 1.04);
  // Integer hash: the rasterizer has no fast sine.
  uvec2 q = uvec2(gl_FragCoord.xy);
  uint h = q.x * 1973u + q.y * 9277u + uint(uFrame) * 26699u;
  h = (h ^ (h >> 13u)) * 1274126177u;
  h ^= h >> 16u;
  float n = float(h & 65535u) / 65535.0;
  c += (n - 0.5) * uGrain;
  fragColor = vec4(clamp(c, 0.0, 1.0), 1.0);
}
)";

// Particles: camera-facing quads, soft round, blended over the lit scene.
const char* kParticleVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUV;
out vec4 vColor;
void main() {
  vUV = aUV;
  vColor = aColor;
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";
const char* kParticleFs = R"(
in vec2 vUV;
in vec4 vColor;
out vec4 fragColor;
uniform sampler2D uTex;
void main() { fragColor = vec4(vColor.rgb, vColor.a * texture(uTex, vUV).a); }
)";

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

}  // namespace

struct Renderer::Uniforms {
  GLint viewProj, shadowMat, tiling, metricUV, shadowNormalBias;
  GLint tex, shadowMap, bump, specular, unlit, camPos, ambient, fogColor, fogDensity,
      exposure, lightPos, lightColor, lightDir, lightParam, shadowTexel, shadowLight;
  GLint dLightViewProj;
  GLint pScene, pResolution, pVignette, pGrain, pFrame;
};

Renderer* Renderer::active() { return gActive; }
void Renderer::setActive(Renderer* r) { gActive = r; }

Renderer::Renderer() : ui_(std::make_unique<UiRenderer>()), u_(std::make_unique<Uniforms>()) {}
Renderer::~Renderer() {
  if (gActive == this) gActive = nullptr;
}

bool Renderer::init(int width, int height) {
  litProgram_ = compileProgram("lit", kLitVs, kLitFs);
  depthProgram_ = compileProgram("shadow depth", kDepthVs, kDepthFs);
  postProgram_ = compileProgram("grading", kPostVs, kPostFs);
  particleProgram_ = compileProgram("particles", kParticleVs, kParticleFs);
  if (!litProgram_ || !depthProgram_ || !postProgram_ || !particleProgram_) return false;
  glGenVertexArrays(1, &particleVao_);
  glBindVertexArray(particleVao_);
  glGenBuffers(1, &particleVbo_);
  glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex), reinterpret_cast<void*>(offsetof(ParticleVertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex), reinterpret_cast<void*>(offsetof(ParticleVertex, u)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex), reinterpret_cast<void*>(offsetof(ParticleVertex, r)));
  glBindVertexArray(0);
  auto& u = *u_;
  auto L = [&](const char* n) { return glGetUniformLocation(litProgram_, n); };
  u.viewProj = L("uViewProj"); u.shadowMat = L("uShadowMat");
  u.tiling = L("uTiling"); u.metricUV = L("uMetricUV"); u.shadowNormalBias = L("uShadowNormalBias");
  u.tex = L("uTex"); u.shadowMap = L("uShadowMap");
  u.bump = L("uBump"); u.specular = L("uSpecular"); u.unlit = L("uUnlit");
  u.camPos = L("uCamPos"); u.ambient = L("uAmbient"); u.fogColor = L("uFogColor"); u.fogDensity = L("uFogDensity");
  u.exposure = L("uExposure"); u.lightPos = L("uLightPos"); u.lightColor = L("uLightColor");
  u.lightDir = L("uLightDir"); u.lightParam = L("uLightParam"); u.shadowTexel = L("uShadowTexel"); u.shadowLight = L("uShadowLight");
  u.dLightViewProj = glGetUniformLocation(depthProgram_, "uLightViewProj");
  u.pScene = glGetUniformLocation(postProgram_, "uScene");
  u.pResolution = glGetUniformLocation(postProgram_, "uResolution");
  u.pVignette = glGetUniformLocation(postProgram_, "uVignette");
  u.pGrain = glGetUniformLocation(postProgram_, "uGrain");
  u.pFrame = glGetUniformLocation(postProgram_, "uFrame");
  glGenVertexArrays(1, &emptyVao_);
  glGenBuffers(1, &instanceVbo_);

  // Shadow map with hardware comparison (bilinear PCF per tap).
  glGenTextures(1, &shadowTex_);
  glBindTexture(GL_TEXTURE_2D, shadowTex_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowSize_, shadowSize_, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &shadowFbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
  GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);

  width_ = std::max(1, width);
  height_ = std::max(1, height);
  resolutionScale_ = std::clamp(Settings::getFloat("render.resolutionScale", resolutionScale_), 0.25f, 1.0f);
  createTargets();
  if (!ui_->init()) return false;
  return true;
}

void Renderer::createTargets() {
  sceneW_ = std::max(1, int(std::lround(float(width_) * resolutionScale_)));
  sceneH_ = std::max(1, int(std::lround(float(height_) * resolutionScale_)));
  glGenTextures(1, &sceneColor_);
  glBindTexture(GL_TEXTURE_2D, sceneColor_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, sceneW_, sceneH_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glGenRenderbuffers(1, &sceneDepth_);
  glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, sceneW_, sceneH_);
  glGenFramebuffers(1, &sceneFbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneColor_, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth_);

  glGenTextures(1, &finalColor_);
  glBindTexture(GL_TEXTURE_2D, finalColor_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glGenFramebuffers(1, &finalFbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, finalFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, finalColor_, 0);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) logError("render target incomplete");
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void Renderer::destroyTargets() {
  if (sceneFbo_) glDeleteFramebuffers(1, &sceneFbo_);
  if (finalFbo_) glDeleteFramebuffers(1, &finalFbo_);
  if (sceneColor_) glDeleteTextures(1, &sceneColor_);
  if (finalColor_) glDeleteTextures(1, &finalColor_);
  if (sceneDepth_) glDeleteRenderbuffers(1, &sceneDepth_);
  sceneFbo_ = finalFbo_ = sceneColor_ = finalColor_ = sceneDepth_ = 0;
}

void Renderer::resize(int width, int height) {
  width = std::max(1, width);
  height = std::max(1, height);
  if (width == width_ && height == height_) return;
  width_ = width;
  height_ = height;
  destroyTargets();
  createTargets();
  frameCount_ = 0;
}

void Renderer::setResolutionScale(float scale) {
  scale = std::clamp(scale, 0.25f, 1.0f);
  if (scale == resolutionScale_) return;
  resolutionScale_ = scale;
  if (!sceneFbo_) return;   // not started yet: init makes the targets
  destroyTargets();
  createTargets();
  frameCount_ = 0;
}

void Renderer::shutdown() {
  if (!litProgram_ && !depthProgram_ && !postProgram_) return;
  ui_->shutdown();
  destroyTargets();
  releaseStaticBatches();
  meshes_.release();
  textures_.release();
  if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
  if (shadowTex_) glDeleteTextures(1, &shadowTex_);
  if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
  if (instanceVbo_) glDeleteBuffers(1, &instanceVbo_);
  instanceVbo_ = 0;
  for (GLuint p : {litProgram_, depthProgram_, postProgram_, particleProgram_})
    if (p) glDeleteProgram(p);
  if (particleVbo_) glDeleteBuffers(1, &particleVbo_);
  if (particleVao_) glDeleteVertexArrays(1, &particleVao_);
  particleProgram_ = particleVbo_ = particleVao_ = 0;
  litProgram_ = depthProgram_ = postProgram_ = shadowFbo_ = shadowTex_ = emptyVao_ = 0;
}

void Renderer::gatherLights(const Vec3& camPos) {
  lights_.clear();
  for (const Light* l : Light::all()) {
    if (!l->isActiveAndEnabled() || l->intensity <= 0.0f) continue;
    float score;
    if (l->type == LightType::Directional) {
      score = 1e6f * l->intensity;
    } else {
      float d = glm::length(l->transform()->position() - camPos);
      float r = std::max(l->range, 0.01f);
      score = l->intensity * r * r / (r * r + d * d);
    }
    lights_.push_back({l, score, l->transform()->position(), l->range, l->type == LightType::Directional});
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
    // Whole-metre steps keep the map still while the player walks, so it can be reused.
    Vec3 centre = glm::floor(camPos + camForward * (s * 0.5f) + 0.5f);
    view = glm::lookAt(centre - dir * (s * 2.0f), centre, up);
    proj = glm::ortho(-s, s, -s, s, 0.1f, s * 4.0f);
  }
  lightViewProj_ = proj * view;
  const Mat4 bias = glm::translate(Mat4(1.0f), Vec3(0.5f)) * glm::scale(Mat4(1.0f), Vec3(0.5f));
  shadowMatrix_ = bias * lightViewProj_;
  return true;
}

namespace {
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

uint32_t Renderer::pickLights(const Vec3& c, float radius) const {
  // The strongest lights that reach the object, by what they give its nearest point.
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
      float x = gap / std::max(lp.range, 0.01f);
      score = lp.light->intensity * (1.0f - x * x) / (1.0f + 8.0f * x * x);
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

namespace {
bool batchable(const MeshRenderer* mr) {
  const std::string& n = mr->mesh;
  return (n == "box" || n == "cube" || n == "plane" || n == "quad") && mr->material &&
         mr->drawnMaterial() == mr->material && !mr->material->transparent();
}
}  // namespace

// Objects that have not moved for a while are drawn as a few merged meshes per material and
// area: each draw costs the software rasterizer far more than its vertices do.
void Renderer::updateStaticBatches() {
  bool rebuild = MeshRenderer::batchesDirty();
  for (const MeshRenderer* mr : MeshRenderer::all()) {
    auto& bs = mr->batchState;
    const uint64_t v = mr->transform()->version();
    const Material* m = mr->drawnMaterial();
    if (v != bs.version || m != bs.material || mr->mesh != bs.mesh || mr->castShadows != bs.castShadows ||
        mr->receiveShadows != bs.receiveShadows) {
      if (bs.group >= 0) rebuild = true;
      bs.version = v;
      bs.material = m;
      bs.mesh = mr->mesh;
      bs.castShadows = mr->castShadows;
      bs.receiveShadows = mr->receiveShadows;
      bs.stillFrames = 0;
      bs.group = -1;
    } else if (bs.stillFrames < kStillFrames && ++bs.stillFrames == kStillFrames && batchable(mr)) {
      ++pendingStill_;
    }
  }
  ++framesSinceBuild_;
  // Newly still objects join in bulk, not one rebuild each.
  if (rebuild || (pendingStill_ > 0 && framesSinceBuild_ >= kStillFrames)) buildStaticBatches();
}

void Renderer::releaseStaticBatches() {
  for (StaticGroup& g : groups_) destroyMesh(g.mesh);
  groups_.clear();
  for (const MeshRenderer* mr : MeshRenderer::all()) mr->batchState.group = -1;
}

void Renderer::buildStaticBatches() {
  releaseStaticBatches();
  MeshRenderer::clearBatchesDirty();
  pendingStill_ = 0;
  framesSinceBuild_ = 0;
  ++groupsGeneration_;
  struct Member { const MeshRenderer* mr; int cell[3]; };
  std::vector<Member> members;
  for (const MeshRenderer* mr : MeshRenderer::all()) {
    mr->batchState.group = -1;
    if (!mr->isActiveAndEnabled() || mr->batchState.stillFrames < kStillFrames || !batchable(mr)) continue;
    const GpuMesh* mesh = meshes_.get(mr->mesh);
    if (!mesh) continue;
    Vec3 c = Vec3(mr->transform()->localToWorldMatrix() * Vec4(mesh->center(), 1.0f));
    members.push_back({mr, {int(std::floor(c.x / kBatchCell)), int(std::floor(c.y / kBatchCell)), int(std::floor(c.z / kBatchCell))}});
  }
  auto key = [](const Member& m) {
    return std::make_tuple(m.mr->material, m.mr->castShadows, m.mr->receiveShadows, m.cell[0], m.cell[1], m.cell[2]);
  };
  std::sort(members.begin(), members.end(), [&](const Member& a, const Member& b) { return key(a) < key(b); });
  MeshData shape, merged;
  for (size_t b = 0; b < members.size();) {
    size_t e = b + 1;
    while (e < members.size() && key(members[e]) == key(members[b])) ++e;
    if (e - b < 2) { b = e; continue; }   // a lone object gains nothing
    merged.vertices.clear();
    merged.indices.clear();
    for (size_t i = b; i < e; ++i) {
      const MeshRenderer* mr = members[i].mr;
      shape = MeshData{};
      buildPrimitive(mr->mesh, shape);
      const Mat4& model = mr->transform()->localToWorldMatrix();
      const glm::mat3 m3(model);
      const glm::mat3 nm = glm::transpose(glm::inverse(m3));
      const Vec3 scale{glm::length(m3[0]), glm::length(m3[1]), glm::length(m3[2])};
      const bool flip = glm::determinant(m3) < 0.0f;
      const uint32_t base = uint32_t(merged.vertices.size());
      for (const MeshVertex& v : shape.vertices) {
        // The texture coordinates the lit shader works out for architecture pieces.
        Vec3 p = v.position * scale;
        Vec3 n = glm::abs(v.normal);
        Vec2 uv = n.x > 0.5f ? Vec2(p.z, p.y) : (n.y > 0.5f ? Vec2(p.x, p.z) : Vec2(p.x, p.y));
        merged.vertices.push_back({Vec3(model * Vec4(v.position, 1.0f)), glm::normalize(nm * v.normal), uv});
      }
      for (size_t k = 0; k + 2 < shape.indices.size(); k += 3) {
        uint32_t a = shape.indices[k], c1 = shape.indices[k + 1], c2 = shape.indices[k + 2];
        if (flip) std::swap(c1, c2);
        merged.indices.insert(merged.indices.end(), {base + a, base + c1, base + c2});
      }
      mr->batchState.group = int(groups_.size());
    }
    merged.computeBounds();
    StaticGroup g{uploadMesh(merged), members[b].mr, (merged.boundsMin + merged.boundsMax) * 0.5f,
                  glm::length(merged.boundsMax - merged.boundsMin) * 0.5f};
    groups_.push_back(g);
    b = e;
  }
}

void Renderer::appendInstances(const std::vector<DrawItem>& list) {
  for (const DrawItem& d : list) {
    Instance in;
    std::copy_n(&d.model[0][0], 16, in.model);
    const Material* m = d.mat;
    Color col = m ? m->color : d.mr->color;
    Color em = m ? m->emission : d.mr->emission;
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

void Renderer::renderShadowMap(size_t first) {
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glViewport(0, 0, shadowSize_, shadowSize_);
  glEnable(GL_DEPTH_TEST);   // depth is only written with the test on
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 3.0f);
  glUseProgram(depthProgram_);
  glUniformMatrix4fv(u_->dLightViewProj, 1, GL_FALSE, &lightViewProj_[0][0]);
  for (size_t b = 0; b < casters_.size();) {
    size_t e = b + 1;
    while (e < casters_.size() && casters_[e].mesh == casters_[b].mesh) ++e;
    bindInstances(*casters_[b].mesh, first + b);
    glDrawElementsInstanced(GL_TRIANGLES, casters_[b].mesh->indexCount, GL_UNSIGNED_INT, nullptr, GLsizei(e - b));
    ++stats_.batches;
    b = e;
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
}

void Renderer::drawScene(const Camera* cam) {
  const RenderSettings& rs = RenderSettings::get();
  const Transform* ct = cam->transform();
  Vec3 camPos = ct->position();
  Vec3 camFwd = ct->forward();
  Mat4 viewProj = cam->projectionMatrix(float(width_) / float(height_)) * cam->viewMatrix();
  Frustum fr;
  fr.fromMatrix(viewProj);

  gatherLights(camPos);
  bool shadows = computeShadowMatrix(camPos, camFwd);
  Frustum shadowFr;
  if (shadows) shadowFr.fromMatrix(lightViewProj_);

  opaque_.clear();
  transparent_.clear();
  casters_.clear();
  stats_.culled = 0;
  stats_.batches = 0;
  // Pixels per metre at unit distance, to size objects on screen.
  const float pxPerUnit = float(sceneH_) * 0.5f / std::tan(glm::radians(cam->fieldOfView) * 0.5f);
  updateStaticBatches();
  for (const MeshRenderer* mr : MeshRenderer::all()) {
    if (!mr->isActiveAndEnabled() || (mr->batchState.group >= 0 && mr->batchState.group < int(groups_.size()))) continue;
    const GpuMesh* mesh = meshes_.get(mr->mesh);
    if (!mesh) continue;
    const Mat4& model = mr->transform()->localToWorldMatrix();
    Vec3 c = Vec3(model * Vec4(mesh->center(), 1.0f));
    float sc = std::max({glm::length(Vec3(model[0])), glm::length(Vec3(model[1])), glm::length(Vec3(model[2]))});
    float radius = mesh->radius() * sc;
    float dist = glm::dot(c - camPos, camFwd);
    // Round shapes far away are drawn coarser: their triangles cost the rasterizer, not pixels.
    float onScreen = radius * pxPerUnit / std::max(glm::length(c - camPos), 0.01f);
    // Vertices cost more than pixels here: llvmpipe shades them on the calling thread.
    if (onScreen < 0.75f) { ++stats_.culled; continue; }   // smaller than a pixel: not worth a draw
    int detail = onScreen > 120.0f ? 0 : onScreen > 30.0f ? 1 : 2;
    if (detail) mesh = meshes_.get(mr->mesh, detail);
    const Material* m = mr->drawnMaterial();
    const std::string& texSpec = m ? m->texture : mr->texture;
    uint32_t tex = texSpec.empty() ? textures_.white() : textures_.get(texSpec);
    if (!tex) tex = textures_.white();
    uint32_t lightList = pickLights(c, radius);
    bool mirrored = glm::determinant(glm::mat3(model)) < 0.0f;
    DrawItem item{mr, mesh, model, tex, dist, lightList, m, mirrored, false};
    bool transparent = m ? m->transparent() : mr->color.a < 0.999f;
    if (shadows && mr->castShadows && !transparent && shadowFr.visible(c, radius)) casters_.push_back(item);
    if (!fr.visible(c, radius)) { ++stats_.culled; continue; }
    (transparent ? transparent_ : opaque_).push_back(item);
  }
  for (const StaticGroup& g : groups_) {
    const Material* m = g.first->drawnMaterial();
    uint32_t tex = m->texture.empty() ? textures_.white() : textures_.get(m->texture);
    if (!tex) tex = textures_.white();
    DrawItem item{g.first, &g.mesh, Mat4(1.0f), tex, glm::dot(g.centre - camPos, camFwd), pickLights(g.centre, g.radius), m, false, true};
    if (shadows && g.first->castShadows && shadowFr.visible(g.centre, g.radius)) casters_.push_back(item);
    if (!fr.visible(g.centre, g.radius)) continue;
    opaque_.push_back(item);
  }
  if (batching_) std::sort(opaque_.begin(), opaque_.end(), batchLess);
  else std::sort(opaque_.begin(), opaque_.end(), [](const DrawItem& a, const DrawItem& b) { return a.sortKey < b.sortKey; });
  std::sort(transparent_.begin(), transparent_.end(), [](const DrawItem& a, const DrawItem& b) { return a.sortKey > b.sortKey; });
  std::sort(casters_.begin(), casters_.end(), [](const DrawItem& a, const DrawItem& b) { return a.mesh < b.mesh; });

  // One upload of every instance of the frame: casters, opaque, transparent.
  instances_.clear();
  appendInstances(casters_);
  const size_t opaqueFirst = instances_.size();
  appendInstances(opaque_);
  const size_t transparentFirst = instances_.size();
  appendInstances(transparent_);
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instances_.size() * sizeof(Instance)), instances_.data(), GL_STREAM_DRAW);

  // A shadow map is redrawn only when the light, its view or a caster changed since the last one.
  if (shadows) {
    uint64_t sig = 1469598103934665603ull;
    auto mix = [&sig](const void* p, size_t n) {
      const auto* b = static_cast<const unsigned char*>(p);
      for (size_t i = 0; i < n; ++i) sig = (sig ^ b[i]) * 1099511628211ull;
    };
    mix(&lightViewProj_[0][0], sizeof(Mat4));
    mix(&shadowLight_, sizeof(shadowLight_));
    mix(&groupsGeneration_, sizeof(groupsGeneration_));
    for (const DrawItem& d : casters_) {
      uint64_t v = d.mr->transform()->version();
      mix(&d.mr, sizeof(d.mr));
      mix(&d.mesh, sizeof(d.mesh));
      mix(&v, sizeof(v));
    }
    if (!shadowValid_ || sig != shadowSignature_) {
      renderShadowMap(0);
      shadowSignature_ = sig;
      shadowValid_ = true;
      ++stats_.shadowRenders;
    }
    stats_.shadowCasters = int(casters_.size());
  } else {
    stats_.shadowCasters = 0;
  }

  glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
  glViewport(0, 0, sceneW_, sceneH_);
  Color bg = rs.fog ? rs.fogColor : cam->backgroundColor;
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
      b = e;
    }
  };

  // Depth first, so the costly lighting runs once per visible pixel however much overlaps.
  glDepthFunc(GL_LESS);
  if (depthPrepass_) {
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glUseProgram(depthProgram_);
    glUniformMatrix4fv(u_->dLightViewProj, 1, GL_FALSE, &viewProj[0][0]);
    runs(opaque_, opaqueFirst, batching_, [&](size_t b, size_t e) {
      glDrawElementsInstanced(GL_TRIANGLES, opaque_[b].mesh->indexCount, GL_UNSIGNED_INT, nullptr, GLsizei(e - b));
    });
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  }

  auto& u = *u_;
  glUseProgram(litProgram_);
  glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, &viewProj[0][0]);
  glUniformMatrix4fv(u.shadowMat, 1, GL_FALSE, &shadowMatrix_[0][0]);
  glUniform3f(u.camPos, camPos.x, camPos.y, camPos.z);
  Vec3 amb = toVec3(rs.ambientLight);
  glUniform3f(u.ambient, amb.x, amb.y, amb.z);
  glUniform3f(u.fogColor, std::pow(rs.fogColor.r, 2.2f), std::pow(rs.fogColor.g, 2.2f), std::pow(rs.fogColor.b, 2.2f));
  glUniform1f(u.fogDensity, rs.fog ? rs.fogDensity : 0.0f);
  glUniform1f(u.exposure, rs.exposure);
  glUniform1f(u.shadowNormalBias, shadowLight_ && shadowLight_->type == LightType::Directional ? 0.04f : 0.015f);
  glUniform2f(u.shadowTexel, 1.0f / float(shadowSize_), 1.0f / float(shadowSize_));
  glUniform1i(u.tex, 0);
  glUniform1i(u.shadowMap, 1);

  Vec4 lpos[kMaxLights], lcol[kMaxLights], ldir[kMaxLights], lpar[kMaxLights];
  int count = 0;
  for (const auto& p : lights_) {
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
  // Every light of the frame is uploaded once; each object's list says which shade it.
  int shadowIndex = -1;
  for (int i = 0; i < count; ++i)
    if (lpar[i].y > 0.5f) shadowIndex = i;
  glUniform1i(u.shadowLight, shadows ? shadowIndex : -1);
  if (count) {
    glUniform4fv(u.lightPos, count, &lpos[0].x);
    glUniform4fv(u.lightColor, count, &lcol[0].x);
    glUniform4fv(u.lightDir, count, &ldir[0].x);
    glUniform4fv(u.lightParam, count, &lpar[0].x);
  }
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadowTex_);
  glActiveTexture(GL_TEXTURE0);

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
  runs(opaque_, opaqueFirst, batching_, [&](size_t b, size_t e) {
    surface(opaque_[b]);
    glDrawElementsInstanced(GL_TRIANGLES, opaque_[b].mesh->indexCount, GL_UNSIGNED_INT, nullptr, GLsizei(e - b));
    if (++sinceFlush == kDrawsPerFlush) {
      glFlush();
      sinceFlush = 0;
    }
  });
  drawParticles(viewProj, ct->right(), ct->up());
  glUseProgram(litProgram_);
  boundTex = 0;
  if (!transparent_.empty()) {
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    runs(transparent_, transparentFirst, false, [&](size_t b, size_t) {
      surface(transparent_[b]);
      glDrawElementsInstanced(GL_TRIANGLES, transparent_[b].mesh->indexCount, GL_UNSIGNED_INT, nullptr, 1);
    });
    glDisable(GL_BLEND);
  }
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LESS);
  glFrontFace(GL_CCW);
  glBindVertexArray(0);
  stats_.drawn = int(opaque_.size() + transparent_.size());
}

void Renderer::drawParticles(const Mat4& viewProj, const Vec3& right, const Vec3& up) {
  particleVerts_.clear();
  // One pointer captured, so the search's std::function needs no heap.
  struct Ctx { std::vector<ParticleVertex>* out; Vec3 right, up; } ctx{&particleVerts_, right, up};
  const Ctx* cp = &ctx;
  World::get().visit([cp](GameObject* o) {
    auto* out = cp->out;
    const Vec3& right = cp->right;
    const Vec3& up = cp->up;
    if (!o->activeInHierarchy()) return true;
    for (auto& c : o->components()) {
      auto* ps = dynamic_cast<ParticleSystem*>(c.get());
      if (!ps || !ps->enabled()) continue;
      for (const auto& p : ps->particles()) {
        if (p.color.a <= 0.0f || p.size <= 0.0f) continue;
        Vec3 rx = right * (p.size * 0.5f), uy = up * (p.size * 0.5f);
        Vec3 q[4] = {p.position - rx - uy, p.position + rx - uy, p.position + rx + uy, p.position - rx + uy};
        const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int k : {0, 1, 2, 0, 2, 3})
          out->push_back({q[k].x, q[k].y, q[k].z, uv[k][0], uv[k][1], p.color.r, p.color.g, p.color.b, p.color.a});
      }
    }
    return true;
  });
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

void Renderer::renderFrame(bool present) {
  if (!litProgram_) return;
  const Camera* cam = Camera::current();
  if (cam) {
    drawScene(cam);
  } else {
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
    glViewport(0, 0, sceneW_, sceneH_);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    int64_t renders = stats_.shadowRenders;
    stats_ = Stats{};
    stats_.shadowRenders = renders;
  }

  const RenderSettings& rs = RenderSettings::get();
  glBindFramebuffer(GL_FRAMEBUFFER, finalFbo_);
  glViewport(0, 0, width_, height_);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glUseProgram(postProgram_);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, sceneColor_);
  glUniform1i(u_->pScene, 0);
  glUniform2f(u_->pResolution, float(width_), float(height_));
  glUniform1f(u_->pVignette, cam ? rs.vignette : 0.0f);
  glUniform1f(u_->pGrain, cam ? rs.grain : 0.0f);
  glUniform1f(u_->pFrame, float(frameCount_ % 64));
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);

  stats_.uiQuads = ui_->draw(*this, width_, height_);

  if (present) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, finalFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  ++frameCount_;
}

bool Renderer::readPixels(std::vector<uint8_t>& rgba, int& w, int& h) const {
  if (!finalFbo_ || frameCount_ == 0) return false;
  w = width_;
  h = height_;
  std::vector<uint8_t> raw(size_t(w) * size_t(h) * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, finalFbo_);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  rgba.resize(raw.size());
  const size_t row = size_t(w) * 4;
  for (int y = 0; y < h; ++y)   // GL rows are bottom-up, pictures top-down
    std::copy_n(&raw[size_t(h - 1 - y) * row], row, &rgba[size_t(y) * row]);
  return true;
}

namespace renderer {
bool saveScreenshot(const std::string& path) {
  Renderer* r = Renderer::active();
  if (!r) {
    logError("screenshot: no renderer (headless run)");
    return false;
  }
  std::vector<uint8_t> px;
  int w = 0, h = 0;
  if (!r->readPixels(px, w, h)) {
    logError("screenshot: nothing rendered yet");
    return false;
  }
  if (!stbi_write_png(path.c_str(), w, h, 4, px.data(), w * 4)) {
    logError("screenshot: cannot write " + path);
    return false;
  }
  return true;
}
}  // namespace renderer

}  // namespace bz
