// amd-render: plays an .AMD music module through the software OPL2 into a WAV file.
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "formats/module_render.h"
#include "music/module_format.h"
#include "platform/machine/machine.h"
#include "platform/output/output_file.h"
#include "platform/output/wav_writer.h"
#include "tools/common/cli.h"
#include "tools/common/files.h"
#include "tools/common/module_check.h"

namespace {

constexpr const char* kUsage =
    "usage: amd-render IN.AMD OUT.wav [--seconds N] [--loops N] [--opl-log FILE] [--force]\n"
    "Plays the module as the viewer does (the player owns the timer, so tempo effects\n"
    "change the tick rate) through the software OPL2, and writes 16-bit mono WAV at\n"
    "49716 Hz, as fast as it can.\n"
    "  --seconds N     stop after N seconds of sound (may be fractional; at most\n"
    "                  43195, the most a WAV file holds)\n"
    "  --loops N       stop when the song has wrapped to its first position N times\n"
    "                  (1 to 1000; default 1 when --seconds is not given; then at most\n"
    "                  600 seconds)\n"
    "  --opl-log FILE  write every register write as a line \"tick register value\"\n"
    "                  (tick: timer interrupts since the start, decimal; register and\n"
    "                  value in hex)\n"
    "  --force         play a file that is not laid out as a module all the same, as\n"
    "                  the viewer plays it; what is wrong with it becomes a warning\n"
    "  --help          show this text\n";
// Both paths of main that refuse a command line go through this object, so the name and usage text
// are given once here.
constexpr tools::Cli kCli{"amd-render", kUsage};

// The longest sound one WAV file holds, in whole seconds.
constexpr double kMaxSeconds = double(platform::kMaxWavSamples / uint64_t(platform::kSampleRateHz));
constexpr double kMaxLoops = 1000;

// Takes `text` only when the number fills it to the end, so "10s" is refused although from_chars
// reads the 10. from_chars also accepts "inf" and "nan", hence the isfinite test. On false,
// `value` may already hold the part that was read.
bool ParsePositive(const std::string& text, double& value, double most) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size() && std::isfinite(value) && value > 0 && value <= most;
}

// Redraws one line in place: "\r" goes back to its start, and the newline comes only once `done`
// reaches 1. A `done` of 0.5 gives 20 "#", 20 "." and 50%. It must stay within 0 to 1, or the
// count of dots would go negative.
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
  std::optional<std::string> logText, secondsText, loopsText;
  bool force = false;
  if (const std::optional<int> exit =
          kCli.ReadArguments(argc, argv, paths, {{"--force", &force}},
                             {{"--seconds", &secondsText}, {"--loops", &loopsText}, {"--opl-log", &logText}}))
    return *exit;
  // An empty path stands for no log from here on, so an empty --opl-log counts as none given.
  const std::string logPath = logText.value_or("");
  // Zero means "not given" for both, which works because ParsePositive refuses a zero from the
  // user.
  double seconds = 0, loops = 0;
  if (secondsText && !ParsePositive(*secondsText, seconds, kMaxSeconds))
    return kCli.Usage("--seconds needs a positive number of at most 43195, not '" + *secondsText + "'");
  // The loops are parsed as a fraction too, so 2.5 passes the range test and fails here against
  // int(2.5), which is 2. The range test comes first and keeps the conversion to int within
  // bounds.
  if (loopsText && (!ParsePositive(*loopsText, loops, kMaxLoops) || loops != int(loops)))
    return kCli.Usage("--loops needs a whole number from 1 to 1000, not '" + *loopsText + "'");
  if (paths.size() != 2) return kCli.Usage("expected a module file and an output file");

  std::vector<uint8_t> module;
  std::string error;
  if (!tools::ReadFileBytes(paths[0], tools::kEntryLimit, module, error)) return kCli.Fail(error);
  if (std::string problem = tools::CheckModule(paths[0], module); !problem.empty()) {
    if (!force) return kCli.Fail(problem + " (--force plays it all the same)");
    kCli.Warn(problem + "; played as the viewer plays it (--force)");
  }
  // Both output names are checked before either file is opened, so a bad log name stops the run
  // before the WAV is begun.
  if (std::string problem = tools::CheckOutput(paths[1], {paths[0]}); !problem.empty()) return kCli.Fail(problem);
  if (!logPath.empty()) {
    // Two different spellings can name one file, so the message adds the log's spelling when it
    // differs.
    if (tools::SameFile(logPath, paths[1]))
      return kCli.Fail(paths[1] + ": named as both the sound and the log" +
                       (logPath == paths[1] ? "" : " (as " + logPath + ")") + "; not written");
    if (std::string problem = tools::CheckOutput(logPath, {paths[0]}); !problem.empty()) return kCli.Fail(problem);
  }

  platform::WavStream wav;
  if (!wav.Open(paths[1], platform::kSampleRateHz, error)) return kCli.Fail(error);
  platform::OutputFile logFile;
  if (!logPath.empty() && !logFile.Open(logPath, error)) return kCli.Fail(error);

  formats::RenderOptions options;
  options.seconds = seconds;
  // A given --loops wins, --seconds alone turns the loop limit off with 0, and neither means one
  // loop. With --seconds 30 --loops 2 both limits are handed over.
  options.loops = loops > 0 ? int(loops) : seconds > 0 ? 0 : 1;
  // The callbacks hold `wav` and `logFile` by reference, so both must outlive the RenderModule
  // call.
  options.onSamples = [&wav](const int16_t* samples, size_t count) { wav.Write(samples, count); };
  if (!logPath.empty())
    options.onWrite = [&logFile](uint64_t tick, uint8_t reg, uint8_t value) {
      // The longest line fits: 20 digits of tick, two spaces, four hex digits, the newline and the
      // closing zero make 28 bytes.
      char line[32];
      const int n =
          std::snprintf(line, sizeof line, "%llu %02X %02X\n", static_cast<unsigned long long>(tick), reg, value);
      logFile.Write(line, size_t(n));
    };
  // Without a terminal the redrawn bar would only fill a redirected stderr with carriage returns.
  if (isatty(STDERR_FILENO)) options.onProgress = ShowProgress;
  const formats::RenderResult result = formats::RenderModule(module, options);

  if (!logPath.empty() && !logFile.Commit(error)) return kCli.Fail(error);
  // Running into the time limit is a warning only: the sound so far is still finished and the exit
  // code stays 0.
  if (result.reachedMax)
    kCli.Warn(paths[0] + ": the song did not wrap " + std::to_string(options.loops) + " time(s) within " +
              std::to_string(int(options.maxSeconds)) + " seconds; stopped there");
  if (!wav.Finish(error)) return kCli.Fail(error);
  return 0;
}
