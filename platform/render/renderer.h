#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/light_reach.h"
#include "platform/render/mesh.h"
#include "platform/render/occlusion.h"
#include "platform/render/static_batches.h"
#include "platform/render/texture.h"

namespace bz {

class Camera;
class Light;
class Material;
class MeshRenderer;
class UiRenderer;

// The forward renderer: one shadowed light (spot or directional), up to kMaxLights lights per
// frame, distance fog, a grading pass (vignette, grain), then the UI on top. Everything is drawn
// into an offscreen target that stays readable after the frame (screenshots), then shown.
class Renderer {
 public:
  static constexpr int kMaxLights = 8;
  static constexpr int kMaxObjectLights = 6;   // lights that shade one object, strongest first
  // Where a frame's time went, each step waited out on its own (only while profiling: the
  // waits stop the rasterizer from overlapping the steps, so the sum is more than a frame).
  struct Steps { double collect = 0, shadow = 0, opaque = 0, transparent = 0, grading = 0, upscale = 0, ui = 0, present = 0; };
  struct Stats { int drawn = 0, culled = 0, occluded = 0, occluders = 0, shadowCasters = 0, lights = 0, uiQuads = 0, batches = 0, particles = 0;
                 int64_t triangles = 0;        // sent this frame, shadow pass included
                 int64_t shadedFragments = 0;  // lit fragments of the opaque pass (profiling only)
                 Steps steps;                  // profiling only
                 int64_t shadowRenders = 0, stillShadowRenders = 0; };   // counted over the renderer's life

  Renderer();
  ~Renderer();
  // Needs a current GL 3.3 (or ES 3.0) context. False (logged) when a shader does not build.
  bool init(int width, int height);
  void shutdown();
  void resize(int width, int height);
  // Draws the scene of the active camera and the UI into the frame target or, when `present` is
  // set, into the window's back buffer.
  void renderFrame(bool present = true);
  // Where the picture goes in the window's back buffer when presented (the window may be larger:
  // bars round a letterboxed view). Default: the back buffer is the picture's size.
  void setPresentRect(int x, int y, int windowW, int windowH);
  // The last frame, rows top-down, RGBA8. A presented frame went straight to the window: call
  // keepPicture first (it draws the same frame again into the readable target).
  bool readPixels(std::vector<uint8_t>& rgba, int& width, int& height) const;
  void keepPicture();

  // Cost knobs: one instanced draw per run of alike objects (else one draw per object, nearest
  // first), and a depth-only pass before lighting (else overlapping surfaces are lit and hidden).
  void setBatching(bool on) { batching_ = on; }
  void setDepthPrepass(bool on) { depthPrepass_ = on; }
  // Things wholly behind the big opaque boxes in view (walls, floors, doors) are not drawn.
  void setOcclusionCulling(bool on) { occlusionCulling_ = on; }
  bool occlusionCulling() const { return occlusionCulling_; }
  // Profiling waits for the rasterizer after every step and fills Stats::steps.
  void setProfiling(bool on) { profiling_ = on; }
  bool batching() const { return batching_; }
  bool depthPrepass() const { return depthPrepass_; }
  // The 3D pass is drawn at this share of the window's size (0.25..1) and scaled up under the
  // full-size UI, as phones do. Starts at the "render.resolutionScale" setting, else the default.
  static constexpr float kDefaultResolutionScale = 0.5f;
  void setResolutionScale(float scale);
  float resolutionScale() const { return resolutionScale_; }
  // The player's brightness: a gamma over the 3D picture (brightnessCurve), 1 leaves it alone.
  void setBrightness(float gamma) { brightness_ = gamma > 0.0f ? gamma : 1.0f; }
  float brightness() const { return brightness_; }
  int sceneWidth() const { return sceneW_; }
  int sceneHeight() const { return sceneH_; }

  int width() const { return width_; }
  int height() const { return height_; }
  const Stats& stats() const { return stats_; }
  MeshCache& meshes() { return meshes_; }
  TextureCache& textures() { return textures_; }
  UiRenderer& ui() { return *ui_; }

  // The renderer of the running window (nullptr headless).
  static Renderer* active();
  static void setActive(Renderer* r);

  // One object of this frame's draw lists (public for the batching helpers).
  struct DrawItem {
    const MeshRenderer* mr;
    const GpuMesh* mesh;
    Mat4 model;
    uint32_t tex;
    float sortKey;
    uint32_t lightList;   // count (3 bits), then the indices of the lights that reach it, 3 bits each
    const Material* mat;
    bool mirrored;        // negative scale: faces wind the other way
    bool merged;          // a static batch: world-space vertices with their texture coordinates
  };
  // Renderers still for this many frames join a static batch (cubes "render.batchCell" metres wide).
  static constexpr int kStillFrames = StaticBatches::kStillFrames;
  static constexpr int kDrawsPerFlush = 128;
  int staticBatchCount() const { return int(batches_.groups().size()); }

 private:
  // Per-object data of instanced draws, in the layout of the shaders' instance attributes.
  struct Instance {
    float model[16];
    float color[4];
    float emission[4];   // rgb glow, a: receives shadows
    float lightList;
    float normal[9];     // normal matrix, column by column
  };
  struct LightPick { const Light* light; float score; Vec3 pos; float range; bool directional; Vec3 lo, hi; };
  // What the camera sees this frame, handed from one step of drawScene to the next.
  struct FrameView {
    const Camera* cam = nullptr;
    Vec3 camPos{0}, camForward{0, 0, 1}, camRight{1, 0, 0}, camUp{0, 1, 0};
    Mat4 viewProj{1.0f};
    LiveList<MeshRenderer>* renderers = nullptr;    // the render system's live lists
    LiveList<Light>* lights = nullptr;
    bool shadows = false;                           // a shadowed light is in the frame
    size_t opaqueFirst = 0, transparentFirst = 0;   // where each list starts in instances_
  };
  // GL uniform locations, looked up once.
  struct Uniforms {
    int viewProj, shadowMat, tiling, metricUV, shadowNormalBias;
    int tex, shadowMap, bump, specular, unlit, seeThrough, camPos, ambient, fogColor, fogDensity,
        exposure, lightPos, lightColor, lightDir, lightParam, lightLo, lightHi, shadowLight;
    int dLightViewProj;
    int pScene, pResolution, pTexel, pAntialias, pVignette, pGrain, pFrame, pGamma;
  };

  // The 3D pass (renderer_scene.cpp): lights, collect, shadow, passes.
  void drawScene(const Camera* cam);
  void collect(FrameView& v);
  void drawPasses(const FrameView& v);
  void appendInstances(const std::vector<DrawItem>& list);
  void bindInstances(const GpuMesh& mesh, size_t firstInstance);
  void bindSingle(const GpuMesh& mesh, size_t instanceIndex);
  void drawParticles(const Mat4& viewProj, const Vec3& right, const Vec3& up);
  // Lights and the shadow map (renderer_lights.cpp).
  void gatherLights(LiveList<Light>& lights, LiveList<MeshRenderer>& renderers, const Vec3& camPos);
  bool computeShadowMatrix(const Vec3& camPos, const Vec3& camForward);
  // `lo`..`hi` bound the object in the world, `centre` and `radius` its sphere.
  uint32_t pickLights(const Vec3& centre, float radius, const Vec3& lo, const Vec3& hi) const;
  void updateShadowMap(bool shadows);
  void renderShadowMap(uint32_t fbo, size_t first, size_t end, bool clear);
  void uploadLights(bool shadows);
  // Targets (renderer.cpp).
  void createTargets();
  void destroyTargets();

  int width_ = 0, height_ = 0;
  int sceneW_ = 0, sceneH_ = 0;   // size of the 3D pass
  int presentX_ = 0, presentY_ = 0, windowW_ = 0, windowH_ = 0;   // 0: the window is the picture
  float resolutionScale_ = kDefaultResolutionScale;
  bool batching_ = false, depthPrepass_ = false, profiling_ = false, occlusionCulling_ = true;
  float brightness_ = 1.0f;
  OcclusionBuffer occlusion_;
  double stepStart_ = 0;
  uint32_t fragmentQuery_ = 0;
  // While profiling: waits for the rasterizer and adds the time since the last mark to `slot`.
  void mark(double& slot);   // nearest-first single draws measured fastest on llvmpipe
  uint32_t sceneFbo_ = 0, sceneColor_ = 0, sceneDepth_ = 0;
  uint32_t gradedFbo_ = 0, gradedColor_ = 0;   // the graded 3D pass, at its own size
  uint32_t finalFbo_ = 0, finalColor_ = 0;
  bool pictureKept_ = false;   // the last frame is in finalFbo_ (not presented straight)
  uint32_t shadowFbo_ = 0, shadowTex_ = 0;             // still casters with the moving ones over them
  uint32_t stillShadowFbo_ = 0, stillShadowTex_ = 0;   // the still casters alone
  uint32_t sampledShadowTex_ = 0;
  int shadowSize_ = 1024;
  uint32_t litProgram_ = 0, depthProgram_ = 0, postProgram_ = 0;
  uint32_t emptyVao_ = 0, instanceVbo_ = 0;
  std::vector<Instance> instances_;
  struct ParticleVertex { float x, y, z, u, v, r, g, b, a; };
  std::vector<ParticleVertex> particleVerts_;
  uint32_t particleProgram_ = 0, particleVao_ = 0, particleVbo_ = 0;
  Mat4 lightViewProj_{1.0f};
  uint64_t stillSignature_ = 0, movingSignature_ = 0;
  bool stillValid_ = false, movingValid_ = false;
  size_t stillCasters_ = 0;   // casters_ holds the still ones first
  MeshCache meshes_;
  TextureCache textures_;
  std::unique_ptr<UiRenderer> ui_;
  std::vector<DrawItem> opaque_, transparent_, casters_;
  StaticBatches batches_;
  std::vector<LightPick> lights_;
  LightReach reach_;
  uint64_t reachSurfaces_ = ~0ull;   // the batches' generation the surfaces were gathered at
  const Light* shadowLight_ = nullptr;
  Mat4 shadowMatrix_{1.0f};
  Stats stats_;
  uint64_t frameCount_ = 0;
  Uniforms u_{};
};

namespace renderer {
// Writes the last rendered frame to a PNG (rows flipped to top-down). False headless, before
// the first frame, or when the file cannot be written.
bool saveScreenshot(const std::string& path);
}  // namespace renderer

}  // namespace bz
