// korvale2: the program in a window, with the keyboard and the sound card.
#include <cstdio>

#include "app/program.h"
#include "app/viewer_state.h"
#include "pack/map_pack.h"
#include "platform/machine/pc.h"
#include "platform/sdl/sdl_host.h"

int main(int argc, char** argv) {
  platform::Machine machine;
  platform::SdlHost host(machine);
  platform::PcInstall install(machine);
  machine.console.set_copy_to_stdout(true);

  std::string error;
  app::ViewerState state;
  if (argc > 1 && !pack::MapPack(argv[1], machine.dos, state, "korvale2", error)) {
    std::fprintf(stderr, "korvale2: %s\n", error.c_str());
    return 1;
  }
  if (!host.Start("Korvale2", error)) {
    std::fprintf(stderr, "korvale2: %s\n", error.c_str());
    return 1;
  }
  int exitCode = 0;
  try {
    exitCode = app::RunProgram(state);
  } catch (const platform::HostClosed&) {
    exitCode = 0;
  }
  host.Shutdown();
  return exitCode;
}
