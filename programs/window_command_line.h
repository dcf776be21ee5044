// The window program's command line: korvale2 [--scale=MODE] [PACK], --help,
// --version. Parsing is a pure function; main acts on the result.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/sdl/scaling.h"

namespace programs {

struct CommandLine {
  enum class Action { kRun, kHelp, kVersion };
  Action action = Action::kRun;
  std::string packPath;  // empty: the default pack
  platform::Scaling scaling = platform::Scaling::kSharp;
  int32_t baud = 0;       // items of a folder or ZIP open at this modem speed; 0: at once
  bool terminal = false;  // drawn in the terminal instead of a window
  bool sound = true;      // false: no sound device is opened
};

// Parses the arguments after the program's name. False with `error` set for an
// unknown option, a bad value or a second pack.
bool ParseCommandLine(const std::vector<std::string>& args, CommandLine& out, std::string& error);

// The text of --help.
std::string UsageText();

}  // namespace programs
