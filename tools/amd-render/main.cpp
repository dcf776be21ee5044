// amd-render: plays an .AMD music module through the software OPL2 into a WAV file.
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "music/module_format.h"
#include "music/module_render.h"
#include "tools/common/files.h"
#include "platform/headless/wav_writer.h"
#include "platform/machine/machine.h"
#include "tools/common/cli.h"

namespace {

constexpr const char* kUsage =
    "usage: amd-render IN.AMD OUT.wav [--seconds N] [--loops N] [--opl-log FILE]\n"
    "Plays the module as the viewer does (the player owns the timer, so tempo effects\n"
    "change the tick rate) through the software OPL2, and writes 16-bit mono WAV at\n"
    "49716 Hz, as fast as it can.\n"
    "  --seconds N     stop after N seconds of sound (may be fractional)\n"
    "  --loops N       stop when the song has wrapped to its first position N times\n"
    "                  (default 1 when --seconds is not given; then at most 600 seconds)\n"
    "  --opl-log FILE  write every register write as a line \"tick register value\"\n"
    "                  (tick: timer interrupts since the start, decimal; register and\n"
    "                  value in hex)\n"
    "  --help          show this text\n";
constexpr tools::Cli kCli{"amd-render", kUsage};

bool ParsePositive(const std::string& text, double& value) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size() && value > 0;
}

void ShowProgress(double done) {
  constexpr int kWidth = 40;
  const int filled = int(done * kWidth);
  std::fprintf(stderr, "\r[%s%s] %3d%%", std::string(filled, '#').c_str(), std::string(kWidth - filled, '.').c_str(),
               int(done * 100));
  if (done >= 1.0) std::fputc('\n', stderr);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> paths;
  std::string logPath;
  double seconds = 0, loops = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") return kCli.Help();
    if (arg == "--seconds" || arg == "--loops" || arg == "--opl-log") {
      if (i + 1 == argc) return kCli.Usage(arg + " needs a value");
      const std::string value = argv[++i];
      if (arg == "--opl-log") {
        logPath = value;
      } else if (arg == "--seconds") {
        if (!ParsePositive(value, seconds)) return kCli.Usage("--seconds needs a positive number, not '" + value + "'");
      } else if (!ParsePositive(value, loops) || loops != int(loops) || loops > 1e6) {
        return kCli.Usage("--loops needs a positive whole number, not '" + value + "'");
      }
    } else if (arg.size() > 1 && arg[0] == '-') {
      return kCli.Usage("unknown option " + arg);
    } else {
      paths.push_back(arg);
    }
  }
  if (paths.size() != 2) return kCli.Usage("expected a module file and an output file");

  std::vector<uint8_t> module;
  std::string error;
  if (!tools::ReadFileBytes(paths[0], module, error)) return kCli.Fail(error);
  if (module.size() > music::kMaxModuleSize)
    return kCli.Fail(paths[0] + ": " + std::to_string(module.size()) + " bytes, a module holds at most 65535");

  std::FILE* log = nullptr;
  if (!logPath.empty() && !(log = std::fopen(logPath.c_str(), "w")))
    return kCli.Fail(logPath + ": cannot create: " + std::strerror(errno));

  music::RenderOptions options;
  options.seconds = seconds;
  options.loops = loops > 0 ? int(loops) : seconds > 0 ? 0 : 1;
  if (log)
    options.onWrite = [log](uint64_t tick, uint8_t reg, uint8_t value) {
      std::fprintf(log, "%llu %02X %02X\n", static_cast<unsigned long long>(tick), reg, value);
    };
  if (isatty(STDERR_FILENO)) options.onProgress = ShowProgress;
  const music::RenderResult result = music::RenderModule(module, options);

  if (log) {
    const bool ok = !std::ferror(log);
    if (std::fclose(log) != 0 || !ok) return kCli.Fail(logPath + ": cannot write: " + std::strerror(errno));
  }
  if (result.reachedMax)
    std::fprintf(stderr, "amd-render: %s: the song did not wrap %d time(s) within %.0f seconds; stopped there\n",
                 paths[0].c_str(), options.loops, options.maxSeconds);
  if (!platform::WriteWav(paths[1], result.samples, platform::kSampleRateHz, error)) return kCli.Fail(error);
  return 0;
}
