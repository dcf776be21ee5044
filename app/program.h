// The program's entry and outer sequence: the console dialogue, set-up, intro,
// viewer and outro, on whatever machine Pc() is.
#pragma once

namespace app {

// Runs the whole program and returns its exit code. A runtime error ends it here:
// its line goes to the console, an explanation to standard error, and the
// program's interrupt handlers are taken off before anything is released.
int RunProgram();
struct ViewerState;
// The same on a state the caller keeps, so that a test can look at it afterwards.
int RunProgram(ViewerState& state);

// True under Windows 4 or later, as the multiplex interrupt tells.
bool DetectWindows();

// The console dialogue and the set-up; false when the user ended the program
// at the music question.
bool RunIntro();
void RunOutro();

}  // namespace app
