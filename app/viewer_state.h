// The shared globals of the run: one instance for the program's lifetime,
// every field false, zero or empty when the program starts.
#pragma once

#include <memory>

#include "archive/resource_archive.h"

namespace app {

struct ViewerState {
  bool MusicWanted = false;
  bool MusicRunning = false;
  std::unique_ptr<archive::ResourceArchive> Archive;
};

// The run's state; valid while RunProgram runs.
ViewerState& Viewer();

}  // namespace app
