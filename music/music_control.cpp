// Starting and stopping the viewer's music.
#include "music/music_control.h"

#include <algorithm>

namespace music {

void StartMusic(PlayerStatics& player, MusicState& state, archive::ResourceArchive& archive, const std::string& name) {
  if (!state.MusicWanted) {
    state.MusicRunning = false;
    return;
  }
  // Callers stop the music first; should one not, the player must let go of the old
  // buffer before LoadEntry replaces it.
  StopMusic(player, state);
  int32_t size = 0;
  if (archive.LoadEntry(name, state.MusicModule, size) != 0) {
    state.MusicRunning = false;
    return;
  }
  state.MusicModuleSize = uint16_t(size);
  state.MusicWorkArea = std::make_unique<PlayerWorkArea>();
  const uint16_t bytes = uint16_t(std::min<size_t>(state.MusicModuleSize, state.MusicModule.size()));
  StartPlayer(player, OwnTimer, state.MusicModule.data(), bytes, state.MusicWorkArea.get());
  state.MusicRunning = true;
}

void StopMusic(PlayerStatics& player, MusicState& state) {
  if (!state.MusicRunning || !state.MusicWanted) return;
  StopPlayer(player);
  state.MusicWorkArea.reset();
  state.MusicModule = std::vector<uint8_t>();
  state.MusicRunning = false;
}

}  // namespace music
