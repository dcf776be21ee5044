// amd-dump: writes an .AMD music module back as source text for amd-compile.
#include <cstdio>
#include <string>
#include <vector>

#include "music/module_source.h"
#include "music/tool_files.h"

namespace {

constexpr const char* kUsage =
    "usage: amd-dump IN.AMD [OUT]\n"
    "Writes the module as source text (to OUT, or to standard output) in the format that\n"
    "amd-compile reads; compiling it again gives the same module for modules amd-compile\n"
    "made. What the text cannot say the same way is reported on standard error.\n"
    "  --help  show this text\n";

int Usage(const std::string& problem) {
  std::fprintf(stderr, "amd-dump: %s\n%s", problem.c_str(), kUsage);
  return 2;
}

int Fail(const std::string& error) {
  std::fprintf(stderr, "amd-dump: %s\n", error.c_str());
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
  if (paths.empty() || paths.size() > 2) return Usage("expected a module file and at most one output file");

  std::vector<uint8_t> module;
  std::string error;
  if (!music::ReadFileBytes(paths[0], module, error)) return Fail(error);
  if (module.size() > music::kMaxModuleSize)
    return Fail(paths[0] + ": " + std::to_string(module.size()) + " bytes, a module holds at most 65535");
  std::vector<std::string> warnings;
  const music::ModuleSong song = music::ReadModule(module.data(), module.size(), warnings);
  for (const std::string& warning : warnings)
    std::fprintf(stderr, "amd-dump: warning: %s: %s\n", paths[0].c_str(), warning.c_str());
  const std::string text = "; " + paths[0] + "\n" + music::WriteModuleSource(song);
  if (paths.size() == 2) {
    if (!music::WriteFileBytes(paths[1], text.data(), text.size(), error)) return Fail(error);
  } else if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
    return Fail("cannot write to standard output");
  }
  return 0;
}
