// Rendering costs at 1280x720 under this machine's GL: a lit house-sized scene of 1,000 objects
// with 8 lights (one casting shadows), fog and grading, plus 150 UI elements (the 3D pass at the
// renderer's default resolution scale; BELZORA_SET_render.resolutionScale=1 gives full size,
// set through `env`); and the CPU cost
// of UI layout and hit testing alone. Figures are medians, also given as a share of the 16.7 ms
// frame of a 60 Hz phone (and of the 0.5 ms budget for UI work).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/app/app.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/gl.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_settings.h"
#include "platform/render/renderer.h"
#include "platform/render/window.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_system.h"

using namespace bz;

namespace {

constexpr double kFrameMs = 1000.0 / 60.0;
constexpr int kW = 1280, kH = 720;

struct Setup {
  Window window;
  Renderer renderer;
  bool ok = false;
};

// Deterministic scatter without touching the game's random stream.
float hash01(int i, int k) {
  uint32_t h = uint32_t(i) * 2654435761u ^ uint32_t(k) * 40503u;
  h ^= h >> 15;
  h *= 2246822519u;
  h ^= h >> 13;
  return float(h & 0xffffff) / float(0xffffff);
}

void buildScene() {
  World& w = World::get();
  const char* mats[] = {"floor_boards", "wallpaper_faded", "furniture_wood", "rusty_metal", "plaster_stained", "tiles_kitchen"};
  const char* meshes[] = {"box", "box", "box", "cylinder", "sphere", "capsule"};
  // Floor, ceiling and walls of a 30 m x 30 m storey, then 996 props.
  auto shell = [&](const char* name, Vec3 p, Vec3 s, const char* mat) {
    GameObject* o = w.createObject(name);
    o->transform().setPosition(p);
    o->transform().setLocalScale(s);
    auto* mr = o->addComponent<MeshRenderer>();
    mr->material = Assets::find<Material>(mat);
  };
  shell("Floor", {0, -0.05f, 0}, {30, 0.1f, 30}, "floor_boards");
  shell("Ceiling", {0, 3.05f, 0}, {30, 0.1f, 30}, "plaster_stained");
  shell("WallA", {-15, 1.5f, 0}, {0.2f, 3, 30}, "wallpaper_faded");
  shell("WallB", {15, 1.5f, 0}, {0.2f, 3, 30}, "wallpaper_faded");
  for (int i = 0; i < 996; ++i) {
    GameObject* o = w.createObject("Prop");
    float x = -14 + 28 * hash01(i, 1), z = -14 + 28 * hash01(i, 2);
    float sx = 0.2f + 1.2f * hash01(i, 3), sy = 0.2f + 2.0f * hash01(i, 4), sz = 0.2f + 1.2f * hash01(i, 5);
    o->transform().setPosition({x, sy * 0.5f, z});
    o->transform().setLocalScale({sx, sy, sz});
    o->transform().setEulerAngles({0, 360 * hash01(i, 6), 0});
    auto* mr = o->addComponent<MeshRenderer>();
    mr->mesh = meshes[i % 6];
    mr->material = Assets::find<Material>(mats[(i / 6) % 6]);
  }
  GameObject* cam = w.createObject("Camera");
  cam->transform().setPosition({-12, 1.6f, -12});
  cam->transform().setEulerAngles({5, 45, 0});
  cam->addComponent<Camera>();
  for (int i = 0; i < 8; ++i) {
    GameObject* o = w.createObject("Lamp");
    auto* l = o->addComponent<Light>();
    o->transform().setPosition({-10 + 20 * hash01(i, 7), 2.6f, -10 + 20 * hash01(i, 8)});
    l->color = Color(1.0f, 0.75f, 0.5f);
    l->intensity = 1.5f;
    l->range = 8;
    if (i == 0) {
      l->type = LightType::Spot;
      l->shadows = true;
      l->spotAngle = 110;
      o->transform().setPosition({-8, 2.8f, -8});
      o->transform().setEulerAngles({90, 0, 0});
    }
  }
  // 150 UI elements: images (some filled gauges) and texts over the whole screen.
  GameObject* hud = w.createObject("HUD");
  hud->addComponent<Canvas>();
  hud->addComponent<RectTransform>();
  for (int i = 0; i < 150; ++i) {
    GameObject* e = w.createObject("E", &hud->transform());
    auto* rt = e->addComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = {0, 0};
    rt->pivot = {0, 0};
    rt->anchoredPosition = {float(i % 15) * 125.0f + 10, float(i / 15) * 105.0f + 10};
    rt->sizeDelta = {115, 95};
    if (i % 3 == 2) {
      auto* t = e->addComponent<Text>();
      t->text = "Escape to survive.";
      t->fontSize = 22;
    } else {
      auto* img = e->addComponent<Image>();
      img->color = Color(0.2f, 0.05f, 0.05f, 0.6f);
      if (i % 3 == 1) {
        img->type = ImageType::Filled;
        img->fillMethod = FillMethod::Radial360;
        img->setFillAmount(0.66f);
      }
      if (i % 5 == 0) e->addComponent<Button>();
    }
  }
}

Setup& setup() {
  static Setup* s = [] {
    auto* st = new Setup;
    if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    Log::setEcho(false);
    App::setHeadless(true);
    App::setScreenSize(kW, kH);
    World::get().start(true);   // logic, layout and searches; the GL below is ours
    installMaterialProvider();
    std::string err;
    if (!st->window.open(kW, kH, "bench", &err)) {
      std::fprintf(stderr, "bench_render: %s\n", err.c_str());
      return st;
    }
    st->ok = st->renderer.init(kW, kH);
    // BENCH_RENDER_BATCHING=0 / BENCH_RENDER_PREPASS=0 compare the cost knobs in one run.
    if (const char* b = std::getenv("BENCH_RENDER_BATCHING")) st->renderer.setBatching(std::atoi(b) != 0);
    if (const char* p = std::getenv("BENCH_RENDER_PREPASS")) st->renderer.setDepthPrepass(std::atoi(p) != 0);
    Renderer::setActive(&st->renderer);
    buildScene();
    World::get().frame(1.0f / 60.0f);
    return st;
  }();
  return *s;
}

double median(std::vector<double>& v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

void BM_RenderFrame_1000Objects_8Lights_150Ui(benchmark::State& state) {
  Setup& s = setup();
  if (!s.ok) { state.SkipWithError("no GL"); return; }
  UiSystem* ui = World::get().system<UiSystem>();
  std::vector<double> ms;
  ms.reserve(4096);
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    if (ui) ui->layout();
    s.renderer.renderFrame(false);
    glFinish();   // the rasterizer works on threads; count the whole frame
    double d = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    ms.push_back(d);
    state.SetIterationTime(d / 1000.0);
  }
  double m = median(ms);
  state.counters["median_ms"] = m;
  state.counters["%_of_16.7ms"] = 100.0 * (m / kFrameMs);
  state.counters["drawn"] = s.renderer.stats().drawn;
  state.counters["shadow_casters"] = s.renderer.stats().shadowCasters;
  state.counters["lights"] = s.renderer.stats().lights;
  state.counters["ui_quads"] = s.renderer.stats().uiQuads;
  state.counters["batches"] = s.renderer.stats().batches;
  state.counters["static_batches"] = s.renderer.staticBatchCount();
  state.counters["scene_scale"] = s.renderer.resolutionScale();
}
BENCHMARK(BM_RenderFrame_1000Objects_8Lights_150Ui)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_UiLayoutAndHitTest_150Elements(benchmark::State& state) {
  Setup& s = setup();
  (void)s;
  UiSystem* ui = World::get().system<UiSystem>();
  if (!ui) { state.SkipWithError("no UI system"); return; }
  std::vector<double> ms;
  ms.reserve(1 << 16);
  int hits = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    ui->layout();
    // Ten pointers a frame is far more than two thumbs.
    for (int k = 0; k < 10; ++k) hits += ui->hitTest({float(k * 127 % kW), float(k * 71 % kH)}) != nullptr;
    double d = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    ms.push_back(d);
  }
  benchmark::DoNotOptimize(hits);
  double m = median(ms);
  state.counters["median_ms"] = m;
  state.counters["%_of_0.5ms"] = 100.0 * (m / 0.5);
  state.counters["%_of_16.7ms"] = 100.0 * (m / kFrameMs);
}
BENCHMARK(BM_UiLayoutAndHitTest_150Elements)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
