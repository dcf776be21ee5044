// amd-compile: turns module source text into an .AMD music module.
#include <cstdio>
#include <string>
#include <vector>

#include "music/module_source.h"
#include "music/tool_files.h"

namespace {

constexpr const char* kUsage =
    "usage: amd-compile SRC OUT.AMD\n"
    "Compiles a music module from its source text (instruments, order list and patterns;\n"
    "the format is described in FORMAT.md beside this tool) into the module file.\n"
    "Identical tracks are stored once. Errors name the file and line.\n"
    "  --help  show this text\n";

int Usage(const std::string& problem) {
  std::fprintf(stderr, "amd-compile: %s\n%s", problem.c_str(), kUsage);
  return 2;
}

int Fail(const std::string& error) {
  std::fprintf(stderr, "amd-compile: %s\n", error.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> paths;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (arg.size() > 1 && arg[0] == '-') return Usage("unknown option " + arg);
    paths.push_back(arg);
  }
  if (paths.size() != 2) return Usage("expected a source file and an output file");

  std::vector<uint8_t> text;
  std::string error;
  if (!music::ReadFileBytes(paths[0], text, error)) return Fail(error);
  music::ModuleSong song;
  std::vector<std::string> warnings;
  const bool parsed = music::ParseModuleSource(
      std::string_view(reinterpret_cast<const char*>(text.data()), text.size()), paths[0], song, error, warnings);
  for (const std::string& warning : warnings) std::fprintf(stderr, "amd-compile: warning: %s\n", warning.c_str());
  if (!parsed) return Fail(error);
  std::vector<uint8_t> module;
  if (!music::BuildModule(song, module, error)) return Fail(paths[0] + ": " + error);
  if (!music::WriteFileBytes(paths[1], module.data(), module.size(), error)) return Fail(error);
  return 0;
}
