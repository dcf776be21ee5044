/*
 * Feeds each byte string to a fresh decoder, compares the names that come out with the wanted
 * list, then looks every name up with FindKeyName. The second check catches a name that decoder
 * and table agree on but the keyboard does not know. The flush column says whether a pause follows
 * the bytes, which is what tells a lone Esc from the start of a sequence.
 */
#include "platform/terminal/terminal_keys.h"

#include <gtest/gtest.h>

#include "platform/machine/key_names.h"

namespace platform {
namespace {

// The decoder lives for one call, so an unfinished sequence cannot leak into the next case.
// Without flush, a trailing Esc stays inside it and is missing from the result.
std::vector<std::string> Decode(const std::string& bytes, bool flush) {
  TerminalKeyDecoder decoder;
  std::vector<std::string> keys;
  for (char c : bytes) decoder.Feed(uint8_t(c), keys);
  if (flush) decoder.Flush(keys);
  return keys;
}

// What common terminals send, byte for byte, and the keys that come of it; every
// name must also be a key the keyboard has.
TEST(TerminalKeyDecoder, BytesOfCommonTerminalsBecomeKeys) {
  using Keys = std::vector<std::string>;
  const struct {
    const char* name;
    // A std::string because one case is concatenated at run time. A plain literal converts only up
    // to its first zero byte.
    std::string bytes;
    bool flush;
    Keys want;
  } cases[] = {
      {"answer and Enter (CR and LF)", "y\rN\n", false, {"y", "Enter", "N", "Enter"}},
      {"digits, space, tab, backspace", "7 \t\x7f", false, {"7", "Space", "Tab", "Backspace"}},
      {"punctuation", "-/.", false, {"Minus", "Slash", "Period"}},
      {"xterm arrows", "\x1b[A\x1b[B\x1b[C\x1b[D", false, {"Up", "Down", "Right", "Left"}},
      {"application-mode arrows", "\x1bOA\x1bOD", false, {"Up", "Left"}},
      {"Home and End, three ways",
       "\x1b[H\x1bOF\x1b[1~\x1b[4~\x1b[7~\x1b[8~",
       false,
       {"Home", "End", "Home", "End", "Home", "End"}},
      {"PgUp, PgDn", "\x1b[5~\x1b[6~", false, {"PgUp", "PgDn"}},
      {"F1-F3 of xterm", "\x1bOP\x1bOQ\x1bOR", false, {"F1", "F2", "F3"}},
      {"F1-F3 of VT220", "\x1b[11~\x1b[12~\x1b[13~", false, {"F1", "F2", "F3"}},
      {"F1-F3 of the Linux console", "\x1b[[A\x1b[[B\x1b[[C", false, {"F1", "F2", "F3"}},
      {"modifiers ignored", "\x1b[1;5A\x1b[5;2~\x1b[1;2P", false, {"Up", "PgUp", "F1"}},
      {"a lone Esc waits for the flush", "\x1b", false, {}},
      {"a lone Esc after the flush", "\x1b", true, {"Esc"}},
      {"Esc Esc", "\x1b\x1b", true, {"Esc", "Esc"}},
      {"Esc then a letter (Alt+n)", "\x1bn", false, {"Esc", "n"}},
      {"unknown sequences and bytes dropped", "\x1b[99~\x01\xc3\xa9q", false, {"q"}},
      {"an endless sequence is dropped", "\x1b[" + std::string(40, '1') + "Aq", false, {"q"}},
  };
  for (const auto& c : cases) {
    // EXPECT rather than ASSERT lets the remaining cases run after a failure.
    const Keys got = Decode(c.bytes, c.flush);
    EXPECT_EQ(got, c.want) << c.name;
    for (const std::string& name : got) {
      PcKey key;
      EXPECT_TRUE(FindKeyName(name, key)) << c.name << ": " << name;
    }
  }
}

}  // namespace
}  // namespace platform
