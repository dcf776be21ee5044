/*
 * Checks the encoder against literal byte lists, one press or release per row.
 */
#include "platform/machine/pc_key.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(PcKey, EachKindOfKeySendsItsBytes) {
  struct Case {
    PcKey key;
    bool released;
    std::vector<uint8_t> bytes;
  };
  // Home and keypad 7 share code 47h, so only the prefix tells them apart; F12's break is 58h with
  // bit 7 set, D8h.
  const Case cases[] = {
      {PcKey::kEscape, false, {0x01}},    {PcKey::kEscape, true, {0x81}},
      {PcKey::kKeypad7, false, {0x47}},   {PcKey::kHome, false, {0xE0, 0x47}},
      {PcKey::kHome, true, {0xE0, 0xC7}}, {PcKey::kRightCtrl, true, {0xE0, 0x9D}},
      {PcKey::kF12, true, {0xD8}},        {PcKey::kPause, false, {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5}},
      {PcKey::kPause, true, {}},
  };
  for (const Case& c : cases) {
    // Fresh for each case, because the encoder appends.
    std::vector<uint8_t> bytes;
    AppendScanBytes(c.key, c.released, bytes);
    EXPECT_EQ(bytes, c.bytes) << std::hex << int(c.key) << (c.released ? " up" : " down");
  }
}

}  // namespace
}  // namespace platform
