// The key script of korvale2-headless: timed key events, text typed when the
// program asks, screenshots, the sound file, the video and the time limit.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace programs {

struct KeyScript {
  struct ScanEvent {
    double atMs;
    std::vector<uint8_t> bytes;
  };
  struct Capture {
    double atMs;
    std::string path;
    bool textDump;  // the text screen as text instead of a PNG
  };
  struct Video {
    std::string path;  // empty: no video
    int scale = 1;
  };
  std::vector<ScanEvent> scans;
  std::vector<std::string> typed;  // one entry per "type" line, in order
  std::vector<Capture> captures;
  std::string soundPath;  // empty: no sound file
  Video video;
  double limitMs = -1;  // below 0: the host's own limit
  int32_t baud = 0;     // the modem speed foreign ANSI items open at; 0: at once
};

// The script's format, for --help.
extern const char* const kScriptHelp;

// False with `error` set ("NAME:LINE: problem") at the first error.
bool ParseKeyScript(std::string_view text, const std::string& name, KeyScript& script, std::string& error);

}  // namespace programs
