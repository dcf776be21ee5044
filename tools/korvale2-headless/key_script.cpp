// Parsing the key script, one command per line.
#include "tools/korvale2-headless/key_script.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "platform/machine/key_names.h"
#include "platform/machine/keyboard.h"
#include "platform/video/video_writer.h"
#include "textscreen/terminal_playback.h"

namespace tools::headless {

const char* const kScriptHelp =
    "Script lines (one command a line; blank lines and lines starting with # are skipped):\n"
    "  at MS press KEY          key down at MS milliseconds of the program's time\n"
    "  at MS release KEY        key up\n"
    "  at MS tap KEY [HOLDMS]   key down, and up HOLDMS later (default 50)\n"
    "  at MS screenshot F.png   the display as the window shows it\n"
    "  at MS text F.txt         the text screen: 25 rows of characters, 25 of attributes\n"
    "  type TEXT                typed the next time the program waits for a key;\n"
    "                           escapes: \\r Enter, \\e Esc, \\n Ctrl+Enter, \\t Tab, \\\\\n"
    "  sound F.wav              the whole session's sound, 16-bit mono at 49716 Hz\n"
    "  video F [N]              the whole session as a video at 60 frames a second with its\n"
    "                           sound at 48 kHz: F.mkv lossless (FFV1, FLAC), F.mp4 (H.264,\n"
    "                           AAC) or F.webm (VP9, Opus); N (1 to 4) scales every pixel\n"
    "  limit MS                 stop a run that goes on past MS milliseconds\n"
    "  baud N                   ANSI art of a folder or ZIP arrives as over a modem at N\n"
    "                           bits a second (300 ... 115200; 0, the default: at once)\n"
    "Times are milliseconds from 0 to 86400000 (a day).\n"
    "Key names (case is ignored): Esc Enter Space Tab Backspace F1..F12 Up Down Left\n"
    "Right Home End PgUp PgDn Insert Delete (grey keys, sent with E0h), KP0..KP9 KPHome\n"
    "KPUp KPPgUp KPLeft KPRight KPEnd KPDown KPPgDn KPIns KPDel KPEnter KPPlus KPMinus\n"
    "KPStar KPSlash, letters A..Z, digits 0..9, LShift RShift LCtrl RCtrl LAlt RAlt\n"
    "CapsLock NumLock ScrollLock Minus Equals LBracket RBracket Semicolon Quote\n"
    "Backquote Backslash Comma Period Slash Pause.\n";

namespace {

std::vector<uint8_t> ScanBytes(platform::PcKey key, bool released) {
  std::vector<uint8_t> bytes;
  platform::AppendScanBytes(key, released, bytes);
  return bytes;
}

// The latest time a script names: a day of the program's time, far inside what
// the host's nanosecond clock holds.
constexpr double kMaxMs = 24.0 * 3600 * 1000;

// Too late is kept apart from not a time, so that the message can name the limit.
enum class Time { kValid, kNotATime, kTooLate };

// The whole text must be a number, so "50ms" is refused, while "1e3" is read as 1000. Infinity and
// NaN count as no time. `ms` is written whatever the answer, so callers use it only after kValid.
Time ParseMs(const std::string& text, double& ms) {
  char* end = nullptr;
  ms = std::strtod(text.c_str(), &end);
  if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(ms) || ms < 0) return Time::kNotATime;
  return ms > kMaxMs ? Time::kTooLate : Time::kValid;
}

// What is wrong with a time that is not valid: "milliseconds, not ...".
std::string TimeProblem(Time time, const std::string& text) {
  return (time == Time::kTooLate ? "at most 86400000 milliseconds (a day)" : "milliseconds") + std::string(", not \"") +
         text + "\"";
}

// Turns the text of a `type` line into the characters to type. The seven characters "dir c:\r"
// lose none but the backslash: the last two become one Enter.
bool Unescape(std::string_view text, std::string& out, std::string& error) {
  out.clear();
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\\') {
      // Steps over the backslash to the character it escapes; a backslash with nothing after it
      // has no meaning and is refused.
      if (++i == text.size()) {
        error = "a \\ at the end of the text";
        return false;
      }
      switch (text[i]) {
        case 'r':
          c = '\r';
          break;
        case 'e':
          c = '\x1b';
          break;
        case 'n':
          c = '\n';
          break;
        case 't':
          c = '\t';
          break;
        case '\\':
          c = '\\';
          break;
        default:
          error = std::string("unknown escape \\") + text[i];
          return false;
      }
    } else {
      uint8_t scan = 0;
      bool shift = false;
      // Only the answer matters here; the scan code and shift state are dropped. Asking now makes
      // an untypable character an error of the script line instead of a surprise during the run.
      // Characters made by an escape skip this test.
      if (!platform::ScanCodeForCharacter(c, scan, shift)) {
        error = "no key of the keyboard types the character code " + std::to_string(int(uint8_t(c)));
        return false;
      }
    }
    out += c;
  }
  return true;
}

// Carries out one line on `script`, adding to its lists or setting a single value. The line must
// begin with its command, without blanks in front. The error holds no position; ParseKeyScript
// puts the name and line number before it.
bool ParseLine(const std::string& line, KeyScript& script, std::string& error) {
  std::istringstream words(line);
  std::string command;
  words >> command;
  if (command == "type") {
    // The line begins with the command, so find gives 0 and the text starts at 5, after one
    // separator. Further blanks belong to the text: "type" followed by two spaces and "a" types a
    // space and then "a". A bare "type" has length 4, less than 5, and is refused.
    const size_t start = line.find("type") + 5;
    std::string text;
    if (start > line.size() || line.substr(start).empty()) {
      error = "type needs a text";
      return false;
    }
    if (!Unescape(std::string_view(line).substr(start), text, error)) return false;
    script.typed.push_back(text);
    return true;
  }

  std::vector<std::string> args;
  // Arguments are split at white space with no quoting, so a file name in the script cannot
  // contain a space.
  for (std::string word; words >> word;) args.push_back(word);
  if (command == "video") {
    if (args.empty() || args.size() > 2) {
      error = "expected: video FILE [SCALE]";
      return false;
    }
    if (!platform::KnownVideoFormat(args[0])) {
      error = "the video \"" + args[0] + "\" is not named .mkv, .mp4 or .webm";
      return false;
    }
    // There is one video for the session, so a later `video` line replaces an earlier one. The
    // scale starts at 1 for a line that gives none.
    script.video = {args[0], 1};
    // The scale is compared as a single character, so "10" fails by its length and "03" does too.
    // That is also why subtracting '0' below is enough to convert it.
    if (args.size() == 2 &&
        (args[1].size() != 1 || args[1][0] < '1' || args[1][0] > char('0' + platform::kMaxVideoScale))) {
      error = "the video's scale is a whole number from 1 to " + std::to_string(platform::kMaxVideoScale) + ", not \"" +
              args[1] + "\"";
      return false;
    }
    if (args.size() == 2) script.video.scale = args[1][0] - '0';
    return true;
  }
  if (command == "baud") {
    if (args.size() == 1 && args[0] == "0") {
      script.baud = 0;
      return true;
    }
    // Speeds are compared as text, so only the plain spelling matches: "2400" is taken, "02400"
    // and "2400.0" are not.
    for (int32_t speed : textscreen::kModemSpeeds)
      if (args.size() == 1 && args[0] == std::to_string(speed)) {
        script.baud = speed;
        return true;
      }
    error = "baud takes one of 300, 1200, 2400, 9600, 14400, 19200, 28800, 38400, 57600, 115200 or 0 (at once)";
    return false;
  }
  if (command == "sound" || command == "limit") {
    if (args.size() != 1) {
      error = command + " takes one value";
      return false;
    }
    if (command == "sound") {
      script.soundPath = args[0];
    } else if (const Time time = ParseMs(args[0], script.limitMs); time != Time::kValid) {
      error = "limit takes " + TimeProblem(time, args[0]);
      return false;
    }
    return true;
  }
  if (command != "at") {
    error = "unknown command \"" + command + "\"";
    return false;
  }

  double atMs = 0;
  const Time at = args.empty() ? Time::kNotATime : ParseMs(args[0], atMs);
  // The shape of the line is judged before the size of the time, so a line that is both incomplete
  // and too late gets the message about its form.
  if (args.size() < 3 || at == Time::kNotATime) {
    error = "expected: at MS press|release|tap KEY, or at MS screenshot|text FILE";
    return false;
  }
  if (at == Time::kTooLate) {
    error = "at takes " + TimeProblem(at, args[0]);
    return false;
  }
  const std::string& what = args[1];
  if (what == "screenshot" || what == "text") {
    if (args.size() != 3) {
      error = what + " takes one file name";
      return false;
    }
    script.captures.push_back({atMs, args[2], what == "text"});
    return true;
  }
  if (what != "press" && what != "release" && what != "tap") {
    error = "unknown action \"" + what + "\"";
    return false;
  }
  // The count includes the time and the action: "at 100 tap Enter 80" has four values, and only
  // tap may have the fourth.
  if (args.size() > (what == "tap" ? 4u : 3u)) {
    error = "too many values for " + what;
    return false;
  }
  platform::PcKey key;
  if (!platform::FindKeyName(args[2], key)) {
    error = "unknown key name \"" + args[2] + "\"";
    return false;
  }
  if (what == "tap") {
    double holdMs = 50;
    if (args.size() == 4)
      if (const Time time = ParseMs(args[3], holdMs); time != Time::kValid) {
        error = "tap holds for " + TimeProblem(time, args[3]);
        return false;
      }
    // A tap becomes two separate entries. With "at 100 tap Enter 80" the key goes down at 100 ms
    // and up at 180 ms. Entries are added in the order of the script, not of time, so the release
    // may stand before a press that is due earlier.
    script.scans.push_back({atMs, ScanBytes(key, false)});
    script.scans.push_back({atMs + holdMs, ScanBytes(key, true)});
  } else {
    script.scans.push_back({atMs, ScanBytes(key, what == "release")});
  }
  return true;
}

}  // namespace

bool ParseKeyScript(std::string_view text, const std::string& name, KeyScript& script, std::string& error) {
  // Whatever an earlier parse left is dropped. After a failure `script` holds what the lines
  // before the bad one set, so it is of use only when the result is true.
  script = KeyScript{};
  int number = 0;
  size_t start = 0;
  // With <= a text that ends in a line feed gives one more, empty line, which is skipped. For a
  // two-byte text "#\n" the starts are 0 and 2, and then 3 ends the loop.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string line(text.substr(start, end - start));
    start = end + 1;
    // Counted before blank lines and comments are skipped, so the number in a message is the
    // line's place in the file.
    ++number;
    // Lines may end in CR LF; a CR left in place would be taken as part of the text of a `type`
    // line.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') continue;
    if (!ParseLine(line.substr(first), script, error)) {
      error = name + ":" + std::to_string(number) + ": " + error;
      return false;
    }
  }
  return true;
}

}  // namespace tools::headless
