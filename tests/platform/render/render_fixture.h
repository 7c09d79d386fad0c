#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/app/app.h"
#include "platform/core/log.h"
#include "platform/data/scene_manager.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/data/scene_loader.h"
#include "platform/input/input.h"
#include "platform/render/material.h"
#include "platform/render/render_settings.h"
#include "platform/render/renderer.h"
#include "platform/render/window.h"

// A headless world (its logic, layout and searches) drawn by a renderer of our own on an
// offscreen window, so a test sees real pixels without the World owning GL.
class RenderTest : public ::testing::Test {
 protected:
  static constexpr int kW = 320, kH = 180;
  void SetUp() override {
    bz::App::setHeadless(true);
    bz::World::get().start(true);
    bz::World::get().clearAll();
    bz::SceneManager::reset();
    bz::Time::reset();
    bz::Input::reset();
    bz::Log::clear();
    bz::Log::setEcho(false);
    bz::installMaterialProvider();
    bz::RenderSettings::resetToDefault();
    bz::App::setScreenSize(kW, kH);
  }
  void TearDown() override {
    bz::World::get().clearAll();
    if (renderer_) {
      bz::Renderer::setActive(nullptr);
      renderer_->shutdown();
      renderer_.reset();
    }
    window_.close();
  }
  // Opens the window and renderer at the test's size; fails the test when GL is missing.
  bz::Renderer& gl(int w = kW, int h = kH) {
    std::string err;
    bz::App::setScreenSize(w, h);
    EXPECT_TRUE(window_.open(w, h, "render test", &err)) << err;
    renderer_ = std::make_unique<bz::Renderer>();
    EXPECT_TRUE(renderer_->init(w, h)) << "shader build failed";
    bz::Renderer::setActive(renderer_.get());
    return *renderer_;
  }
  // One world frame (logic and layout) and one drawn frame.
  void frame() {
    bz::World::get().frame(1.0f / 60.0f);
    renderer_->renderFrame(false);
  }
  void loadScene(const std::string& file) {
    std::vector<bz::GameObject*> roots;
    nlohmann::json settings;
    ASSERT_TRUE(bz::SceneLoader::loadFile(file, roots, &settings));
    if (settings.contains("render")) bz::RenderSettings::apply(settings["render"]);
    bz::World::get().activateNew(roots);
  }
  // Pixel (x from the left, y from the top) of the last frame.
  std::array<int, 3> pixel(int x, int y) {
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    EXPECT_TRUE(renderer_->readPixels(px, w, h));
    const uint8_t* p = &px[(size_t(y) * size_t(w) + size_t(x)) * 4];
    return {p[0], p[1], p[2]};
  }
  static std::string fixture(const char* name) {
    return std::string(BELZORA_SOURCE_DIR) + "/tests/platform/render/fixtures/" + name;
  }

  bz::Window window_;
  std::unique_ptr<bz::Renderer> renderer_;
};
