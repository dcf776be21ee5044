// korvale2: the program in a window (or in the terminal), with the keyboard and
// the sound card.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app/program.h"
#include "app/viewer_state.h"
#include "archive/resource_archive.h"
#include "platform/machine/pc.h"
#include "platform/machine/printable.h"
#include "platform/sdl/sdl_host.h"
#include "platform/terminal/terminal_host.h"
#include "programs/default_pack.h"
#include "programs/map_pack.h"
#include "programs/window_command_line.h"

int main(int argc, char** argv) {
  programs::CommandLine line;
  std::string error;
  if (!programs::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc), line, error)) {
    std::fprintf(stderr, "korvale2: %s\n%s", platform::Printable(error).c_str(), programs::UsageText().c_str());
    return 2;
  }
  if (line.action == programs::CommandLine::Action::kHelp) {
    std::fputs(programs::UsageText().c_str(), stdout);
    return 0;
  }
  if (line.action == programs::CommandLine::Action::kVersion) {
    std::printf("korvale2 %s\n", KORVALE_VERSION);
    return 0;
  }

  // Without a display, a terminal at hand is the screen.
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if (!line.terminal && !(display && *display) && !(wayland && *wayland) && isatty(STDIN_FILENO) &&
      isatty(STDOUT_FILENO)) {
    std::fprintf(stderr, "korvale2: no display: showing the pack in this terminal (--terminal)\n");
    line.terminal = true;
  }

  platform::Machine machine;
  platform::PcInstall install(machine);
  std::optional<platform::SdlHost> window;
  std::optional<platform::TerminalHost> terminal;
  if (line.terminal) {
    terminal.emplace(machine);
    terminal->SetSoundWanted(line.sound);
  } else {
    window.emplace(machine);
    window->SetScaling(line.scaling);
    window->SetSoundWanted(line.sound);
    // The terminal host shows the console's text itself once it has given the terminal back.
    machine.console.set_copy_to_stdout(true);
  }

  // A pack named on the command line may be a folder or a ZIP; the one found by
  // default is always an archive, so a folder called korvale2.dat is refused as such.
  app::ViewerState state;
  state.OpeningBaud = line.baud;
  if (line.packPath.empty()) {
    const std::string pack = programs::FindDefaultPack(programs::InstalledPackPlaces(
        std::getenv("XDG_DATA_HOME"), std::getenv("XDG_DATA_DIRS"), std::getenv("HOME"), KORVALE_INSTALLED_DATA_DIR));
    if (!pack.empty()) machine.dos.MapFile(archive::kArchiveName, pack);
  } else if (!programs::MapPack(line.packPath, machine.dos, state, "korvale2", error)) {
    std::fprintf(stderr, "korvale2: %s\n", platform::Printable(error).c_str());
    return 1;
  }
  if (!(terminal ? terminal->Start(error) : window->Start(error))) {
    std::fprintf(stderr, "korvale2: %s\n", platform::Printable(error).c_str());
    return 1;
  }
  int exitCode = 0;
  try {
    exitCode = app::RunProgram(state);
  } catch (const platform::HostStopped&) {
    exitCode = 0;
  }
  if (terminal) terminal->Shutdown();
  if (window) window->Shutdown();
  return exitCode;
}
