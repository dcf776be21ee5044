/*
 * Feeds byte strings, as a terminal would send them, to the functions that interpret its replies.
 * One table checks whether the reply is complete and which picture mode and synchronized output it
 * implies; the other checks which typed keys remain once replies are removed.
 */
#include <gtest/gtest.h>

#include "platform/terminal/terminal_picture.h"

namespace platform {
namespace {

// What terminals answer to the host's queries, and what the host makes of it.
TEST(TerminalAnswers, PicturesAndSynchronizedOutput) {
  struct Case {
    const char* name;
    std::string answers;
    // True once the attributes report has its final "c"; until then a 4 already received does not
    // select sixels.
    bool complete;
    // A kitty error falls back to the attributes, where only a whole parameter 4 means sixels.
    PixelMode pixels;
    // Mode 2026 counts as supported when reported as 1 or 2, not as 0.
    bool synchronized;
  } cases[] = {
      {"nothing yet", "", false, PixelMode::kSymbols, false},
      {"plain VT100", "\x1b[?1;2c", true, PixelMode::kSymbols, false},
      {"sixels among the attributes", "\x1b[?62;4;6;22c", true, PixelMode::kSixels, false},
      {"attribute 4 last", "\x1b[?64;1;4c", true, PixelMode::kSixels, false},
      {"41 is not 4", "\x1b[?62;41;22c", true, PixelMode::kSymbols, false},
      {"kitty answers its query first", "\x1b_Gi=31;OK\x1b\\\x1b[?2026;2$y\x1b[?62;c", true, PixelMode::kKitty, true},
      {"a kitty error", "\x1b_Gi=31;ENOTSUPPORTED\x1b\\\x1b[?62;4c", true, PixelMode::kSixels, false},
      {"mode 2026 set", "\x1b[?2026;1$y\x1b[?1;2c", true, PixelMode::kSymbols, true},
      {"mode 2026 unknown", "\x1b[?2026;0$y\x1b[?1;2c", true, PixelMode::kSymbols, false},
      {"attributes still coming", "\x1b[?2026;2$y\x1b[?62;4", false, PixelMode::kSymbols, true},
      {"a key typed before", "n\x1b[A\x1b[?1;2c", true, PixelMode::kSymbols, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TerminalAnswerComplete(c.answers), c.complete) << c.name;
    EXPECT_EQ(PixelModeFromAnswers(c.answers), c.pixels) << c.name;
    EXPECT_EQ(SynchronizedOutputFromAnswers(c.answers), c.synchronized) << c.name;
  }
}

// Keys typed while the host waits for the answers stay, whatever comes around them.
TEST(TerminalAnswers, KeysTypedAmongThem) {
  const struct {
    // In the fourth case y, the up arrow, return and a lone escape survive in order, while an
    // unfinished reply at the end is dropped in the last two.
    std::string bytes, typed;
  } cases[] = {
      {"", ""},
      {"n", "n"},
      {"\x1b_Gi=31;OK\x1b\\\x1b[?2026;2$y\x1b[?62;4c", ""},
      {"y\x1b_Gi=31;OK\x1b\\\x1b[A\x1b[?2026;1$y\r\x1b[?1;2c\x1b", "y\x1b[A\r\x1b"},
      {"\x1b[6~\x1bOP\x1b[?62;4", "\x1b[6~\x1bOP"},  // the attributes cut short by the wait's end
      {"q\x1b_Gi=31;ENOTSUPP", "q"},
  };
  for (const auto& c : cases) EXPECT_EQ(WithoutTerminalAnswers(c.bytes), c.typed) << c.bytes;
}

}  // namespace
}  // namespace platform
