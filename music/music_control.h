// The viewer's music: a module from the archive started on the timer, stopped and freed
// again.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "archive/resource_archive.h"
#include "music/module_player.h"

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

// Loads the module `name` and starts it on `player` in mode OwnTimer, if music is
// wanted. A missing entry leaves the music off without a word.
void StartMusic(PlayerStatics& player, MusicState& state, archive::ResourceArchive& archive, const std::string& name);
// Stops the playing module, if any, and frees its memory.
void StopMusic(PlayerStatics& player, MusicState& state);

}  // namespace music
