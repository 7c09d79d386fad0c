/*
 * Owns the GL programs and render targets and carries a frame from the 3D scene to the screen. The
 * scene is drawn at a scaled size, graded into a second target of that size, and then stretched to
 * full size, where the UI goes on top at full resolution. That last step lands either in the
 * window or in a readable frame target. A presented frame cannot be read back, so a screenshot
 * first repeats it into the frame target. Size and scale changes rebuild all the targets together,
 * and init has to succeed before a frame is drawn.
 */
#include "platform/render/renderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include <stb_image_write.h>

#include "platform/app/app.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/core/log.h"
#include "platform/render/camera.h"
#include "platform/render/gl.h"
#include "platform/render/light.h"
#include "platform/render/render_settings.h"
#include "platform/render/render_system.h"
#include "platform/render/renderer_shaders.h"
#include "platform/render/shader.h"
#include "platform/render/ui_renderer.h"
#include "platform/ui/ui_system.h"

// The renderer's life (programs, targets, resize, shut-down) and the frame around the 3D pass:
// grading, UI, presenting and reading the picture back.
namespace bz {

namespace {
Renderer* gActive = nullptr;
}  // namespace

Renderer* Renderer::active() { return gActive; }
void Renderer::setActive(Renderer* r) { gActive = r; }

Renderer::Renderer() : ui_(std::make_unique<UiRenderer>()) {}
// The global pointer does not own the renderer, so it is dropped here lest active() hand out a
// destroyed object.
Renderer::~Renderer() {
  if (gActive == this) gActive = nullptr;
}

// Needs a current GL context. Returns false when one of the four programs did not build or the UI
// did not start; the caller then discards the renderer.
bool Renderer::init(int width, int height) {
  litProgram_ = compileProgram("lit", shaders::kLitVs, shaders::kLitFs);
  depthProgram_ = compileProgram("shadow depth", shaders::kDepthVs, shaders::kDepthFs);
  postProgram_ = compileProgram("grading", shaders::kPostVs, shaders::kPostFs);
  particleProgram_ = compileProgram("particles", shaders::kParticleVs, shaders::kParticleFs);
  if (!litProgram_ || !depthProgram_ || !postProgram_ || !particleProgram_) return false;
  glGenVertexArrays(1, &particleVao_);
  glBindVertexArray(particleVao_);
  glGenBuffers(1, &particleVbo_);
  glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
  glEnableVertexAttribArray(0);
  // Each pointer call records the buffer bound at that moment, so particleVbo_ must be bound
  // first. The vertices are interleaved: three, two and four floats at locations 0, 1 and 2, each
  // stepping by a whole ParticleVertex.
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex), reinterpret_cast<void*>(offsetof(ParticleVertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex), reinterpret_cast<void*>(offsetof(ParticleVertex, u)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex), reinterpret_cast<void*>(offsetof(ParticleVertex, r)));
  glBindVertexArray(0);
  auto& u = u_;
  // A name the linked program does not use yields -1, and GL silently ignores uniform calls on -1.
  // A misspelt name therefore raises no error, it only leaves the uniform unset.
  auto L = [&](const char* n) { return glGetUniformLocation(litProgram_, n); };
  u.viewProj = L("uViewProj"); u.shadowMat = L("uShadowMat");
  u.tiling = L("uTiling"); u.metricUV = L("uMetricUV"); u.shadowNormalBias = L("uShadowNormalBias");
  u.tex = L("uTex"); u.shadowMap = L("uShadowMap");
  u.bump = L("uBump"); u.specular = L("uSpecular"); u.unlit = L("uUnlit"); u.seeThrough = L("uSeeThrough");
  u.camPos = L("uCamPos"); u.ambient = L("uAmbient"); u.fogColor = L("uFogColor"); u.fogDensity = L("uFogDensity");
  u.exposure = L("uExposure"); u.lightPos = L("uLightPos"); u.lightColor = L("uLightColor");
  u.lightDir = L("uLightDir"); u.lightParam = L("uLightParam");
  u.lightLo = L("uLightLo"); u.lightHi = L("uLightHi"); u.shadowLight = L("uShadowLight");
  u.dLightViewProj = glGetUniformLocation(depthProgram_, "uLightViewProj");
  u.pScene = glGetUniformLocation(postProgram_, "uScene");
  u.pResolution = glGetUniformLocation(postProgram_, "uResolution");
  u.pTexel = glGetUniformLocation(postProgram_, "uTexel");
  u.pAntialias = glGetUniformLocation(postProgram_, "uAntialias");
  u.pVignette = glGetUniformLocation(postProgram_, "uVignette");
  u.pGrain = glGetUniformLocation(postProgram_, "uGrain");
  u.pGamma = glGetUniformLocation(postProgram_, "uGamma");
  u.pFrame = glGetUniformLocation(postProgram_, "uFrame");
  glGenVertexArrays(1, &emptyVao_);
  glGenBuffers(1, &instanceVbo_);
  glGenQueries(1, &fragmentQuery_);

  // Shadow maps with hardware comparison (bilinear PCF per tap).
  auto shadowMap = [&](GLuint& tex, GLuint& fbo) {
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowSize_, shadowSize_, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // A lookup yields 1 where the reference depth is at most the stored one, otherwise 0. The
    // linear filter then mixes these results and not the depths: with two of four equally weighted
    // texels passing, the answer is 0.5, which softens the shadow's edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, tex, 0);
    // The framebuffer has depth only. GL 3.3 counts it as incomplete if a draw or read buffer
    // still names a colour attachment that does not exist.
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
  };
  shadowMap(shadowTex_, shadowFbo_);
  shadowMap(stillShadowTex_, stillShadowFbo_);
  sampledShadowTex_ = stillShadowTex_;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);

  // Size and scale must be settled before createTargets, which reads all three. The scale falls
  // back to the member's own value when the setting is absent.
  width_ = std::max(1, width);
  height_ = std::max(1, height);
  resolutionScale_ = std::clamp(Settings::getFloat("render.resolutionScale", resolutionScale_), 0.25f, 1.0f);
  createTargets();
  if (!ui_->init()) return false;
  return true;
}

// Makes three targets: the scene with its depth buffer and the graded picture, both at the scaled
// size, and the final picture at full size. The ids are overwritten without a look at the old
// ones, so after the first time destroyTargets has to run before it or the old objects leak.
void Renderer::createTargets() {
  // Rounds to the nearest pixel: a width of 1366 at scale 0.75 is 1024.5 and becomes 1025. At
  // least one pixel is kept, as a target without area cannot be drawn to.
  sceneW_ = std::max(1, int(std::lround(float(width_) * resolutionScale_)));
  sceneH_ = std::max(1, int(std::lround(float(height_) * resolutionScale_)));
  glGenTextures(1, &sceneColor_);
  glBindTexture(GL_TEXTURE_2D, sceneColor_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, sceneW_, sceneH_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  // The default minifying filter expects mipmaps. This texture has only its base level, so without
  // a filter set here it would be incomplete and the grading pass could not sample it.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // Lookups past the border repeat the edge pixel instead of fetching colour from the opposite
  // side of the picture.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glGenRenderbuffers(1, &sceneDepth_);
  glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, sceneW_, sceneH_);
  glGenFramebuffers(1, &sceneFbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneColor_, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth_);

  glGenTextures(1, &gradedColor_);
  glBindTexture(GL_TEXTURE_2D, gradedColor_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, sceneW_, sceneH_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glGenFramebuffers(1, &gradedFbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, gradedFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, gradedColor_, 0);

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

// Clearing the ids makes a second call harmless, and a sceneFbo_ of 0 is also how
// setResolutionScale knows there are no targets to rebuild.
void Renderer::destroyTargets() {
  if (sceneFbo_) glDeleteFramebuffers(1, &sceneFbo_);
  if (finalFbo_) glDeleteFramebuffers(1, &finalFbo_);
  if (gradedFbo_) glDeleteFramebuffers(1, &gradedFbo_);
  if (gradedColor_) glDeleteTextures(1, &gradedColor_);
  gradedFbo_ = gradedColor_ = 0;
  if (sceneColor_) glDeleteTextures(1, &sceneColor_);
  if (finalColor_) glDeleteTextures(1, &finalColor_);
  if (sceneDepth_) glDeleteRenderbuffers(1, &sceneDepth_);
  sceneFbo_ = finalFbo_ = sceneColor_ = finalColor_ = sceneDepth_ = 0;
}

// Sets only where a presented picture lands in the window, counted from the bottom-left, and how
// big the window is around it. The picture's own size comes from resize, so no target has to be
// rebuilt here.
void Renderer::setPresentRect(int x, int y, int windowW, int windowH) {
  presentX_ = x;
  presentY_ = y;
  windowW_ = windowW;
  windowH_ = windowH;
}

void Renderer::resize(int width, int height) {
  width = std::max(1, width);
  height = std::max(1, height);
  if (width == width_ && height == height_) return;
  width_ = width;
  height_ = height;
  destroyTargets();
  createTargets();
  // The new targets hold no picture yet. A count of 0 makes readPixels and keepPicture refuse
  // until a frame is drawn, even if pictureKept_ is still true from the old targets.
  frameCount_ = 0;
}

void Renderer::setResolutionScale(float scale) {
  // Clamped before the comparison, because this is called every frame: a steady request for 0.1
  // becomes 0.25, matches the stored value and returns, where the raw number would differ each
  // time and rebuild the targets.
  scale = std::clamp(scale, 0.25f, 1.0f);
  if (scale == resolutionScale_) return;
  resolutionScale_ = scale;
  if (!sceneFbo_) return;   // not started yet: init makes the targets
  destroyTargets();
  createTargets();
  frameCount_ = 0;
}

// The GL context must still be current. The ids are zeroed along the way, so a second call finds
// no programs and returns at the top.
void Renderer::shutdown() {
  if (!litProgram_ && !depthProgram_ && !postProgram_) return;
  ui_->shutdown();
  destroyTargets();
  auto* render = World::get().system<RenderSystem>();
  // The batches are released with the list of live mesh renderers, or with null when the render
  // system is no longer registered in the world.
  batches_.release(render ? &render->meshRenderers() : nullptr);
  meshes_.release();
  textures_.release();
  for (GLuint* fbo : {&shadowFbo_, &stillShadowFbo_})
    if (*fbo) glDeleteFramebuffers(1, fbo);
  for (GLuint* tex : {&shadowTex_, &stillShadowTex_})
    if (*tex) glDeleteTextures(1, tex);
  stillShadowFbo_ = stillShadowTex_ = sampledShadowTex_ = 0;
  stillValid_ = movingValid_ = false;
  if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
  if (instanceVbo_) glDeleteBuffers(1, &instanceVbo_);
  if (fragmentQuery_) glDeleteQueries(1, &fragmentQuery_);
  instanceVbo_ = fragmentQuery_ = 0;
  for (GLuint p : {litProgram_, depthProgram_, postProgram_, particleProgram_})
    if (p) glDeleteProgram(p);
  if (particleVbo_) glDeleteBuffers(1, &particleVbo_);
  if (particleVao_) glDeleteVertexArrays(1, &particleVao_);
  particleProgram_ = particleVbo_ = particleVao_ = 0;
  litProgram_ = depthProgram_ = postProgram_ = shadowFbo_ = shadowTex_ = emptyVao_ = 0;
}

namespace {
double nowSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
}  // namespace

void Renderer::mark(double& slot) {
  if (!profiling_) return;
  // GL calls only queue work. Waiting for the GPU makes the time since the last mark cover the
  // drawing itself, at the price of stalling the frame, hence only while profiling. Each mark
  // starts the next step, so the steps follow one another without gaps.
  glFinish();
  const double now = nowSeconds();
  slot += (now - stepStart_) * 1000.0;
  stepStart_ = now;
}

void Renderer::renderFrame(bool present) {
  // True before init and after shutdown, when there is nothing to draw with.
  if (!litProgram_) return;
  stats_.triangles = 0;
  stats_.steps = Steps{};
  if (profiling_) {
    // Work still queued from before this frame is waited for here, or the first step would be
    // charged for it.
    glFinish();
    stepStart_ = nowSeconds();
  }
  const Camera* cam = Camera::current();
  // Under an opaque full-screen UI (a loading screen) the scene cannot be seen: not drawn.
  UiSystem* uiSystem = World::get().system<UiSystem>();
  if (cam && uiSystem && uiSystem->coversScreen()) cam = nullptr;
  // Presented, the picture is scaled up straight into the window's back buffer and the UI drawn
  // over it there: a copy of the whole window saved. Otherwise (and for a screenshot, see
  // keepPicture) it goes to the frame target, which stays readable.
  const GLuint target = present ? 0 : finalFbo_;
  // The offset applies to the window alone: the frame target is exactly width_ x height_ and has
  // no bars.
  const int ox = present ? presentX_ : 0, oy = present ? presentY_ : 0;
  if (cam) {
    drawScene(cam);
  } else {
    // Nothing of the scene shows: no grading or scaling of a black picture either, only the UI
    // over black (a loading screen stays cheap while the next scene loads).
    const int64_t renders = stats_.shadowRenders, stillRenders = stats_.stillShadowRenders;
    // All figures of the last drawn scene are wiped, except the two shadow counters, which carry
    // their totals across frames without a scene.
    stats_ = Stats{};
    stats_.shadowRenders = renders;
    stats_.stillShadowRenders = stillRenders;
    mark(stats_.steps.opaque);
  }
  if (present && windowW_ > 0 && (windowW_ != width_ || windowH_ != height_)) {
    // Bars round a letterboxed picture.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The clear must come before the picture is copied in. The copy fills only width_ x height_
    // pixels at ox, oy, and the rest of the back buffer would keep whatever it held.
    glViewport(0, 0, windowW_, windowH_);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  }

  // Grading at the 3D pass's size, then the picture scaled up to the window under the UI.
  const RenderSettings& rs = RenderSettings::get();
  if (cam) {
    // Grading needs a target of its own, since reading sceneColor_ while drawing into it is
    // undefined in GL.
    glBindFramebuffer(GL_FRAMEBUFFER, gradedFbo_);
    glViewport(0, 0, sceneW_, sceneH_);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glUseProgram(postProgram_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, sceneColor_);
    glUniform1i(u_.pScene, 0);
    glUniform2f(u_.pResolution, float(sceneW_), float(sceneH_));
    glUniform2f(u_.pTexel, 1.0f / float(sceneW_), 1.0f / float(sceneH_));
    glUniform1i(u_.pAntialias, rs.antialias ? 1 : 0);
    glUniform1f(u_.pVignette, rs.vignette);
    glUniform1f(u_.pGrain, rs.grain);
    glUniform1f(u_.pGamma, brightness_);
    // The number runs from 0 to 63 and starts over: frame 130 sends 2.
    glUniform1f(u_.pFrame, float(frameCount_ % 64));
    glBindVertexArray(emptyVao_);
    // One triangle covers the picture. No vertex arrays are enabled, but a core context still
    // refuses to draw without a vertex array object bound, which is what emptyVao_ is for.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    mark(stats_.steps.grading);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, gradedFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
    // At equal sizes this is a plain pixel-for-pixel copy; otherwise linear filtering smooths the
    // stretch, say from 640 x 360 to 1280 x 720 at scale 0.5.
    glBlitFramebuffer(0, 0, sceneW_, sceneH_, ox, oy, ox + width_, oy + height_, GL_COLOR_BUFFER_BIT,
                      sceneW_ == width_ && sceneH_ == height_ ? GL_NEAREST : GL_LINEAR);
  } else {
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    mark(stats_.steps.grading);
  }
  // The copy left different framebuffers bound for reading and drawing. This binds the target for
  // both before the UI is drawn over the picture.
  glBindFramebuffer(GL_FRAMEBUFFER, target);
  glViewport(ox, oy, width_, height_);
  mark(stats_.steps.upscale);

  stats_.uiQuads = ui_->draw(*this, width_, height_);
  mark(stats_.steps.ui);
  // Only a frame drawn into finalFbo_ can be read back later; a presented one leaves that target
  // out of date.
  pictureKept_ = !present;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  mark(stats_.steps.present);
  ++frameCount_;
}

// Makes sure finalFbo_ holds the latest frame, drawing it again if it went to the window. Does
// nothing if it is already there or no frame has been drawn since the targets were made.
void Renderer::keepPicture() {
  if (pictureKept_ || frameCount_ == 0) return;
  // The same world drawn again, with the grain of the frame it repeats.
  --frameCount_;
  // renderFrame counts up again, so the count ends where it began: 10 goes to 9, the frame is
  // drawn, and it is 10 once more.
  renderFrame(false);
}

// Gives tightly packed RGBA rows, top row first. On false the arguments are left untouched; that
// happens before the first frame and after a presented one unless keepPicture was called.
bool Renderer::readPixels(std::vector<uint8_t>& rgba, int& w, int& h) const {
  if (!finalFbo_ || frameCount_ == 0 || !pictureKept_) return false;
  w = width_;
  h = height_;
  std::vector<uint8_t> raw(size_t(w) * size_t(h) * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, finalFbo_);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  rgba.resize(raw.size());
  const size_t row = size_t(w) * 4;
  // With h = 3, output row 0 is taken from GL row 2 and output row 2 from GL row 0.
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
  // Must come before readPixels, which refuses a frame that went only to the window. The failure
  // below is therefore left for the case where no frame exists, such as right after a resize.
  r->keepPicture();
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
