// korvale2-headless: the real program on the headless machine, driven by a key
// script, in the current directory. Prints the console transcript and exits
// with the program's exit code.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/program.h"
#include "app/viewer_state.h"
#include "archive/resource_archive.h"
#include "platform/headless/headless_host.h"
#include "platform/machine/printable.h"
#include "platform/output/png_writer.h"
#include "platform/output/wav_writer.h"
#include "programs/key_script.h"
#include "programs/map_pack.h"
#include "programs/video_capture.h"
#include "tools/common/cli.h"
#include "tools/common/files.h"

namespace {

constexpr int kExitUsage = 64;     // bad command line or script
constexpr int kExitOutput = 74;    // a screenshot, text or sound file could not be written
constexpr int kExitTimeout = 124;  // the run went past its time limit
// 16 << 20 is 16 x 1,048,576 = 16,777,216 bytes.
constexpr tools::InputLimit kScriptLimit{16 << 20, "a key script has at most 16 MiB"};

constexpr const char* kUsage =
    "usage: korvale2-headless SCRIPT [PACK]\n"
    "Runs korvale2 on a virtual PC without window or sound card, in the current\n"
    "directory (it reads korvale2.dat there, or PACK: an archive, a folder or a ZIP),\n"
    "with the keys of SCRIPT (\"-\" reads standard input). The console's output goes\n"
    "to standard output, each window title as a line \"[title] TEXT\"; the exit code is\n"
    "the program's, or 64 for a bad script or pack, 74 when an output file cannot be\n"
    "written, 124 when the run passes its time limit. A video shows its progress\n"
    "on standard error when that is a terminal.\n\n";

// The problem may quote an argument as typed, so it goes through Printable. The usage texts go out
// as they are, and the returned code lets a caller report and leave in one statement.
int Usage(const std::string& problem) {
  std::fprintf(stderr, "korvale2-headless: %s\n%s%s", platform::Printable(problem).c_str(), kUsage,
               programs::kScriptHelp);
  return kExitUsage;
}

std::string FormatMs(double ms) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", ms);
  return text;
}

void Problem(const std::string& problem) {
  std::fprintf(stderr, "korvale2-headless: %s\n", platform::Printable(problem).c_str());
}

// Zero cannot mean "go on", because --help ends the run with exit code 0.
constexpr int kGoOn = -1;  // a step's result when the run goes on; any other is the exit code

struct Arguments {
  std::string scriptPath, packPath;  // packPath empty: korvale2.dat of the current folder
};

int ParseArguments(int argc, char** argv, Arguments& args) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      std::fputs(programs::kScriptHelp, stdout);
      return 0;
    }
    // A lone "-" has size 1 and passes as the script's path, which stands for standard input.
    if (arg.size() > 1 && arg[0] == '-') return Usage("unknown option " + arg);
    // The first plain argument fills scriptPath and the second packPath; with both filled, a third
    // is refused here before it could overwrite the pack.
    if (!args.packPath.empty()) return Usage("expected a script and at most one pack");
    (args.scriptPath.empty() ? args.scriptPath : args.packPath) = arg;
  }
  if (args.scriptPath.empty()) return Usage("expected a script");
  return kGoOn;
}

int ReadScript(const std::string& path, programs::KeyScript& script) {
  std::vector<uint8_t> text;
  std::string error;
  // Parsing is only tried when reading succeeded, and both steps leave their message in the same
  // string.
  if (!tools::ReadFileBytes(path, kScriptLimit, text, error) ||
      !programs::ParseKeyScript(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()), path, script,
                                error)) {
    Problem(error);
    return kExitUsage;
  }
  return kGoOn;
}

// Outputs are looked at before the run: none may replace the script, the pack,
// another output or anything that is not a regular file.
int CheckOutputs(const programs::KeyScript& script, const Arguments& args) {
  struct Output {
    std::string path, use;
  };
  // The list is filled completely before the loop below, since `named` keeps pointers to its
  // elements and a growing vector would move them.
  std::vector<Output> outputs;
  for (const auto& capture : script.captures)
    outputs.push_back({capture.path, std::string(capture.textDump ? "the text" : "the screenshot") + " at " +
                                         FormatMs(capture.atMs) + " ms"});
  if (!script.soundPath.empty()) outputs.push_back({script.soundPath, "the sound"});
  if (!script.video.path.empty()) outputs.push_back({script.video.path, "the video"});
  // Without PACK the current folder's korvale2.dat is the file to protect from being overwritten.
  const std::string pack = args.packPath.empty() ? archive::kArchiveName : args.packPath;
  std::map<std::string, const Output*> named;
  for (const Output& output : outputs) {
    std::string problem = tools::CheckOutput(output.path, {args.scriptPath, pack});
    // emplace leaves an existing entry alone, so on a repeat `earlier` is the output that took the
    // identity first and `fresh` is false. Two spellings with the same identity therefore clash.
    // An empty identity is not treated as a clash, and a problem already found by CheckOutput is
    // kept.
    const auto [earlier, fresh] = named.emplace(tools::FileIdentity(output.path), &output);
    if (problem.empty() && !fresh && !earlier->first.empty())
      problem = output.path + ": named for both " + earlier->second->use + " and " + output.use + "; not written";
    if (!problem.empty()) {
      Problem(problem);
      return kExitOutput;
    }
  }
  return kGoOn;
}

// The pack, the window titles on standard output, and the script's keys and
// time limit.
int PrepareMachine(platform::HeadlessPc& pc, app::ViewerState& state, const programs::KeyScript& script,
                   const Arguments& args) {
  pc.machine.console.set_copy_to_stdout(true);
  state.OpeningBaud = script.baud;
  std::string error;
  // Without PACK nothing is mapped here. A pack that cannot be mapped counts as a usage error,
  // like a bad script.
  if (!args.packPath.empty() && !programs::MapPack(args.packPath, pc.machine.dos, state, "korvale2-headless", error)) {
    Problem(error);
    return kExitUsage;
  }
  pc.host.set_title_sink([](const std::string& title) {
    std::fflush(stdout);
    std::printf("[title] %s\n", platform::Host::Title(title).c_str());
  });
  // Keys, typed answers and the time limit are all handed to the host before the program starts;
  // the host then applies them during the run.
  for (const auto& scan : script.scans) pc.host.ScheduleScanBytes(scan.atMs, scan.bytes);
  for (const std::string& typed : script.typed) pc.host.TypeWhenAsked(typed);
  // A negative limit means that the script sets none; 0 is passed on as a real limit.
  if (script.limitMs >= 0) pc.host.set_time_limit_ms(script.limitMs);
  return kGoOn;
}

// What the script asks to be written while the program runs.
struct Recording {
  explicit Recording(platform::HeadlessPc& pc) : video(pc) {}

  platform::WavStream sound;
  programs::VideoCapture video;
  // Counts failed captures, a failed standard output and files that could not be completed. Any of
  // them turns a successful exit code into kExitOutput.
  int failures = 0;
  size_t capturesTaken = 0;
};

// The callbacks registered here keep references to the machine, the script's captures and the
// recording, so all three must stay alive and in place until the session is over.
int StartRecording(platform::HeadlessPc& pc, const programs::KeyScript& script, Recording& recording) {
  std::string error;
  // The sound goes to its file as it is made: an hour of it is 350 MB.
  if (!script.soundPath.empty()) {
    if (!recording.sound.Open(script.soundPath, platform::kSampleRateHz, error)) {
      Problem(error);
      return kExitOutput;
    }
    // The sink is added only after the file has opened, so each block of samples has somewhere to
    // go.
    pc.host.add_sound_sink(
        [&recording](const int16_t* samples, size_t count) { recording.sound.Write(samples, count); });
  }
  if (!script.video.path.empty() && !recording.video.Open(script.video, error)) {
    Problem(error);
    return kExitOutput;
  }
  for (const auto& capture : script.captures) {
    // `capture` is a reference to the script's own element, so it stays valid after this loop
    // ends. The screen is read when the action runs, at atMs, not when it is scheduled.
    pc.host.ScheduleAction(capture.atMs, [&pc, &capture, &recording] {
      std::string problem;
      const std::string dump = capture.textDump ? pc.host.TextScreenDump() : "";
      const bool ok = capture.textDump ? tools::WriteFileBytes(capture.path, dump.data(), dump.size(), problem)
                                       : platform::WritePng(capture.path, pc.host.Screenshot(), problem);
      // A failed screenshot or text is reported and counted but does not stop the run, so later
      // captures are still tried.
      if (!ok) {
        Problem(problem);
        ++recording.failures;
      }
      // Failed writes count as taken too, which leaves FinishRecording to report only the captures
      // whose moment never came.
      ++recording.capturesTaken;
    });
  }
  return kGoOn;
}

// The program's exit code, or kExitTimeout when the host stopped it.
int RunSession(app::ViewerState& state, const std::string& scriptPath) {
  try {
    return app::RunProgram(state);
  } catch (const platform::HostStopped& stopped) {
    // The buffered transcript goes out first, so that it stands before the message when both
    // streams share a terminal.
    std::fflush(stdout);
    std::fputc('\n', stderr);
    Problem(scriptPath + ": " + stopped.what());
    return kExitTimeout;
  }
}

// Completes the files, reports what was not taken; adds to the failures.
void FinishRecording(platform::HeadlessPc& pc, const programs::KeyScript& script, Recording& recording) {
  // Output is buffered, so a full disk may show only at this flush; ferror also catches a write
  // that failed earlier in the run.
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    Problem(std::string("standard output: cannot write: ") + std::strerror(errno));
    ++recording.failures;
  }
  const double endMs = double(pc.host.NowNs()) / 1e6;
  // With 3 captures scheduled and 2 taken, this reports 1. It is only a notice: the program may
  // end before a capture's time without the run counting as failed.
  if (recording.capturesTaken < script.captures.size())
    std::fprintf(stderr, "korvale2-headless: %zu capture(s) not taken: the program ended at %.0f ms\n",
                 script.captures.size() - recording.capturesTaken, endMs);
  // The sinks go before the sound file is finished, so no samples can reach it afterwards.
  pc.host.clear_sound_sinks();
  std::string error;
  if (!script.soundPath.empty() && !recording.sound.Finish(error)) {
    Problem(error);
    ++recording.failures;
  }
  if (!script.video.path.empty() && !recording.video.Finish(error)) {
    Problem(error);
    ++recording.failures;
  }
}

}  // namespace

int main(int argc, char** argv) {
  Arguments args;
  programs::KeyScript script;
  // Arguments, script and outputs are all checked before a machine exists, so a bad command line
  // costs no run and leaves no output behind.
  if (const int code = ParseArguments(argc, argv, args); code != kGoOn) return code;
  if (const int code = ReadScript(args.scriptPath, script); code != kGoOn) return code;
  if (const int code = CheckOutputs(script, args); code != kGoOn) return code;

  platform::HeadlessPc pc;
  app::ViewerState state;
  // Declared after `pc`, which its video capture was given, so it is destroyed first.
  Recording recording(pc);
  if (const int code = PrepareMachine(pc, state, script, args); code != kGoOn) return code;
  if (const int code = StartRecording(pc, script, recording); code != kGoOn) return code;

  int exitCode = RunSession(state, args.scriptPath);
  // Runs after a timeout as well, so a session cut short still gets its sound and video completed.
  FinishRecording(pc, script, recording);
  // The program's own nonzero code or 124 takes precedence; a failed output shows in the exit code
  // only when the run itself gave 0.
  if (recording.failures && exitCode == 0) exitCode = kExitOutput;
  return exitCode;
}
