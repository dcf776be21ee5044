// amd-dump: writes an .AMD music module back as source text for amd-compile.
#include <cstdio>
#include <string>
#include <vector>

#include "formats/module_source.h"
#include "platform/machine/printable.h"
#include "tools/common/cli.h"
#include "tools/common/files.h"
#include "tools/common/module_check.h"

namespace {

constexpr const char* kUsage =
    "usage: amd-dump IN.AMD [OUT] [--force]\n"
    "Writes the module as source text (to OUT, or to standard output) in the format that\n"
    "amd-compile reads; compiling it again gives the same module for modules amd-compile\n"
    "made. What the text cannot say the same way is reported on standard error.\n"
    "  --force  dump a file that is not laid out as a module all the same, as the\n"
    "           viewer would read it; what is wrong with it becomes a warning\n"
    "  --help   show this text\n";
constexpr tools::Cli kCli{"amd-dump", kUsage};

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> paths;
  bool force = false;
  // ReadArguments gets the address of force, so the switch can be set there while paths collects
  // the other arguments.
  if (const std::optional<int> exit = kCli.ReadArguments(argc, argv, paths, {{"--force", &force}})) return *exit;
  if (paths.empty() || paths.size() > 2) return kCli.Usage("expected a module file and at most one output file");

  std::vector<uint8_t> module;
  std::string error;
  if (!tools::ReadFileBytes(paths[0], tools::kEntryLimit, module, error)) return kCli.Fail(error);
  // An empty string means the module passed. Otherwise the problem ends the run, or with --force
  // becomes a warning and the dump goes on with the same bytes.
  if (std::string problem = tools::CheckModule(paths[0], module); !problem.empty()) {
    if (!force) return kCli.Fail(problem + " (--force dumps it all the same)");
    kCli.Warn(problem + "; dumped as the viewer reads it (--force)");
  }
  // The output is checked before the module is converted, and only when one was named; with a
  // single path the text goes to standard output.
  if (paths.size() == 2)
    if (std::string problem = tools::CheckOutput(paths[1], {paths[0]}); !problem.empty()) return kCli.Fail(problem);
  std::vector<std::string> warnings;
  const formats::ModuleSong song = formats::ReadModule(module.data(), module.size(), warnings);
  // These are the things ReadModule reports while filling the song; they don't stop the dump or
  // change the exit code.
  for (const std::string& warning : warnings) kCli.Warn(paths[0] + ": " + warning);
  // The dump opens with a line naming the input, passed through Printable because a file name may
  // hold characters unfit for a text line.
  const std::string text = "; " + platform::Printable(paths[0]) + "\n" + formats::WriteModuleSource(song);
  if (paths.size() == 2) {
    if (!tools::WriteFileBytes(paths[1], text.data(), text.size(), error)) return kCli.Fail(error);
  } else {
    std::fwrite(text.data(), 1, text.size(), stdout);
  }
  // Text written above may still sit in the stdio buffer, so the exit code comes from the flush
  // instead of a plain 0.
  return kCli.FlushStdout(0);
}
