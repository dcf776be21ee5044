// korvale2: the program in a window, with the keyboard and the sound card.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/default_pack.h"
#include "app/program.h"
#include "app/viewer_state.h"
#include "pack/map_pack.h"
#include "platform/machine/pc.h"
#include "platform/sdl/sdl_host.h"

int main(int argc, char** argv) {
  app::CommandLine line;
  std::string error;
  if (!app::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc), line, error)) {
    std::fprintf(stderr, "korvale2: %s\n%s", error.c_str(), app::UsageText().c_str());
    return 2;
  }
  if (line.action == app::CommandLine::Action::kHelp) {
    std::fputs(app::UsageText().c_str(), stdout);
    return 0;
  }
  if (line.action == app::CommandLine::Action::kVersion) {
    std::printf("korvale2 %s\n", KORVALE_VERSION);
    return 0;
  }

  platform::Machine machine;
  platform::SdlHost host(machine);
  host.SetScaling(line.scaling);
  platform::PcInstall install(machine);
  machine.console.set_copy_to_stdout(true);

  // A pack named on the command line may be a folder or a ZIP; the one found by
  // default is always an archive, so a folder called korvale2.dat is refused as such.
  app::ViewerState state;
  state.OpeningBaud = line.baud;
  if (line.packPath.empty()) {
    const std::string pack = app::FindDefaultPack(app::InstalledPackPlaces(
        std::getenv("XDG_DATA_HOME"), std::getenv("XDG_DATA_DIRS"), std::getenv("HOME"), KORVALE_INSTALLED_DATA_DIR));
    if (!pack.empty()) machine.dos.MapFile(app::kArchiveName, pack);
  } else if (!pack::MapPack(line.packPath, machine.dos, state, "korvale2", error)) {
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
  } catch (const platform::HostStopped&) {
    exitCode = 0;
  }
  host.Shutdown();
  return exitCode;
}
