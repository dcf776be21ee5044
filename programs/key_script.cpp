// Parsing the key script, one command per line.
#include "programs/key_script.h"

#include "formats/script_lines.h"
#include "platform/machine/keyboard.h"
#include "platform/output/video_writer.h"
#include "programs/key_names.h"
#include "textscreen/terminal_playback.h"

namespace programs {

// Turns the text of a key script into a KeyScript. ParseKeyScript clears the result, skips blank
// and # lines and passes the others to ParseLine, which picks a parser by the first word. Events,
// typed texts and captures are appended in the order of the lines, while sound, video, limit and
// baud hold one value that a later line replaces. A parser that fails writes a bare problem to
// `error`; ParseKeyScript adds the name and line and stops, leaving what earlier lines had stored.
// The help repeats the default hold, the time limit and the scale range as plain text, so it must
// change with them.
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

// The bytes may be empty: the release of Pause has none, yet it still makes an event.
std::vector<uint8_t> ScanBytes(platform::PcKey key, bool released) {
  std::vector<uint8_t> bytes;
  platform::AppendScanBytes(key, released, bytes);
  return bytes;
}

// The latest time a script names: a day of the program's time, far inside what
// the host's nanosecond clock holds.
constexpr double kMaxMs = 24.0 * 3600 * 1000;

// The two failures stay apart so that a number beyond the limit gets a message of its own.
enum class Time { kValid, kNotATime, kTooLate };

// `ms` is already overwritten when the result is kTooLate, so callers must look at the result
// before using it. Exactly 86400000 is still valid.
Time ParseMs(std::string_view text, double& ms) {
  if (!formats::ParseNumber(text, ms)) return Time::kNotATime;
  return ms > kMaxMs ? Time::kTooLate : Time::kValid;
}

// What is wrong with a time that is not valid: "milliseconds, not ...".
std::string TimeProblem(Time time, std::string_view text) {
  // The std::string in the middle makes each + a concatenation, as the choice before it is only a
  // pointer to characters. For "1e13" the result is: at most 86400000 milliseconds (a day), not
  // "1e13".
  return (time == Time::kTooLate ? "at most 86400000 milliseconds (a day)" : "milliseconds") + std::string(", not \"") +
         std::string(text) + "\"";
}

// Plain characters must have a key that types them; the five escapes go through without that
// check. On failure `out` holds the part read so far.
bool Unescape(std::string_view text, std::string& out, std::string& error) {
  out.clear();
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\\') {
      // This steps onto the letter after the backslash, and the loop's own ++i then passes it, so
      // both characters of the escape are used up.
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
      // Only the yes or no of the lookup counts here; the scan code and shift state are dropped.
      uint8_t scan = 0;
      bool shift = false;
      if (!platform::ScanCodeForCharacter(c, scan, shift)) {
        // Going through uint8_t keeps the reported code between 0 and 255 where char is signed.
        error = "no key of the keyboard types the character code " + std::to_string(int(uint8_t(c)));
        return false;
      }
    }
    out += c;
  }
  return true;
}

using Words = std::vector<std::string_view>;

// "type TEXT": the text is the rest of the line after one space, escapes and all.
bool ParseType(std::string_view line, KeyScript& script, std::string& error) {
  // Four letters of "type" and one separator. A second space already belongs to the text, and
  // "type " with nothing after it is refused like "type".
  constexpr size_t kTextStart = 5;
  if (line.size() <= kTextStart) {
    error = "type needs a text";
    return false;
  }
  std::string text;
  if (!Unescape(line.substr(kTextStart), text, error)) return false;
  // Reached only after the whole text has passed, so a bad escape adds no partial entry.
  script.typed.push_back(text);
  return true;
}

bool ParseVideo(const Words& args, KeyScript& script, std::string& error) {
  if (args.empty() || args.size() > 2) {
    error = "expected: video FILE [SCALE]";
    return false;
  }
  const std::string path(args[0]);
  if (!platform::KnownVideoFormat(path)) {
    error = "the video \"" + path + "\" is not named .mkv, .mp4 or .webm";
    return false;
  }
  // Resets the scale to 1, so a second video line without a scale does not inherit the one before.
  script.video = {path, 1};
  // The scale must be a single digit, which turns away "1.5" and "10" before any conversion. The
  // character comparison holds only while kMaxVideoScale is at most 9.
  if (args.size() == 2 &&
      (args[1].size() != 1 || args[1][0] < '1' || args[1][0] > char('0' + platform::kMaxVideoScale))) {
    error = "the video's scale is a whole number from 1 to " + std::to_string(platform::kMaxVideoScale) + ", not \"" +
            std::string(args[1]) + "\"";
    return false;
  }
  if (args.size() == 2) script.video.scale = args[1][0] - '0';
  return true;
}

bool ParseBaud(const Words& args, KeyScript& script, std::string& error) {
  // The qualified name selects the parser of textscreen, which fills script.baud, and not this
  // function.
  if (args.size() == 1 && textscreen::ParseBaud(std::string(args[0]), script.baud)) return true;
  error = "baud takes one of " + textscreen::ModemSpeedList() + " or 0 (at once)";
  return false;
}

bool ParseSound(const Words& args, KeyScript& script, std::string& error) {
  if (args.size() != 1) {
    error = "sound takes one value";
    return false;
  }
  script.soundPath = args[0];
  return true;
}

bool ParseLimit(const Words& args, KeyScript& script, std::string& error) {
  if (args.size() != 1) {
    error = "limit takes one value";
    return false;
  }
  // The number goes straight into script.limitMs, so a limit that is too late is stored there even
  // though parsing fails.
  if (const Time time = ParseMs(args[0], script.limitMs); time != Time::kValid) {
    error = "limit takes " + TimeProblem(time, args[0]);
    return false;
  }
  return true;
}

// "at MS press|release|tap KEY [HOLDMS]": `args` from the action on.
bool ParseKeyAction(double atMs, const Words& args, KeyScript& script, std::string& error) {
  const std::string_view what = args[0];
  // The count includes the action itself: tap, key and hold time make 3, press and key make 2.
  // ParseAt has made sure that args[1] exists.
  if (args.size() > (what == "tap" ? 3u : 2u)) {
    error = "too many values for " + std::string(what);
    return false;
  }
  // Has no value until FindKeyName succeeds, so it must not be read before that check.
  platform::PcKey key;
  if (!FindKeyName(args[1], key)) {
    error = "unknown key name \"" + std::string(args[1]) + "\"";
    return false;
  }
  if (what == "tap") {
    double holdMs = 50;
    if (args.size() == 3)
      if (const Time time = ParseMs(args[2], holdMs); time != Time::kValid) {
        error = "tap holds for " + TimeProblem(time, args[2]);
        return false;
      }
    // A tap becomes two events: "at 5 tap Esc 200" gives a press at 5 and a release at 205. Events
    // are stored in script order and not sorted, so a later line may add an earlier time.
    script.scans.push_back({atMs, ScanBytes(key, false)});
    script.scans.push_back({atMs + holdMs, ScanBytes(key, true)});
  } else {
    script.scans.push_back({atMs, ScanBytes(key, what == "release")});
  }
  return true;
}

bool ParseAt(const Words& args, KeyScript& script, std::string& error) {
  double atMs = 0;
  // The empty check comes first because args[0] would not exist for a bare "at".
  const Time at = args.empty() ? Time::kNotATime : ParseMs(args[0], atMs);
  // Too few words and an unreadable time share the usage message; a time past the limit is
  // reported only once the line has enough words.
  if (args.size() < 3 || at == Time::kNotATime) {
    error = "expected: at MS press|release|tap KEY, or at MS screenshot|text FILE";
    return false;
  }
  if (at == Time::kTooLate) {
    error = "at takes " + TimeProblem(at, args[0]);
    return false;
  }
  const std::string_view what = args[1];
  if (what == "screenshot" || what == "text") {
    if (args.size() != 3) {
      error = std::string(what) + " takes one file name";
      return false;
    }
    script.captures.push_back({atMs, std::string(args[2]), what == "text"});
    return true;
  }
  if (what != "press" && what != "release" && what != "tap") {
    error = "unknown action \"" + std::string(what) + "\"";
    return false;
  }
  // Drops the time, so the action becomes args[0].
  return ParseKeyAction(atMs, Words(args.begin() + 1, args.end()), script, error);
}

bool ParseLine(std::string_view line, KeyScript& script, std::string& error) {
  const Words words = formats::Words(line);
  // words[0] needs a line with at least one word, which the skipping of blank lines in
  // ParseKeyScript provides.
  const std::string_view command = words[0];
  // Takes the raw line, since the split words have lost the spacing that belongs to the text.
  if (command == "type") return ParseType(line, script, error);
  const Words args(words.begin() + 1, words.end());
  if (command == "video") return ParseVideo(args, script, error);
  if (command == "baud") return ParseBaud(args, script, error);
  if (command == "sound") return ParseSound(args, script, error);
  if (command == "limit") return ParseLimit(args, script, error);
  if (command == "at") return ParseAt(args, script, error);
  error = "unknown command \"" + std::string(command) + "\"";
  return false;
}

}  // namespace

bool ParseKeyScript(std::string_view text, const std::string& name, KeyScript& script, std::string& error) {
  script = KeyScript{};
  formats::ScriptLines lines(text);
  for (std::string_view line; lines.Next(line);) {
    const size_t first = line.find_first_not_of(" \t");
    // The npos test must stay first, as it guards line[first].
    if (first == std::string_view::npos || line[first] == '#') continue;
    // Cutting the indent puts the command at position 0, which ParseType relies on when it counts
    // to its text.
    if (!ParseLine(line.substr(first), script, error)) {
      error = lines.Problem(name, error);
      return false;
    }
  }
  return true;
}

}  // namespace programs
