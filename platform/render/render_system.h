#pragma once
#include <cstdint>
#include <memory>

#include "platform/core/live_list.h"
#include "platform/core/world.h"
#include "platform/input/sdl_input.h"
#include "platform/render/renderer.h"
#include "platform/render/window.h"

namespace bz {

class Light;
class MeshRenderer;

// The window and the renderer as an engine service. Windowed runs open an SDL window with a
// GL 3.3 core context, pump SDL events into Input at the start of each frame (SDL_QUIT quits,
// resizes update App's screen size) and draw in the render phase. Headless runs touch no GL:
// only the material provider and scene render settings are set up.
class RenderSystem : public EngineSystem {
 public:
  const char* systemName() const override { return "render"; }
  SystemOrder order() const override { return SystemOrder::Window; }
  void start(World& w) override;
  void shutdown() override;
  void beginFrame() override;
  void render() override;
  void sceneLoaded(Scene& s) override;

  bool windowed() const { return window_.isOpen(); }
  // Where the game's picture goes in a drawable of w x h pixels (x, y from the bottom-left, width,
  // height): all of it, unless it is narrower than tall, where a 16:9 band across the middle.
  static void contentRect(int w, int h, int& x, int& y, int& cw, int& ch);
  Renderer* renderer() { return renderer_.get(); }
  SdlInput& input() { return input_; }
  // What a frame draws: the renderers and lights that are live, in the order they were shown.
  // Kept headless too, so a renderer of a test's own sees them.
  LiveList<MeshRenderer>& meshRenderers() { return meshRenderers_; }
  LiveList<Light>& lights() { return lights_; }

 private:
  void syncSize();
  // Brightness and resolution scale every frame (both return at once when unchanged); the
  // keys the window reads when the player changed them.
  void applyPlayerSettings();
  bool scaleFromCommandLine_ = false;
  uint32_t settingsRevision_ = 0;
  Window window_;
  std::unique_ptr<Renderer> renderer_;
  SdlInput input_;
  LiveList<MeshRenderer> meshRenderers_;
  LiveList<Light> lights_;
};

}  // namespace bz
