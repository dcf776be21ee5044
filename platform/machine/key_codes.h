// The keys the program polls: each is the entry of its key state table, the
// scan code (set 1) with the prefixes dropped, so a grey key lands on its
// keypad twin's entry.
#pragma once

#include <cstdint>

#include "platform/machine/pc_key.h"

namespace platform {

constexpr uint8_t kKeyEsc = ScanCode(PcKey::kEscape), kKeyEnter = ScanCode(PcKey::kEnter),
                  kKeySpace = ScanCode(PcKey::kSpace), kKeyCtrl = ScanCode(PcKey::kLeftCtrl);
constexpr uint8_t kKeyF1 = ScanCode(PcKey::kF1), kKeyF2 = ScanCode(PcKey::kF2), kKeyF3 = ScanCode(PcKey::kF3);
constexpr uint8_t kKeyHome = ScanCode(PcKey::kHome), kKeyUp = ScanCode(PcKey::kUp), kKeyPgUp = ScanCode(PcKey::kPageUp),
                  kKeyLeft = ScanCode(PcKey::kLeft), kKeyRight = ScanCode(PcKey::kRight),
                  kKeyEnd = ScanCode(PcKey::kEnd), kKeyDown = ScanCode(PcKey::kDown),
                  kKeyPgDn = ScanCode(PcKey::kPageDown);
// The playing view's speed and step keys.
constexpr uint8_t kKeyB = ScanCode(PcKey::kB), kKeyMinus = ScanCode(PcKey::kMinus),
                  kKeyEquals = ScanCode(PcKey::kEquals), kKeyPadMinus = ScanCode(PcKey::kKeypadMinus),
                  kKeyPadPlus = ScanCode(PcKey::kKeypadPlus);

}  // namespace platform
