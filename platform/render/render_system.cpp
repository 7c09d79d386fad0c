/*
 * Ties the window, SDL events, input and renderer to the engine's phases. Start opens the window
 * before the renderer, which needs its GL context, and then fits the picture to the drawable; each
 * frame first drains the event queue and applies the player's settings, and later draws and swaps.
 * A size change goes through one path that tells the app, the input and the renderer the same
 * content rectangle, so pointer positions and picture stay matched.
 */
#include "platform/render/render_system.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/app/app.h"
#include "platform/app/player_settings.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/data/scene_loader.h"
#include "platform/render/material.h"
#include "platform/render/render_settings.h"

namespace bz {

void RenderSystem::start(World& world) {
  installMaterialProvider();
  RenderSettings::resetToDefault();
  if (world.headless() || App::headless()) return;
  int w = App::screenWidth() > 0 ? App::screenWidth() : 1280;
  int h = App::screenHeight() > 0 ? App::screenHeight() : 720;
  std::string err;
  if (!window_.open(w, h, App::productName().empty() ? "Belzora" : App::productName(), &err)) {
    logError("render: cannot open the window (" + err + ")");
    return;
  }
  int dw, dh;
  window_.drawableSize(dw, dh);
  renderer_ = std::make_unique<Renderer>();
  if (!renderer_->init(dw, dh)) {
    logError("render: the renderer did not start");
    // With renderer_ empty, render returns at once, and shutdown has no GL objects left to free.
    renderer_.reset();
    window_.close();
    return;
  }
  // A scale given on the command line (tools, tests) holds; otherwise the player's applies.
  scaleFromCommandLine_ = Settings::has("render.resolutionScale");
  Renderer::setActive(renderer_.get());
  App::setScreenshotHandler([](const std::string& path) { return renderer::saveScreenshot(path); });
  SDL_StartTextInput();
  // init was given the whole drawable; this cuts the picture to the content rectangle and tells
  // App and the input about it.
  syncSize();
}

void RenderSystem::contentRect(int w, int h, int& x, int& y, int& cw, int& ch) {
  // A window narrower than it is tall keeps a landscape picture with bars above and below
  // rather than squeezing the game into a slit.
  cw = w;
  // A 600 x 800 window gets a band 337 high (600 * 9 / 16, rounded down) with y = 231. The lower
  // bound of 1 matters for a width of 1, where the division gives 0.
  ch = w < h ? std::max(1, w * 9 / 16) : h;
  x = 0;
  y = (h - ch) / 2;
}

void RenderSystem::syncSize() {
  int dw, dh, ww, wh;
  window_.drawableSize(dw, dh);
  window_.windowSize(ww, wh);
  // A drawable without area leaves the last good sizes in place.
  if (dw <= 0 || dh <= 0) return;
  int cx, cy, cw, ch;
  contentRect(dw, dh, cx, cy, cw, ch);
  App::setScreenSize(cw, ch);
  input_.setScreen(dw, dh, ww, wh);
  input_.setContentRect(cx, cy, cw, ch);
  if (renderer_) {
    renderer_->resize(cw, ch);
    renderer_->setPresentRect(cx, cy, dw, dh);
  }
}

void RenderSystem::beginFrame() {
  if (!window_.isOpen()) return;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT) App::quit();
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) syncSize();
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) App::notifyLifecycle(AppEvent::FocusLost);
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) App::notifyLifecycle(AppEvent::FocusGained);
    if (e.type == SDL_APP_WILLENTERBACKGROUND || (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_MINIMIZED))
      App::notifyLifecycle(AppEvent::Paused);
    if (e.type == SDL_APP_DIDENTERFOREGROUND || (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_RESTORED))
      App::notifyLifecycle(AppEvent::Resumed);
    // Comparing before and after the event reports the loss once, at the moment the pad goes, and
    // not on every later event without one.
    const bool hadPad = input_.hasGamepad();
    input_.handleEvent(e);
    if (hadPad && !input_.hasGamepad()) App::notifyLifecycle(AppEvent::GamepadLost);
  }
  applyPlayerSettings();
  input_.endEvents(Time::unscaledDeltaTime());
}

void RenderSystem::applyPlayerSettings() {
  const PlayerSettings& p = PlayerSettings::current();
  if (renderer_) {
    renderer_->setBrightness(p.brightness);
    if (!scaleFromCommandLine_) renderer_->setResolutionScale(p.resolutionScale);
  }
  if (settingsRevision_ == PlayerSettings::revision()) return;
  settingsRevision_ = PlayerSettings::revision();
  const auto key = [&](KeyAction a) { return p.keys[size_t(a)]; };
  input_.setKeys({key(KeyAction::WalkForward), key(KeyAction::WalkBack), key(KeyAction::WalkLeft), key(KeyAction::WalkRight)},
                 key(KeyAction::LookToggle));
}

void RenderSystem::render() {
  if (!renderer_) return;
  renderer_->renderFrame(true);
  window_.swap();
}

void RenderSystem::sceneLoaded(Scene&) {
  // Without the reset, keys the new scene leaves out would keep the last scene's values.
  RenderSettings::resetToDefault();
  const auto& s = sceneSettings();
  if (s.is_object() && s.contains("render")) RenderSettings::apply(s["render"]);
}

// The window closes last because the renderer's GL objects can only be deleted while its context
// exists. The active pointer is cleared before the renderer is destroyed, so nobody finds a dead
// one through it.
void RenderSystem::shutdown() {
  input_.shutdown();
  if (renderer_) {
    Renderer::setActive(nullptr);
    renderer_->shutdown();
    renderer_.reset();
    App::setScreenshotHandler(nullptr);
  }
  window_.close();
}

BZ_SYSTEM(RenderSystem);

}  // namespace bz
