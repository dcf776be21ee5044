// What a window manager would do for the window, done by hand where there is
// no window manager (a bare X server, a kiosk).
#pragma once

struct SDL_Window;

namespace platform {

// Full screen on X without a window manager: nobody answers SDL's request,
// yet SDL takes the window for the display's size and draws for it, so only a
// corner of the picture would show. There the window is moved and sized to the
// display (or back to SDL's windowed size, centred) here. Elsewhere nothing.
void FitWindowWithoutManager(SDL_Window* window, bool fullScreen);

}  // namespace platform
