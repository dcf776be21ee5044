/*
 * Walks local case tables to check how a PcKey becomes scan bytes, which PcKey a character maps
 * to, and which entry numbers the kKey constants hold. The checks use EXPECT, so a failing row is
 * reported and the rows after it still run.
 */
#include "platform/machine/pc_key.h"

#include <gtest/gtest.h>

#include <utility>

#include "platform/machine/key_codes.h"

namespace platform {
namespace {

// A release sets bit 7 of the key's code and leaves the prefix alone: kHome goes from E0 47 to E0
// C7. kPause puts its release codes into the press, so letting it go must append nothing.
TEST(PcKey, EachKindOfKeySendsItsBytes) {
  struct Case {
    PcKey key;
    bool released;
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {
      {PcKey::kEscape, false, {0x01}},    {PcKey::kEscape, true, {0x81}},
      {PcKey::kKeypad7, false, {0x47}},   {PcKey::kHome, false, {0xE0, 0x47}},
      {PcKey::kHome, true, {0xE0, 0xC7}}, {PcKey::kRightCtrl, true, {0xE0, 0x9D}},
      {PcKey::kF12, true, {0xD8}},        {PcKey::kPause, false, {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5}},
      {PcKey::kPause, true, {}},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes;
    AppendScanBytes(c.key, c.released, bytes);
    EXPECT_EQ(bytes, c.bytes) << std::hex << int(c.key) << (c.released ? " up" : " down");
  }
}

TEST(PcKey, LettersAndDigitsHaveTheirKeys) {
  // Both cases of a letter share one key; NUL and 0xE9, negative where char is signed, must give
  // nullopt.
  const std::pair<char, std::optional<PcKey>> cases[] = {
      {'a', PcKey::kA}, {'A', PcKey::kA},    {'m', PcKey::kM},    {'Q', PcKey::kQ},     {'1', PcKey::k1},
      {'0', PcKey::k0}, {'-', std::nullopt}, {' ', std::nullopt}, {'\0', std::nullopt}, {'\xe9', std::nullopt},
  };
  for (auto [c, key] : cases) EXPECT_EQ(CharacterKey(c), key) << int(c);
}

TEST(KeyCodes, TheProgramsKeysAreTheEntriesItPolls) {
  // A grey key lands in its keypad twin's entry once the prefix is dropped.
  EXPECT_EQ(ScanCode(PcKey::kUp), ScanCode(PcKey::kKeypad8));
  const std::pair<uint8_t, int> keys[] = {
      {kKeyEsc, 1},   {kKeyEnter, 28}, {kKeySpace, 57},  {kKeyCtrl, 29},     {kKeyF1, 59},
      {kKeyF2, 60},   {kKeyF3, 61},    {kKeyHome, 71},   {kKeyUp, 72},       {kKeyPgUp, 73},
      {kKeyLeft, 75}, {kKeyRight, 77}, {kKeyEnd, 79},    {kKeyDown, 80},     {kKeyPgDn, 81},
      {kKeyB, 48},    {kKeyMinus, 12}, {kKeyEquals, 13}, {kKeyPadMinus, 74}, {kKeyPadPlus, 78},
  };
  for (auto [key, entry] : keys) EXPECT_EQ(key, entry) << entry;
}

}  // namespace
}  // namespace platform
