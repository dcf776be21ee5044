// The table of key names and the scan bytes of a press or release.
#include "platform/machine/key_names.h"

#include <cctype>
#include <string>

namespace platform {

namespace {

// `scanCode` is the press code without a prefix; `grey` tells apart keys that share it, such as Up
// and KPUp, both 48h.
struct KeyName {
  const char* name;
  uint8_t scanCode;
  bool grey;
};

// Searched from the top without regard to case, and the first match wins, so a name may appear
// only once. A key may have several names, such as Esc and Escape. Letters and digits are not
// listed here; they come from the character rows below.
constexpr KeyName kKeys[] = {
    {"Esc", 0x01, false},
    {"Escape", 0x01, false},
    {"Minus", 0x0C, false},
    {"Equals", 0x0D, false},
    {"Backspace", 0x0E, false},
    {"Tab", 0x0F, false},
    {"LBracket", 0x1A, false},
    {"RBracket", 0x1B, false},
    {"Enter", 0x1C, false},
    {"Return", 0x1C, false},
    {"LCtrl", 0x1D, false},
    {"Ctrl", 0x1D, false},
    {"Semicolon", 0x27, false},
    {"Quote", 0x28, false},
    {"Backquote", 0x29, false},
    {"LShift", 0x2A, false},
    {"Shift", 0x2A, false},
    {"Backslash", 0x2B, false},
    {"Comma", 0x33, false},
    {"Period", 0x34, false},
    {"Slash", 0x35, false},
    {"RShift", 0x36, false},
    {"KPStar", 0x37, false},
    {"LAlt", 0x38, false},
    {"Alt", 0x38, false},
    {"Space", 0x39, false},
    {"CapsLock", 0x3A, false},
    {"F1", 0x3B, false},
    {"F2", 0x3C, false},
    {"F3", 0x3D, false},
    {"F4", 0x3E, false},
    {"F5", 0x3F, false},
    {"F6", 0x40, false},
    {"F7", 0x41, false},
    {"F8", 0x42, false},
    {"F9", 0x43, false},
    {"F10", 0x44, false},
    {"NumLock", 0x45, false},
    {"ScrollLock", 0x46, false},
    {"KP7", 0x47, false},
    {"KPHome", 0x47, false},
    {"KP8", 0x48, false},
    {"KPUp", 0x48, false},
    {"KP9", 0x49, false},
    {"KPPgUp", 0x49, false},
    {"KPMinus", 0x4A, false},
    {"KP4", 0x4B, false},
    {"KPLeft", 0x4B, false},
    {"KP5", 0x4C, false},
    {"KP6", 0x4D, false},
    {"KPRight", 0x4D, false},
    {"KPPlus", 0x4E, false},
    {"KP1", 0x4F, false},
    {"KPEnd", 0x4F, false},
    {"KP2", 0x50, false},
    {"KPDown", 0x50, false},
    {"KP3", 0x51, false},
    {"KPPgDn", 0x51, false},
    {"KP0", 0x52, false},
    {"KPIns", 0x52, false},
    {"KPPeriod", 0x53, false},
    {"KPDel", 0x53, false},
    {"F11", 0x57, false},
    {"F12", 0x58, false},
    // The grey keys share the keypad's codes behind the E0h prefix.
    {"KPEnter", 0x1C, true},
    {"RCtrl", 0x1D, true},
    {"KPSlash", 0x35, true},
    {"RAlt", 0x38, true},
    {"Home", 0x47, true},
    {"Up", 0x48, true},
    {"PgUp", 0x49, true},
    {"PageUp", 0x49, true},
    {"Left", 0x4B, true},
    {"Right", 0x4D, true},
    {"End", 0x4F, true},
    {"Down", 0x50, true},
    {"PgDn", 0x51, true},
    {"PageDown", 0x51, true},
    {"Insert", 0x52, true},
    {"Ins", 0x52, true},
    {"Delete", 0x53, true},
    {"Del", 0x53, true},
};

// Letters and digits by their rows of the keyboard.
constexpr struct {
  // Keys stand in the order of their scan codes, without gaps, so a key's code is `firstCode` plus
  // its position. Letters must be upper case, because the lookup converts the name to upper case
  // first.
  const char* keys;
  uint8_t firstCode;
} kCharacterRows[] = {{"1234567890", 0x02}, {"QWERTYUIOP", 0x10}, {"ASDFGHJKL", 0x1E}, {"ZXCVBNM", 0x2C}};

// Pause sends Ctrl and NumLock, made and broken, on its press and nothing on release.
constexpr uint8_t kPauseSequence[] = {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5};
// A release is the press code with bit 7 set: 1Dh becomes 9Dh. Behind the grey prefix the same
// rule applies to the code byte only.
constexpr uint8_t kGreyPrefix = 0xE0, kBreak = 0x80;

// The casts to uint8_t matter: std::tolower is undefined for negative values other than EOF, which
// a signed char above 7Fh would give.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(uint8_t(a[i])) != std::tolower(uint8_t(b[i]))) return false;
  return true;
}

}  // namespace

// Tries Pause, then the table, then the character rows. The key is cleared first, so an unknown
// name leaves a default NamedKey and nothing from an earlier call.
bool FindKeyName(std::string_view name, NamedKey& key) {
  key = NamedKey{};
  // Pause is matched apart from the table because its byte sequence does not fit one scan code and
  // a prefix flag.
  if (SameName(name, "Pause")) {
    key.pause = true;
    return true;
  }
  for (const KeyName& k : kKeys) {
    if (SameName(name, k.name)) {
      key.scanCode = k.scanCode;
      key.grey = k.grey;
      return true;
    }
  }
  // Only a one-character name can be a letter or digit; a longer one that the table lacks is
  // unknown.
  if (name.size() == 1) {
    const char c = char(std::toupper(uint8_t(name[0])));
    for (const auto& row : kCharacterRows) {
      // As a view, the row ends before its terminating zero, so a name consisting of a zero byte
      // finds nothing.
      const std::string_view keys = row.keys;
      const size_t at = keys.find(c);
      if (at != std::string_view::npos) {
        // "e" becomes 'E', at position 2 of the row that starts at 10h, which gives 12h; '0' is at
        // position 9 of the digits and gives 0Bh.
        key.scanCode = uint8_t(row.firstCode + at);
        return true;
      }
    }
  }
  return false;
}

// Up gives E0h 48h when pressed and E0h C8h when released; F1 gives 3Bh and BBh. The result is
// empty only for the release of Pause, so a caller must not count on a first byte.
std::vector<uint8_t> KeyScanBytes(const NamedKey& key, bool released) {
  if (key.pause)
    return released ? std::vector<uint8_t>{}
                    : std::vector<uint8_t>(std::begin(kPauseSequence), std::end(kPauseSequence));
  std::vector<uint8_t> bytes;
  // The prefix goes before the code on release as well as on press; without it the bytes would
  // name the keypad key with the same code.
  if (key.grey) bytes.push_back(kGreyPrefix);
  bytes.push_back(released ? uint8_t(key.scanCode | kBreak) : key.scanCode);
  return bytes;
}

}  // namespace platform
