// Key names for scripted input: each names a key of the PC keyboard, whose scan
// bytes AppendScanBytes gives.
#pragma once

#include <string_view>

#include "platform/machine/pc_key.h"

namespace programs {

// Esc, Enter, F1-F12, Up, Down, Left, Right, Home, End, PgUp, PgDn, Insert,
// Delete (grey), KP0-KP9, KPHome, KPUp, ... (keypad), letters, digits, Space, Tab,
// Backspace, LShift, RShift, LCtrl, RCtrl, LAlt, RAlt, ... Case is ignored.
// False for a name that no key has.
bool FindKeyName(std::string_view name, platform::PcKey& key);

}  // namespace programs
