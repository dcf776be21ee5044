// Key names for scripted input: each names a key of the PC keyboard by its scan
// code (set 1) and whether it is a grey key, sent behind the E0h prefix.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace platform {

struct NamedKey {
  uint8_t scanCode = 0;
  bool grey = false;
  bool pause = false;  // Pause: one six-byte sequence on press, nothing on release
};

// Esc, Enter, F1-F12, Up, Down, Left, Right, Home, End, PgUp, PgDn, Insert,
// Delete (grey), KP0-KP9, KPHome, KPUp, ... (keypad), letters, digits, Space, Tab,
// Backspace, LShift, RShift, LCtrl, RCtrl, LAlt, RAlt, ... Case is ignored.
// False for a name that no key has.
bool FindKeyName(std::string_view name, NamedKey& key);

// The scan bytes the keyboard sends for the key going down or up.
std::vector<uint8_t> KeyScanBytes(const NamedKey& key, bool released);

}  // namespace platform
