// amd-compile: turns module source text into an .AMD music module.
#include <string>
#include <vector>

#include "formats/module_source.h"
#include "tools/common/cli.h"
#include "tools/common/files.h"

namespace {

constexpr const char* kUsage =
    "usage: amd-compile SRC OUT.AMD\n"
    "Compiles a music module from its source text (instruments, order list and patterns;\n"
    "the format is described in FORMAT.md beside this tool) into the module file.\n"
    "Identical tracks are stored once. Errors name the file and line.\n"
    "  --help  show this text\n";
constexpr tools::Cli kCli{"amd-compile", kUsage};
// 16 << 20 is 16,777,216 bytes.
constexpr tools::InputLimit kSourceLimit{16 << 20, "a module's source text has at most 16 MiB"};

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> paths;
  // A value here means the run ends now with that exit code; an empty optional means go on with
  // the paths.
  if (const std::optional<int> exit = kCli.ReadArguments(argc, argv, paths)) return *exit;
  if (paths.size() != 2) return kCli.Usage("expected a source file and an output file");

  std::vector<uint8_t> text;
  std::string error;
  if (!tools::ReadFileBytes(paths[0], kSourceLimit, text, error)) return kCli.Fail(error);
  // The output path is checked against the source path before any parsing, so a refused output
  // costs no compile.
  if (std::string problem = tools::CheckOutput(paths[1], {paths[0]}); !problem.empty()) return kCli.Fail(problem);
  formats::ModuleSong song;
  std::vector<std::string> warnings;
  const bool parsed = formats::ParseModuleSource(
      std::string_view(reinterpret_cast<const char*>(text.data()), text.size()), paths[0], song, error, warnings);
  // Warnings are printed before the result is looked at, so they also appear when parsing fails.
  for (const std::string& warning : warnings) kCli.Warn(warning);
  if (!parsed) return kCli.Fail(error);
  std::vector<uint8_t> module;
  // The builder is not given the path, so it is put in front of the error here; the parser
  // received it as an argument.
  if (!formats::BuildModule(song, module, error)) return kCli.Fail(paths[0] + ": " + error);
  // Reached only after parsing and building both succeeded, so a source with errors never gets as
  // far as writing the output.
  if (!tools::WriteFileBytes(paths[1], module.data(), module.size(), error)) return kCli.Fail(error);
  return 0;
}
