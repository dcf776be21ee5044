// The browser's key names through the one encoder to the bytes a PC keyboard sends.
#include "platform/web/dom_codes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace platform {
namespace {

// One key event and the complete byte sequence it must give, so a missing prefix or an extra byte
// fails as surely as a wrong code.
struct Case {
  const char* code;
  bool released;
  std::vector<uint8_t> bytes;
};

// A release repeats the press with 0x80 added to the code byte: KeyT is 0x14 down and 0x94 up. An
// 0xE0 prefix stays as it is, so NumpadEnter goes from E0 1C to E0 9C. Pause sends its whole
// sequence on the press, and its release must add no bytes.
TEST(DomCodes, KeysGiveTheirScanBytes) {
  const Case cases[] = {
      {"Escape", false, {0x01}},
      {"Escape", true, {0x81}},
      {"KeyY", false, {0x15}},
      {"KeyT", true, {0x94}},
      {"KeyN", false, {0x31}},
      {"Enter", false, {0x1C}},
      {"NumpadEnter", false, {0xE0, 0x1C}},
      {"NumpadEnter", true, {0xE0, 0x9C}},
      {"F1", false, {0x3B}},
      {"F2", true, {0xBC}},
      {"F3", false, {0x3D}},
      {"F12", false, {0x58}},
      {"ArrowUp", false, {0xE0, 0x48}},
      {"ArrowDown", true, {0xE0, 0xD0}},
      {"Numpad8", false, {0x48}},
      {"Home", false, {0xE0, 0x47}},
      {"PageDown", true, {0xE0, 0xD1}},
      {"ControlRight", false, {0xE0, 0x1D}},
      {"ControlLeft", true, {0x9D}},
      {"AltRight", true, {0xE0, 0xB8}},
      {"IntlBackslash", false, {0x56}},
      {"MetaLeft", false, {0xE0, 0x5B}},
      {"Pause", false, {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5}},
      {"Pause", true, {}},
  };
  for (const Case& c : cases) {
    PcKey key{};
    // A refused name ends the whole test here, because the bytes of an unset key would mean
    // nothing.
    ASSERT_TRUE(PcKeyForDomCode(c.code, key)) << c.code;
    std::vector<uint8_t> bytes;
    AppendScanBytes(key, c.released, bytes);
    EXPECT_EQ(bytes, c.bytes) << c.code << (c.released ? " up" : " down");
  }
}

// Names must match exactly: a trailing space or a different case is refused, just like an empty
// name.
TEST(DomCodes, KeysThePcKeyboardLacksAreRefused) {
  for (const char* code : {"", "Fn", "AudioVolumeUp", "KeyY ", "keyy", "NumpadEqual"}) {
    PcKey key = PcKey::kEscape;
    EXPECT_FALSE(PcKeyForDomCode(code, key)) << code;
  }
}

TEST(DomCodes, EveryKeyHasItsOwnBytes) {
  // Two codes giving the same bytes would be a slip in the table (a copied row).
  const char* codes[] = {
      "Escape",    "Digit1",        "Digit0",      "Minus",        "Equal",          "Backspace",      "Tab",
      "KeyQ",      "KeyP",          "BracketLeft", "BracketRight", "Enter",          "KeyA",           "KeyL",
      "Semicolon", "Quote",         "Backquote",   "ShiftLeft",    "Backslash",      "KeyZ",           "KeyM",
      "Comma",     "Period",        "Slash",       "ShiftRight",   "NumpadMultiply", "AltLeft",        "Space",
      "CapsLock",  "F10",           "NumLock",     "ScrollLock",   "Numpad7",        "NumpadSubtract", "NumpadAdd",
      "Numpad0",   "NumpadDecimal", "F11",         "NumpadDivide", "PrintScreen",    "ArrowLeft",      "ArrowRight",
      "End",       "Insert",        "Delete",      "MetaRight",    "ContextMenu"};
  std::vector<std::vector<uint8_t>> seen;
  for (const char* code : codes) {
    PcKey key{};
    ASSERT_TRUE(PcKeyForDomCode(code, key)) << code;
    std::vector<uint8_t> bytes;
    AppendScanBytes(key, false, bytes);
    // Comparing with all earlier sequences covers every pair of listed codes once, and a failure
    // names the later of the two. Whole sequences are compared, so keys that differ only by the
    // 0xE0 prefix count as distinct.
    for (const auto& other : seen) EXPECT_NE(bytes, other) << code;
    seen.push_back(bytes);
  }
}

}  // namespace
}  // namespace platform
