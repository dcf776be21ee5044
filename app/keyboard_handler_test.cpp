// The keyboard state handler: what each scan byte sequence leaves in the table,
// the controller's acknowledge, and who gets the keys before and after install.
#include "app/keyboard_handler.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/headless/headless_host.h"
#include "platform/machine/ports.h"

namespace app {
namespace {

// Feeds raw scan bytes through the headless machine's keyboard interrupt and checks what the
// handler leaves in its table, in the system control port and in the BIOS buffer. SetUp hooks the
// vector for keyboard_ and TearDown puts back the vector kept then, so installs and restores
// inside a test must pair up.
class KeyboardHandlerTest : public ::testing::Test {
 protected:
  void SetUp() override { InstallKeyboardHandler(keyboard_); }
  void TearDown() override { RestoreKeyboardHandler(keyboard_); }
  void Send(const std::vector<uint8_t>& bytes) {
    for (uint8_t byte : bytes) pc_.machine.KeyboardInterrupt(byte);
  }
  platform::HeadlessPc pc_;
  KeyboardState keyboard_;
};

TEST_F(KeyboardHandlerTest, TableAfterScanSequences) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    std::vector<std::pair<uint8_t, uint8_t>> entries;  // (index, value)
  } cases[] = {
      {"Enter pressed", {0x1C}, {{0x1C, 1}}},
      {"Enter tapped", {0x1C, 0x9C}, {{0x1C, 0}}},
      {"Enter held, repeat make codes", {0x1C, 0x1C, 0x1C}, {{0x1C, 1}}},
      {"Esc tapped: the release is not recorded", {0x01, 0x81}, {{0x01, 1}}},
      {"NumLock tapped: C5h is not recorded", {0x45, 0xC5}, {{0x45, 1}}},
      {"Pause sequence", {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5}, {{0x1D, 0}, {0x45, 1}, {0x61, 0}}},
      {"grey Up held", {0xE0, 0x48}, {{0x48, 1}, {0x60, 0}}},
      {"grey Up released", {0xE0, 0x48, 0xE0, 0xC8}, {{0x48, 0}}},
      {"keypad Up down, grey Up up: one entry", {0x48, 0xE0, 0xC8}, {{0x48, 0}}},
      {"grey End and keypad End share", {0xE0, 0x4F, 0x4F}, {{0x4F, 1}}},
      {"F1 then F2 held, F1 released", {0x3B, 0x3C, 0xBB}, {{0x3B, 0}, {0x3C, 1}}},
  };
  for (const Case& c : cases) {
    // A fresh state per case keeps keys left held, such as Esc at entry 1, out of the next one.
    // Its install keeps the fixture's handler as the saved vector, and the restore brings that
    // back.
    KeyboardState keyboard;
    InstallKeyboardHandler(keyboard);
    Send(c.bytes);
    RestoreKeyboardHandler(keyboard);
    for (auto [index, value] : c.entries)
      EXPECT_EQ(keyboard.KeyStateTable[index], value) << c.name << ": entry " << int(index);
    // Entries are 0 or 1, so the sum counts held keys and exposes one the case didn't list. The
    // Pause sequence must total 1: 9Dh clears 1Dh, while 45h stays set because C5h is skipped.
    int set = 0;
    for (uint8_t v : keyboard.KeyStateTable) set += v;
    int expectedSet = 0;
    for (auto [index, value] : c.entries) expectedSet += value;
    EXPECT_EQ(set, expectedSet) << c.name << ": other entries were set";
    // The byte is stored before the early return, so even an unrecorded release such as 81h shows
    // here.
    EXPECT_EQ(keyboard.lastScanByte, c.bytes.back()) << c.name;
  }
}

TEST_F(KeyboardHandlerTest, AcknowledgesEveryByte) {
  // 31h has bits 1 and 7 clear, so the expected 33h shows that bit 1 was added.
  pc_.machine.keyboard.systemControl = 0x31;
  const uint64_t before = pc_.machine.EndOfInterruptCount();
  Send({0x1C, 0x9C, 0x01});
  EXPECT_EQ(pc_.machine.EndOfInterruptCount() - before, 3u);
  EXPECT_EQ(pc_.machine.keyboard.systemControl, (0x31 | 0x82) & 0x7F);  // bit 1 set, bit 7 pulsed back low
}

TEST_F(KeyboardHandlerTest, KeysReachTheBiosOnlyWithoutTheHandler) {
  Send({0x1E, 0x9E});  // A
  EXPECT_TRUE(pc_.machine.keyboard.Empty());
  EXPECT_EQ(keyboard_.KeyStateTable[0x1E], 0);
  RestoreKeyboardHandler(keyboard_);
  Send({0x1E, 0x9E});
  // The BIOS packs the scan code, 1Eh, above the ASCII code, 61h for "a".
  EXPECT_EQ(pc_.machine.keyboard.Pop(), 0x1E61);
  // Installing again keeps what the table holds.
  keyboard_.KeyStateTable[0x01] = 1;
  // The BIOS vector is back in place here, so this install saves it again for TearDown.
  InstallKeyboardHandler(keyboard_);
  EXPECT_EQ(keyboard_.KeyStateTable[0x01], 1);
  EXPECT_EQ(pc_.machine.GetVector(platform::kKeyboardVector),
            (platform::InterruptHandler{KeyboardHandler, &keyboard_}));
}

}  // namespace
}  // namespace app
