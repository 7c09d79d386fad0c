#pragma once
#include <string>

struct SDL_Window;

namespace bz {

// An SDL window with a GL 3.3 core context (vsync when the driver offers it). Works with
// SDL's offscreen EGL driver too (no X server).
class Window {
 public:
  ~Window();
  bool open(int width, int height, const std::string& title, std::string* error = nullptr);
  void close();
  void swap();
  bool isOpen() const { return window_ != nullptr; }
  void drawableSize(int& w, int& h) const;
  void windowSize(int& w, int& h) const;
  SDL_Window* sdl() const { return window_; }

 private:
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool ownsVideo_ = false;
};

}  // namespace bz
