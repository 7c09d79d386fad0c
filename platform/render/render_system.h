#pragma once
#include <memory>

#include "platform/core/world.h"
#include "platform/input/sdl_input.h"
#include "platform/render/renderer.h"
#include "platform/render/window.h"

namespace bz {

// The window and the renderer as an engine service. Windowed runs open an SDL window with a
// GL 3.3 core context, pump SDL events into Input at the start of each frame (SDL_QUIT quits,
// resizes update App's screen size) and draw in the render phase. Headless runs touch no GL:
// only the material provider and scene render settings are set up.
class RenderSystem : public EngineSystem {
 public:
  const char* systemName() const override { return "render"; }
  int order() const override { return -100; }   // events before the UI reads pointers
  void start(World& w) override;
  void shutdown() override;
  void beginFrame() override;
  void render() override;
  void sceneLoaded(Scene& s) override;

  bool windowed() const { return window_.isOpen(); }
  Renderer* renderer() { return renderer_.get(); }
  SdlInput& input() { return input_; }
  static RenderSystem* get();

 private:
  void syncSize();
  Window window_;
  std::unique_ptr<Renderer> renderer_;
  SdlInput input_;
};

}  // namespace bz
