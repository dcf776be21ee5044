// The keys of the PC keyboard and the bytes of scan code set 1 that each sends,
// the one encoder that every host's key events go through.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace platform {

// A key's value is its scan code, with kGrey for the grey keys that share a
// keypad key's code behind the E0h prefix.
constexpr uint16_t kGrey = 0x100;

// One row of the keyboard per line.
// clang-format off
enum class PcKey : uint16_t {
  kEscape = 0x01,
  k1 = 0x02, k2, k3, k4, k5, k6, k7, k8, k9, k0, kMinus, kEquals, kBackspace,
  kTab = 0x0F, kQ, kW, kE, kR, kT, kY, kU, kI, kO, kP, kLeftBracket, kRightBracket, kEnter,
  kLeftCtrl = 0x1D, kA, kS, kD, kF, kG, kH, kJ, kK, kL, kSemicolon, kQuote, kBackquote,
  kLeftShift = 0x2A, kBackslash, kZ, kX, kC, kV, kB, kN, kM, kComma, kPeriod, kSlash, kRightShift,
  kKeypadStar = 0x37, kLeftAlt, kSpace, kCapsLock,
  kF1 = 0x3B, kF2, kF3, kF4, kF5, kF6, kF7, kF8, kF9, kF10, kNumLock, kScrollLock,
  kKeypad7 = 0x47, kKeypad8, kKeypad9, kKeypadMinus, kKeypad4, kKeypad5, kKeypad6, kKeypadPlus,
  kKeypad1 = 0x4F, kKeypad2, kKeypad3, kKeypad0, kKeypadPeriod,
  kExtraBackslash = 0x56,  // the 102nd key, beside the left Shift
  kF11 = 0x57, kF12,
  kKeypadEnter = kGrey | 0x1C, kRightCtrl = kGrey | 0x1D, kKeypadSlash = kGrey | 0x35,
  kPrintScreen = kGrey | 0x37, kRightAlt = kGrey | 0x38,
  kHome = kGrey | 0x47, kUp, kPageUp, kLeft = kGrey | 0x4B, kRight = kGrey | 0x4D,
  kEnd = kGrey | 0x4F, kDown, kPageDown, kInsert, kDelete,
  kLeftWindows = kGrey | 0x5B, kRightWindows, kMenu,
  kPause = 0x200,  // no code of its own: a six-byte sequence
};
// clang-format on

// Appends the bytes the keyboard sends for `key` going down (`released` false,
// also for the keyboard's own repeat) or up: the make code, or the break code
// with bit 7 set, behind E0h for a grey key. Pause sends Ctrl and NumLock, made
// and broken, behind E1h on its press, and nothing on release.
void AppendScanBytes(PcKey key, bool released, std::vector<uint8_t>& out);

// The key of a letter (either case) or a digit; none for any other character.
std::optional<PcKey> CharacterKey(char c);

// The make code as a program that drops the prefixes sees it: a grey key has
// its keypad twin's code.
constexpr uint8_t ScanCode(PcKey key) { return uint8_t(uint16_t(key) & 0xFF); }

}  // namespace platform
