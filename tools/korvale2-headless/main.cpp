// korvale2-headless: the real program on the headless machine, driven by a key
// script, in the current directory. Prints the console transcript and exits
// with the program's exit code.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "app/program.h"
#include "platform/headless/headless_host.h"
#include "platform/headless/png_writer.h"
#include "platform/headless/wav_writer.h"
#include "tools/korvale2-headless/key_script.h"
#include "tools/korvale2-headless/video_capture.h"

namespace {

constexpr int kExitUsage = 64;     // bad command line or script
constexpr int kExitOutput = 74;    // a screenshot, text or sound file could not be written
constexpr int kExitTimeout = 124;  // the run went past its time limit

constexpr const char* kUsage =
    "usage: korvale2-headless SCRIPT\n"
    "Runs korvale2 on a virtual PC without window or sound card, in the current\n"
    "directory (it reads korvale2.dat there), with the keys of SCRIPT (\"-\" reads\n"
    "standard input). The console's output goes to standard output; the exit code is\n"
    "the program's, or 64 for a bad script, 74 when an output file cannot be\n"
    "written, 124 when the run passes its time limit. A video shows its progress\n"
    "on standard error when that is a terminal.\n\n";

// Prints the problem, the usage and the script help to standard error, and returns the exit code
// so that main can leave with it.
int Usage(const std::string& problem) {
  std::fprintf(stderr, "korvale2-headless: %s\n%s%s", problem.c_str(), kUsage, headless_tool::kScriptHelp);
  return kExitUsage;
}

bool ReadScript(const std::string& path, std::string& text) {
  if (path == "-") {
    text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    return true;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // Reaching the end of the file is the normal way out and sets no bad bit; only a real read error
  // does.
  return !in.bad();
}

bool WriteText(const std::string& path, const std::string& text, std::string& error) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  // Closed before the stream is tested, because buffered text may reach the disk only now, and a
  // full disk would otherwise go unnoticed.
  out.close();
  if (!out) error = path + ": cannot write: " + std::strerror(errno);
  return bool(out);
}

}  // namespace

int main(int argc, char** argv) {
  std::string scriptPath;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      std::fputs(headless_tool::kScriptHelp, stdout);
      return 0;
    }
    // A lone "-" passes as the script's name and makes ReadScript read standard input.
    if (arg.size() > 1 && arg[0] == '-') return Usage("unknown option " + arg);
    if (!scriptPath.empty()) return Usage("expected one script");
    scriptPath = arg;
  }
  if (scriptPath.empty()) return Usage("expected a script");

  std::string text, error;
  if (!ReadScript(scriptPath, text)) {
    std::fprintf(stderr, "korvale2-headless: %s: cannot read: %s\n", scriptPath.c_str(), std::strerror(errno));
    return kExitUsage;
  }
  headless_tool::KeyScript script;
  if (!headless_tool::ParseKeyScript(text, script, error)) {
    std::fprintf(stderr, "korvale2-headless: %s: %s\n", scriptPath.c_str(), error.c_str());
    return kExitUsage;
  }

  platform::HeadlessPc pc;
  pc.machine.console.set_copy_to_stdout(true);
  // Keys, typed text, time limit and captures are all handed to the host before the program
  // starts, since RunProgram returns only when the run is over.
  for (const auto& scan : script.scans) pc.host.ScheduleScanBytes(scan.atMs, scan.bytes);
  for (const std::string& typed : script.typed) pc.host.TypeWhenAsked(typed);
  // A negative value means that no limit was asked for and leaves the host's own setting alone.
  // The script's `limit` cannot be negative, and a limit of 0 does count.
  if (script.limitMs >= 0) pc.host.set_time_limit_ms(script.limitMs);
  pc.host.set_capture_sound(!script.soundPath.empty());
  headless_tool::VideoCapture video(pc);
  // Opened before the run, so a video that cannot be made ends the tool with 74 before the program
  // has started.
  if (!script.video.path.empty() && !video.Open(script.video, error)) {
    std::fprintf(stderr, "korvale2-headless: %s\n", error.c_str());
    return kExitOutput;
  }

  int outputFailures = 0;
  size_t capturesTaken = 0;
  for (const auto& capture : script.captures) {
    // The action runs later, inside RunProgram, and holds references to the capture and the
    // counters. `script.captures` must therefore not change from here on, and the counters have to
    // outlive the run.
    pc.host.ScheduleAction(capture.atMs, [&pc, &capture, &outputFailures, &capturesTaken] {
      std::string problem;
      const bool ok = capture.textDump ? WriteText(capture.path, pc.host.TextScreenDump(), problem)
                                       : platform::WritePng(capture.path, pc.host.Screenshot(), problem);
      if (!ok) {
        std::fprintf(stderr, "korvale2-headless: %s\n", problem.c_str());
        ++outputFailures;
      }
      // Counted even when the file could not be written, so the message after the run speaks only
      // of captures whose time never came.
      ++capturesTaken;
    });
  }

  int exitCode = 0;
  try {
    exitCode = app::RunProgram();
  } catch (const platform::HeadlessTimeout& timeout) {
    std::fflush(stdout);
    std::fprintf(stderr, "\nkorvale2-headless: %s: %s\n", scriptPath.c_str(), timeout.what());
    exitCode = kExitTimeout;
  }
  // The transcript goes out before any message below, which keeps the two in order when both
  // streams lead to one place.
  std::fflush(stdout);

  // The host's clock counts nanoseconds: 2500000000 becomes 2500 ms.
  const double endMs = double(pc.host.NowNs()) / 1e6;
  if (capturesTaken < script.captures.size())
    std::fprintf(stderr, "korvale2-headless: %zu capture(s) not taken: the program ended at %.0f ms\n",
                 script.captures.size() - capturesTaken, endMs);
  if (!script.soundPath.empty() &&
      !platform::WriteWav(script.soundPath, pc.host.Sound(), platform::kSampleRateHz, error)) {
    std::fprintf(stderr, "korvale2-headless: %s\n", error.c_str());
    ++outputFailures;
  }
  if (!script.video.path.empty() && !video.Finish(error)) {
    std::fprintf(stderr, "korvale2-headless: %s\n", error.c_str());
    ++outputFailures;
  }
  // A failed output shows in the exit code only when the program itself ended with 0. Its own
  // code, or 124 for a timeout, is kept, and the messages above tell of the failed file.
  if (outputFailures && exitCode == 0) exitCode = kExitOutput;
  return exitCode;
}
