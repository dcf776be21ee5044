/*
 * Runs a table of raw terminal byte strings through the key decoder and compares the keys that
 * come out. Decode builds a fresh decoder for each case, so nothing half read carries over from
 * one case to the next. PrintTo sits in the same namespace as PcKey because gtest finds it by
 * argument-dependent lookup when it prints a mismatch.
 */
#include "platform/terminal/terminal_keys.h"

#include <gtest/gtest.h>

#include <ostream>

namespace platform {

// A key in a failure message: its value, the scan code with kGrey.
static void PrintTo(PcKey key, std::ostream* out) { *out << std::hex << "0x" << uint16_t(key); }

namespace {

// Bytes go in one at a time, as they would when a sequence is split between reads, so the decoder
// has to keep its state between calls. Without `flush` a lone Esc at the end gives no key.
std::vector<PcKey> Decode(const std::string& bytes, bool flush) {
  TerminalKeyDecoder decoder;
  std::vector<PcKey> keys;
  for (char c : bytes) decoder.Feed(uint8_t(c), keys);
  if (flush) decoder.Flush(keys);
  return keys;
}

// What common terminals send, byte for byte, and the keys that come of it.
TEST(TerminalKeyDecoder, BytesOfCommonTerminalsBecomeKeys) {
  using Keys = std::vector<PcKey>;
  const struct {
    const char* name;
    std::string bytes;
    bool flush;
    Keys want;
  } cases[] = {
      {"answer and Enter (CR and LF)", "y\rN\n", false, {PcKey::kY, PcKey::kEnter, PcKey::kN, PcKey::kEnter}},
      {"digits, space, tab, backspace", "7 \t\x7f", false, {PcKey::k7, PcKey::kSpace, PcKey::kTab, PcKey::kBackspace}},
      {"punctuation", "-/.", false, {PcKey::kMinus, PcKey::kSlash, PcKey::kPeriod}},
      {"xterm arrows", "\x1b[A\x1b[B\x1b[C\x1b[D", false, {PcKey::kUp, PcKey::kDown, PcKey::kRight, PcKey::kLeft}},
      {"application-mode arrows", "\x1bOA\x1bOD", false, {PcKey::kUp, PcKey::kLeft}},
      {"Home and End, three ways",
       "\x1b[H\x1bOF\x1b[1~\x1b[4~\x1b[7~\x1b[8~",
       false,
       {PcKey::kHome, PcKey::kEnd, PcKey::kHome, PcKey::kEnd, PcKey::kHome, PcKey::kEnd}},
      {"PgUp, PgDn", "\x1b[5~\x1b[6~", false, {PcKey::kPageUp, PcKey::kPageDown}},
      {"F1-F3 of xterm", "\x1bOP\x1bOQ\x1bOR", false, {PcKey::kF1, PcKey::kF2, PcKey::kF3}},
      {"F1-F3 of VT220", "\x1b[11~\x1b[12~\x1b[13~", false, {PcKey::kF1, PcKey::kF2, PcKey::kF3}},
      {"F1-F3 of the Linux console", "\x1b[[A\x1b[[B\x1b[[C", false, {PcKey::kF1, PcKey::kF2, PcKey::kF3}},
      {"modifiers ignored", "\x1b[1;5A\x1b[5;2~\x1b[1;2P", false, {PcKey::kUp, PcKey::kPageUp, PcKey::kF1}},
      {"a lone Esc waits for the flush", "\x1b", false, {}},
      {"a lone Esc after the flush", "\x1b", true, {PcKey::kEscape}},
      {"Esc Esc", "\x1b\x1b", true, {PcKey::kEscape, PcKey::kEscape}},
      {"Esc then a letter (Alt+n)", "\x1bn", false, {PcKey::kEscape, PcKey::kN}},
      {"unknown sequences and bytes dropped", "\x1b[99~\x01\xc3\xa9q", false, {PcKey::kQ}},
      {"an endless sequence is dropped", "\x1b[" + std::string(40, '1') + "Aq", false, {PcKey::kQ}},
  };
  // `want` is compared whole, so a missing, extra or reordered key fails. In the last two cases
  // the closing q shows that plain keys are read again after a sequence was dropped.
  for (const auto& c : cases) EXPECT_EQ(Decode(c.bytes, c.flush), c.want) << c.name;
}

}  // namespace
}  // namespace platform
