// The program's entry and outer sequence: the console dialogue, set-up, intro,
// viewer and outro, on whatever machine Pc() is.
#pragma once

#include <cstdint>

namespace app {

struct ViewerState;
// Runs the whole program on `state` (which the caller keeps, so that a test can
// look at it afterwards) and returns its exit code. A runtime error ends it here:
// its line goes to the console, an explanation to standard error, and the
// program's interrupt handlers are taken off before anything is released. A
// HostStopped passes through to the caller, the handlers taken off first too.
int RunProgram(ViewerState& state);

// True under Windows 4 or later, as the multiplex interrupt tells.
bool DetectWindows();

// The console dialogue and the set-up; false when the user ended the program
// at the music question.
bool RunIntro(ViewerState& state);
void RunOutro(ViewerState& state);

// The palette offset of outro step n (0, -1, ... -63): -63 sin(pi + n/63 pi/2)
// at extended precision, rounded halves to even; 0 first, -63 last.
int16_t OutroPaletteOffset(int n);

}  // namespace app
