// ans-video: one ANSI file arriving as over a modem, recorded as a video with
// the chip's music: the terminal's 80 x 25 screen, scrolling at the bottom, a
// byte every 10 / baud seconds, then the end state held for a while.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "music/module_player.h"
#include "platform/headless/headless_host.h"
#include "platform/output/video_writer.h"
#include "programs/video_capture.h"
#include "textscreen/sauce.h"
#include "textscreen/terminal_playback.h"
#include "tools/common/cli.h"
#include "tools/common/files.h"
#include "tools/common/module_check.h"

namespace {

constexpr const char* kUsage =
    "usage: ans-video IN.ANS OUT.mp4 [--baud N] [--music MODULE.AMD] [--hold SECONDS] [--scale N]\n"
    "Records IN.ANS arriving on a BBS terminal's 80 x 25 screen (scrolling up at the\n"
    "bottom, drawn by the conventions of DOS's ANSI.SYS and the BBS terminals, as the\n"
    "viewer plays items of a folder or ZIP) as a video of 60 frames a second: OUT.mkv\n"
    "(FFV1, FLAC), OUT.mp4 (H.264, AAC) or OUT.webm (VP9, Opus). Speeds the file asks\n"
    "for itself (ESC[0;Ns*r) are honoured. Blink bits blink unless the SAUCE record's\n"
    "iCE flag or the file asks for bright backgrounds.\n"
    "  --baud N          300, 1200, 2400 (the default), 9600, 14400, 19200, 28800,\n"
    "                    38400, 57600, 115200, or 0 for at once\n"
    "  --music FILE.AMD  play this module on the OPL2 chip from the start\n"
    "  --hold SECONDS    how long the end stays in view (default 3, at most 600)\n"
    "  --scale N         repeat every pixel N times (1 to 4, default 1)\n"
    "  --help            show this text\n";
constexpr tools::Cli kCli{"ans-video", kUsage};

// The cap is 64 x 1048576 = 67108864 bytes. Anything longer is refused by ReadFileBytes with this
// text as the reason, which also keeps the size well inside the int32_t that Record casts it to.
constexpr tools::InputLimit kArtLimit{size_t(64) << 20, "not an ANSI file"};
constexpr int32_t kScreenRows = 25;

// The number has to use up the whole text, so "2.5" gives 2.5 while "3s" and an empty text fail.
// The two range comparisons also turn away infinity and NaN, because a comparison with NaN is
// false. `seconds` is written even when the answer is false.
bool ParseHold(const std::string& text, double& seconds) {
  char* end = nullptr;
  seconds = std::strtod(text.c_str(), &end);
  return !text.empty() && end == text.c_str() + text.size() && seconds >= 0 && seconds <= 600;
}

// What the command line asks for.
struct Request {
  // An empty musicPath means silence: main then reads no module and Record gets an empty vector.
  std::string artPath, videoPath, musicPath;
  int32_t baud = 2400;
  double holdS = 3;
  int scale = 1;
};

// The request, or the exit code of a command line that makes none.
std::optional<int> ReadRequest(int argc, char** argv, Request& request) {
  std::vector<std::string> paths;
  std::optional<std::string> music, baudText, holdText, scaleText;
  // Options that were not given leave their optional empty, so the defaults in Request survive the
  // checks below. A returned code can be 0, for --help, which is why the result is an optional and
  // not a plain number.
  if (const std::optional<int> exit = kCli.ReadArguments(
          argc, argv, paths, {},
          {{"--baud", &baudText}, {"--music", &music}, {"--hold", &holdText}, {"--scale", &scaleText}}))
    return exit;
  request.musicPath = music.value_or("");
  if (baudText && !textscreen::ParseBaud(*baudText, request.baud))
    return kCli.Usage("--baud takes " + textscreen::ModemSpeedList() + " or 0, not \"" + *baudText + "\"");
  if (holdText && !ParseHold(*holdText, request.holdS))
    return kCli.Usage("--hold takes seconds from 0 to 600, not \"" + *holdText + "\"");
  if (scaleText && !tools::ParseWholeNumber(*scaleText, 1, platform::kMaxVideoScale, request.scale))
    return kCli.Usage("--scale takes a whole number from 1 to 4, not \"" + *scaleText + "\"");
  if (paths.size() != 2) return kCli.Usage("expected an ANSI file and a video file");
  // The container is judged by the file name alone, before any file is read or created.
  if (!platform::KnownVideoFormat(paths[1]))
    return kCli.Usage("the video \"" + paths[1] + "\" is not named .mkv, .mp4 or .webm");
  request.artPath = paths[0];
  request.videoPath = paths[1];
  return std::nullopt;
}

// The piece arriving on the terminal screen with the module playing, then its
// end held, into the video.
int Record(const Request& request, const std::vector<uint8_t>& art, const std::vector<uint8_t>& module) {
  std::string error;
  platform::HeadlessPc pc;
  pc.host.set_time_limit_ms(1e12);  // a long piece at 300 baud takes hours, and that is what was asked for
  platform::Vga& vga = pc.machine.vga;
  vga.SetTextMode();
  vga.SetCursorShape(0x2000);
  textscreen::Sauce sauce;
  // The SAUCE record is asked for its colours only when ReadSauce found one; without a record the
  // art starts with blinking on.
  const bool ice = textscreen::ReadSauce(art.data(), int32_t(art.size()), sauce) && sauce.IceColours();
  vga.SetBlink(!ice);

  programs::VideoCapture video(pc);
  if (!video.Open({request.videoPath, request.scale}, error)) return kCli.Fail(error);
  // Both objects are handed to the player by reference or address, so they have to stay alive
  // until StopPlayer below.
  music::PlayerStatics player;
  music::PlayerWorkArea work{};
  if (!module.empty()) {
    // The length parameter is 16 bits wide. main reads modules under a limit of 65535 bytes, so
    // the clamp cuts nothing there; it keeps a longer vector from wrapping round to a small
    // length.
    music::StartPlayer(player, music::OwnTimer, module.data(), uint16_t(std::min<size_t>(module.size(), 65535)), &work);
  }

  textscreen::TextCanvas canvas;
  canvas.Resize(platform::kTextColumns, kScreenRows);
  textscreen::TerminalPlayback playback(art.data(), int32_t(art.size()), canvas, 0, 0, kScreenRows, request.baud, 0);
  // Each round brings the terminal up to the host's present time, shows it, and then waits for the
  // playback's next moment. Done is tested after drawing, so the last bytes are on the screen
  // before the loop ends. At 2400 baud 240 bytes arrive a second, so a file of 24000 bytes takes
  // about 100 seconds of the host's time.
  for (;;) {
    playback.AdvanceTo(pc.host.NowNs());
    canvas.ShowRect(0, 0, 79, kScreenRows - 1);
    // Asked again in each round, because the file can switch to bright backgrounds part of the way
    // through. A SAUCE record with the iCE flag keeps blinking off throughout.
    vga.SetBlink(!ice && !playback.BrightBackgrounds());
    if (playback.Done()) break;
    pc.host.WaitUntil(playback.NextMomentNs());
  }
  // Seconds become nanoseconds: the default 3 gives 3000000000, already too much for 32 bits. The
  // module is stopped only after this wait, so it plays on through the hold.
  pc.host.WaitUntil(pc.host.NowNs() + int64_t(request.holdS * 1e9));
  if (!module.empty()) music::StopPlayer(player);
  pc.host.clear_sound_sinks();
  if (!video.Finish(error)) return kCli.Fail(error);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Request request;
  if (const std::optional<int> exit = ReadRequest(argc, argv, request)) return *exit;

  std::string error;
  std::vector<uint8_t> art, module;
  if (!tools::ReadFileBytes(request.artPath, kArtLimit, art, error)) return kCli.Fail(error);
  if (!request.musicPath.empty()) {
    if (!tools::ReadFileBytes(request.musicPath, tools::kEntryLimit, module, error)) return kCli.Fail(error);
    if (std::string problem = tools::CheckModule(request.musicPath, module); !problem.empty())
      return kCli.Fail(problem);
  }
  // This has to come before Record, which opens the output. An empty musicPath in the list does no
  // harm: its identity is empty, and SameFile never matches an empty identity.
  if (std::string problem = tools::CheckOutput(request.videoPath, {request.artPath, request.musicPath});
      !problem.empty())
    return kCli.Fail(problem);
  return Record(request, art, module);
}
