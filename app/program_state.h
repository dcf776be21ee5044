// What the running program keeps for its interrupt handlers and its pictures,
// which on DOS sat in its data segment: one instance for a run, owned by it
// (ViewerState::Program), reached by the handlers through their context. A test
// makes a fresh one with the state it runs on.
#pragma once

#include "app/keyboard_handler.h"
#include "music/module_player.h"
#include "picture/picture_state.h"

namespace app {

struct ProgramState {
  music::PlayerStatics Player;  // the timer interrupt's context
  KeyboardState Keyboard;       // the keyboard interrupt's context
  picture::PictureState Picture;
};

}  // namespace app
