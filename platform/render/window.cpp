/*
 * Opens an SDL window with a GL context and tears both down again. open() either leaves everything
 * ready for swap() and the size queries or undoes its partial work through close(), which the
 * destructor also runs.
 */
#include "platform/render/window.h"

#include <SDL2/SDL.h>

namespace bz {

Window::~Window() { close(); }

bool Window::open(int width, int height, const std::string& title, std::string* error) {
  // The message is built before close(), whose SDL calls could replace the text SDL_GetError()
  // returns.
  auto fail = [&](const char* what) {
    if (error) *error = std::string(what) + ": " + SDL_GetError();
    close();
    return false;
  };
  // Video that was started elsewhere leaves ownsVideo_ false, so close() does not shut it down.
  if (!SDL_WasInit(SDL_INIT_VIDEO)) {
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");   // fingers arrive as fingers only
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) return fail("SDL video");
    ownsVideo_ = true;
  }
  // SDL reads these attributes when it creates the window and context, so they are set first.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                             SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) return fail("window");
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) return fail("GL 3.3 context");
  SDL_GL_MakeCurrent(window_, context_);
  SDL_GL_SetSwapInterval(1);   // the offscreen driver has no vsync; that is fine
  return true;
}

void Window::close() {
  // The context goes before its window, and the window before the subsystem. Clearing the handles
  // and the flag makes a second call do nothing.
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(window_);
  context_ = nullptr;
  window_ = nullptr;
  if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
  ownsVideo_ = false;
}

void Window::swap() {
  if (window_) SDL_GL_SwapWindow(window_);
}

void Window::drawableSize(int& w, int& h) const {
  w = h = 0;
  if (window_) SDL_GL_GetDrawableSize(window_, &w, &h);
}

void Window::windowSize(int& w, int& h) const {
  w = h = 0;
  if (window_) SDL_GetWindowSize(window_, &w, &h);
}

}  // namespace bz
