// The shared globals of the run: one instance for the program's lifetime,
// every field false, zero or empty when the program starts.
#pragma once

#include <memory>

#include "archive/resource_archive.h"
#include "music/music_control.h"
#include "textscreen/list_menu.h"
#include "textscreen/text_canvas.h"

namespace app {

struct ViewerState : music::MusicState {
  bool UseAltFont = false;  // the last text view asked for the alternate font
  std::unique_ptr<textscreen::TextCanvas> Canvas;
  std::unique_ptr<archive::ResourceArchive> Archive;
  std::unique_ptr<textscreen::ListMenu> Menu;
};

// The run's state; valid while RunProgram runs.
ViewerState& Viewer();

}  // namespace app
