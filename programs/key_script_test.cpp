// The key script: commands, key names and their scan bytes, escapes, errors.
#include "programs/key_script.h"

#include <gtest/gtest.h>

namespace programs {
namespace {

using Bytes = std::vector<uint8_t>;

// Runs ParseKeyScript on short scripts held in strings and checks the KeyScript or the error it
// gives. One table pairs single lines with the scan events they must produce, one longer script
// covers the other commands together, and a last table pairs faulty scripts with the start of
// their message. The tables are walked with a fresh script and error for each entry, so no case
// depends on another.
struct ScanCase {
  std::string line;
  std::vector<KeyScript::ScanEvent> scans;
};

TEST(KeyScript, KeyEvents) {
  // A release repeats the code of the press with 0x80 added: Enter is 0x1C down and 0x9C up.
  // Without a hold time F3 goes up 50 ms later, at 55. Up and KPUp share 0x48 and differ only in
  // the E0h prefix. Pause sends all its bytes when pressed, so its release at 51 is an event with
  // no bytes.
  const std::vector<ScanCase> cases = {
      {"at 100 press Enter", {{100, {0x1C}}}},
      {"at 100 release enter", {{100, {0x9C}}}},
      {"at 5 tap F3", {{5, {0x3D}}, {55, {0xBD}}}},
      {"at 5 tap Esc 200", {{5, {0x01}}, {205, {0x81}}}},
      {"at 0.5 press Up", {{0.5, {0xE0, 0x48}}}},
      {"at 1 release PgDn", {{1, {0xE0, 0xD1}}}},
      {"at 1 press KPUp", {{1, {0x48}}}},
      {"at 1 press KP3", {{1, {0x51}}}},
      {"at 1 press KPEnter", {{1, {0xE0, 0x1C}}}},
      {"at 1 press F12", {{1, {0x58}}}},
      {"at 1 press t", {{1, {0x14}}}},
      {"at 1 press Y", {{1, {0x15}}}},
      {"at 1 press 0", {{1, {0x0B}}}},
      {"at 1 press Space", {{1, {0x39}}}},
      {"at 1 press RCtrl", {{1, {0xE0, 0x1D}}}},
      {"at 1 press LShift", {{1, {0x2A}}}},
      {"at 1 tap Pause", {{1, {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5}}, {51, {}}}},
  };
  for (const ScanCase& test : cases) {
    // Adds the script line to a failure's report, which otherwise would not tell which entry of
    // the table broke.
    SCOPED_TRACE(test.line);
    KeyScript script;
    std::string error;
    ASSERT_TRUE(ParseKeyScript(test.line, "keys", script, error)) << error;
    // Must be an ASSERT: with fewer events than expected the loop below would read past the end of
    // script.scans.
    ASSERT_EQ(script.scans.size(), test.scans.size());
    for (size_t i = 0; i < test.scans.size(); ++i) {
      EXPECT_DOUBLE_EQ(script.scans[i].atMs, test.scans[i].atMs);
      EXPECT_EQ(script.scans[i].bytes, test.scans[i].bytes);
    }
  }
}

TEST(KeyScript, WholeScript) {
  // A doubled backslash reaches the parser as one, so \\r is an escape of the script while \n ends
  // a line. The text also covers a CR LF ending, an indented command, an empty line and a last
  // line with no line end.
  const std::string text =
      "# start\r\n"
      "limit 60000\n"
      "type n\\r\n"
      "   type \\e\\\\ x\\n\\t\n"
      "\n"
      "at 1500 screenshot panel.png\n"
      "at 1600 text panel.txt\n"
      "sound all.wav\n"
      "baud 2400\n"
      "video all.MP4 3";
  KeyScript script;
  std::string error;
  ASSERT_TRUE(ParseKeyScript(text, "keys", script, error)) << error;
  EXPECT_EQ(script.limitMs, 60000);
  // The second text unescapes to Esc, one backslash, a space, x, Ctrl+Enter and Tab; the space
  // inside it survives.
  EXPECT_EQ(script.typed, (std::vector<std::string>{"n\r", "\x1b\\ x\n\t"}));
  ASSERT_EQ(script.captures.size(), 2u);
  EXPECT_EQ(script.captures[0].path, "panel.png");
  EXPECT_FALSE(script.captures[0].textDump);
  EXPECT_EQ(script.captures[1].atMs, 1600);
  EXPECT_TRUE(script.captures[1].textDump);
  EXPECT_EQ(script.soundPath, "all.wav");
  // The ending is accepted in capitals, and the path keeps its spelling.
  EXPECT_EQ(script.video.path, "all.MP4");
  EXPECT_EQ(script.video.scale, 3);
  EXPECT_EQ(script.baud, 2400);
  // Both "at" lines are captures, which go to their own list and add no key events.
  EXPECT_TRUE(script.scans.empty());
}

TEST(KeyScript, ErrorsNameTheLineAndTheProblem) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"at 10 press Foo", "keys:1: unknown key name \"Foo\""},
      {"\n\nat x press Esc", "keys:3: expected: at MS"},
      {"at -5 press Esc", "keys:1: expected: at MS"},
      {"at 10 hold Esc", "keys:1: unknown action \"hold\""},
      {"at 10 press Esc 20", "keys:1: too many values for press"},
      {"at 10 tap Esc long", "keys:1: tap holds for milliseconds, not \"long\""},
      {"at 10 screenshot", "keys:1: expected: at MS"},
      {"at 10 screenshot a.png b.png", "keys:1: screenshot takes one file name"},
      {"type", "keys:1: type needs a text"},
      {"type \\q", "keys:1: unknown escape \\q"},
      {"type abc\\", "keys:1: a \\ at the end"},
      {"type \x01", "keys:1: no key of the keyboard types the character code 1"},
      {"limit soon", "keys:1: limit takes milliseconds"},
      {"baud 2401", "keys:1: baud takes one of 300, 1200"},
      {"baud 2400 9600", "keys:1: baud takes one of"},
      {"limit 1e13", "keys:1: limit takes at most 86400000 milliseconds (a day), not \"1e13\""},
      {"type y\nat 1e13 screenshot late.png", "keys:2: at takes at most 86400000 milliseconds (a day)"},
      {"at 86400000.5 press Esc", "keys:1: at takes at most 86400000 milliseconds"},
      {"at 10 tap Esc 1e300", "keys:1: tap holds for at most 86400000 milliseconds"},
      {"sound", "keys:1: sound takes one value"},
      {"press Esc", "keys:1: unknown command \"press\""},
      {"video", "keys:1: expected: video FILE [SCALE]"},
      {"video a.mkv 2 3", "keys:1: expected: video FILE [SCALE]"},
      {"video a.avi", "keys:1: the video \"a.avi\" is not named .mkv, .mp4 or .webm"},
      {"video .mkv", "keys:1: the video \".mkv\" is not named"},
      {"video a.webm 5", "keys:1: the video's scale is a whole number from 1 to 4, not \"5\""},
      {"video a.webm 0", "keys:1: the video's scale is a whole number from 1 to 4"},
      {"video a.webm 1.5", "keys:1: the video's scale is a whole number from 1 to 4"},
  };
  for (const auto& [text, message] : cases) {
    SCOPED_TRACE(text);
    KeyScript script;
    std::string error;
    EXPECT_FALSE(ParseKeyScript(text, "keys", script, error));
    // Only the start is compared, so a case may leave out the end of a long message. An error
    // shorter than expected fails the comparison, since substr just returns what there is.
    EXPECT_EQ(error.substr(0, message.size()), message) << error;
  }
}

}  // namespace
}  // namespace programs
