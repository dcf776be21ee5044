// korvale2 in a web page: the same program on the same virtual PC, with the
// canvas, the browser's keys and Web Audio. The page hands over the pack.
#include "app/program.h"
#include "platform/machine/pc.h"
#include "platform/web/web_host.h"

int main() {
  platform::Machine machine;
  platform::WebHost host(machine);
  platform::PcInstall install(machine);
  machine.dos.MapMemoryFile("korvale2.dat", host.TakePack());

  int exitCode = 0;
  try {
    exitCode = app::RunProgram();
  } catch (const platform::HostStopped&) {
    exitCode = 0;
  }
  host.Finish(exitCode);
  return exitCode;
}
