// The viewer's music: a module from the archive started on the timer, stopped and freed
// again, and the three-line indicator of the F-key modules.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "archive/resource_archive.h"
#include "music/module_player.h"
#include "textscreen/text_canvas.h"

namespace music {

// The music fields of the viewer's shared state. While MusicRunning, the module and the
// work area belong to the player and nothing else touches them.
struct MusicState {
  bool MusicWanted = false;  // asked at start-up, never changed afterwards
  bool MusicRunning = false;
  std::vector<uint8_t> MusicModule;
  uint16_t MusicModuleSize = 0;  // low 16 bits of the entry's size
  std::unique_ptr<PlayerWorkArea> MusicWorkArea;
};

// Loads the module `name` and starts it in mode OwnTimer, if music is wanted. A missing
// entry leaves the music off without a word.
void StartMusic(MusicState& state, archive::ResourceArchive& archive, const std::string& name);
// Stops the playing module, if any, and frees its memory.
void StopMusic(MusicState& state);
// Draws "msx.F1" .. "msx.F3" at columns 16-21, rows 16-18, `current` (1..3) highlighted,
// and shows rows 15-18 of columns 16-22.
void ShowMusicPanel(textscreen::TextCanvas& canvas, int current);

}  // namespace music
