/*
 * Moves and sizes an X11 window by direct Xlib requests, once SDL has supplied the native handles
 * and the root window shows no window manager.
 */
#include "platform/sdl/x11_window.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace platform {

namespace {

// A window manager of today announces itself on the root window.
bool HasWindowManager(Display* display) {
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  // Success alone proves nothing: a missing property also returns it, with a count of zero.
  const bool found = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, AnyPropertyType, &type,
                                        &format, &count, &after, &data) == Success &&
                     count > 0;
  if (data) XFree(data);
  return found;
}

}  // namespace

void FitWindowWithoutManager(SDL_Window* window, bool fullScreen) {
  SDL_SysWMinfo info;
  // SDL reads this version before filling the struct, and the call fails if it is unset.
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  Display* display = info.info.x11.display;
  if (HasWindowManager(display)) return;
  SDL_Rect bounds{};
  if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &bounds) != 0) return;
  if (fullScreen) {
    XMoveResizeWindow(display, info.info.x11.window, bounds.x, bounds.y, unsigned(bounds.w), unsigned(bounds.h));
  } else {
    // On a 1920x1080 display at 0,0, a 960x720 window lands at 480,180.
    int width = 0, height = 0;
    SDL_GetWindowSize(window, &width, &height);
    XMoveResizeWindow(display, info.info.x11.window, bounds.x + (bounds.w - width) / 2,
                      bounds.y + (bounds.h - height) / 2, unsigned(width), unsigned(height));
  }
  // Xlib buffers requests, so the move is sent now.
  XFlush(display);
}

}  // namespace platform
