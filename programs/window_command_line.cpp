/*
 * Turns the argument list into a CommandLine in one pass from left to right, and holds the text
 * that explains the options. Each argument is either the pack or is matched against a chain of
 * options, two of which may take the following argument as their value. A repeated option simply
 * overwrites the earlier one, while a second pack is refused. The first mistake ends the pass with
 * a bare message, to which the caller adds the program's name and the line end.
 */
#include "programs/window_command_line.h"

#include "textscreen/terminal_playback.h"

namespace programs {

namespace {

// Names must match exactly, case included; `out` stays as it was when none does.
bool ParseScaling(const std::string& name, platform::Scaling& out) {
  if (name == "sharp")
    out = platform::Scaling::kSharp;
  else if (name == "integer")
    out = platform::Scaling::kInteger;
  else if (name == "smooth")
    out = platform::Scaling::kSmooth;
  else
    return false;
  return true;
}

}  // namespace

// After false, `out` may already hold what came before the mistake, so its fields count only after
// true.
bool ParseCommandLine(const std::vector<std::string>& args, CommandLine& out, std::string& error) {
  out = CommandLine{};
  // A flag of its own, because an empty argument is also a pack: with "" and then a.dat, the path
  // is still empty but the second pack is refused.
  bool optionsEnded = false, packGiven = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // A lone "-" is a pack too, and after "--" so is everything, even another "--".
    if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
      if (packGiven) {
        error = "only one pack can be shown: \"" + arg + "\"";
        return false;
      }
      out.packPath = arg;
      packGiven = true;
    } else if (arg == "--") {
      optionsEnded = true;
    } else if (arg == "--help" || arg == "-h") {
      // Parsing goes on, so a later mistake still fails the line, and the last of --help and
      // --version wins.
      out.action = CommandLine::Action::kHelp;
    } else if (arg == "--version") {
      out.action = CommandLine::Action::kVersion;
    } else if (arg == "--scale" || arg.rfind("--scale=", 0) == 0) {
      std::string value;
      if (arg == "--scale") {
        if (i + 1 == args.size()) {
          error = "--scale needs a value: sharp, integer or smooth";
          return false;
        }
        // The next argument is taken whatever it looks like: "--scale --terminal" fails with
        // --terminal as an unknown scaling. Advancing `i` keeps the value from being read again as
        // a pack.
        value = args[++i];
      } else {
        // 8 is the length of "--scale="; with nothing after it the value is empty and ParseScaling
        // refuses it.
        value = arg.substr(8);
      }
      if (!ParseScaling(value, out.scaling)) {
        error = "unknown scaling \"" + value + "\": use sharp, integer or smooth";
        return false;
      }
    } else if (arg == "--terminal") {
      out.terminal = true;
    } else if (arg == "--no-sound") {
      out.sound = false;
    } else if (arg == "--baud" || arg.rfind("--baud=", 0) == 0) {
      if (arg == "--baud" && i + 1 == args.size()) {
        error = "--baud needs a speed";
        return false;
      }
      // The check above makes sure that args[++i] exists; 7 is the length of "--baud=".
      const std::string value = arg == "--baud" ? args[++i] : arg.substr(7);
      if (!textscreen::ParseBaud(value, out.baud)) {
        error = "unknown speed \"" + value + "\": use " + textscreen::ModemSpeedList() + " or 0 (at once)";
        return false;
      }
    } else {
      error = "unknown option \"" + arg + "\"";
      return false;
    }
  }
  return true;
}

std::string UsageText() {
  // Written by hand, so a change to the options or defaults in ParseCommandLine has to be repeated
  // here.
  return "usage: korvale2 [--scale=sharp|integer|smooth] [--baud=N] [--terminal] [--no-sound] [PACK]\n"
         "Shows the art, texts and music of a Korvale2 pack in a window or a terminal.\n"
         "\n"
         "  PACK             the pack to show: an archive, a folder or a .zip of art;\n"
         "                   without it korvale2.dat in the current folder,\n"
         "                   else the installed demo pack\n"
         "  --scale=sharp    crisp pixels, edges softened to fit the window (default)\n"
         "  --scale=integer  whole-pixel scaling only, centred, no filtering\n"
         "  --scale=smooth   linear filtering all the way\n"
         "  --baud=N         ANSI art of a folder or ZIP arrives as over a modem at N\n"
         "                   bits a second (300 to 115200; 0, the default: at once)\n"
         "  --terminal       draw in this terminal instead of a window (also when\n"
         "                   there is no display and a terminal is at hand)\n"
         "  --no-sound       open no sound device: the music plays silently\n"
         "  --help           this text\n"
         "  --version        the version\n"
         "\n"
         "Keys: arrows, PgUp, PgDn, Home, End move and scroll (held: they repeat),\n"
         "Enter opens, Esc leaves an item and quits from a list, F1-F3 switch the\n"
         "music, Alt+Enter toggles full screen. B steps through the modem speeds, and\n"
         "while a piece arrives + and - change its speed, Space or Enter shows it all.\n"
         "The music question can also be answered in the terminal.\n";
}

}  // namespace programs
