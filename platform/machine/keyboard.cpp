/*
 * Turns scan bytes into BIOS key words and keeps them in a ring. BiosHandleScanByte carries
 * prefixes and modifier states from one byte to the next and pushes a word for a pressed key that
 * is not Shift, Ctrl or Alt. ScanCodeForCharacter searches the same two tables the other way.
 */
#include "platform/machine/keyboard.h"

namespace platform {

namespace {

// Characters of the US layout by scan code (set 1), plain and with Shift; 0 for
// keys without a character; sixteen codes a line.
// clang-format off
constexpr char kPlain[0x3A] = {
    0,   27,  '1', '2', '3', '4', '5', '6', '7', '8', '9', '0', '-', '=', 8,   9,
    'q', 'w', 'e', 'r', 't', 'y', 'u', 'i', 'o', 'p', '[', ']', 13,  0,   'a', 's',
    'd', 'f', 'g', 'h', 'j', 'k', 'l', ';', '\'', '`', 0,  '\\', 'z', 'x', 'c', 'v',
    'b', 'n', 'm', ',', '.', '/', 0,   '*', 0,   ' '};
constexpr char kShifted[0x3A] = {
    0,   27,  '!', '@', '#', '$', '%', '^', '&', '*', '(', ')', '_', '+', 8,   0,
    'Q', 'W', 'E', 'R', 'T', 'Y', 'U', 'I', 'O', 'P', '{', '}', 13,  0,   'A', 'S',
    'D', 'F', 'G', 'H', 'J', 'K', 'L', ':', '"', '~', 0,   '|', 'Z', 'X', 'C', 'V',
    'B', 'N', 'M', '<', '>', '?', 0,   '*', 0,   ' '};
// clang-format on

constexpr uint8_t kLeftShift = 0x2A, kRightShift = 0x36, kCtrl = 0x1D, kAlt = 0x38;

}  // namespace

void Keyboard::Push(uint16_t word) {
  uint8_t next = uint8_t((tail + 1) % buffer.size());
  // Head equal to tail means empty, so the sixteenth slot must stay free: filling it would make a
  // full ring look empty.
  if (next == head) return;  // full: the BIOS beeps and drops the key
  buffer[tail] = word;
  tail = next;
}

uint16_t Keyboard::Pop() {
  if (Empty()) return 0;
  uint16_t word = buffer[head];
  head = uint8_t((head + 1) % buffer.size());
  return word;
}

void Keyboard::BiosHandleScanByte(uint8_t scan) {
  if (pauseBytes > 0) {
    --pauseBytes;
    return;
  }
  if (scan == 0xE1) {
    // Pause sends E1h 1Dh 45h E1h 9Dh C5h; the five bytes after the first are swallowed, or 1Dh
    // would count as Ctrl.
    pauseBytes = 5;
    return;
  }
  if (scan == 0xE0) {
    extended = true;
    return;
  }
  bool grey = extended;
  extended = false;
  bool released = scan & 0x80;
  uint8_t code = scan & 0x7F;
  if (code == kLeftShift || code == kRightShift) {
    // Keyboards wrap grey keys in E0h 2Ah and E0h AAh; these must not change the real Shift state.
    if (!grey) shift = !released;
    return;
  }
  if (code == kCtrl) {
    ctrl = !released;
    return;
  }
  if (code == kAlt) {
    alt = !released;
    return;
  }
  if (released) return;

  uint8_t character = 0;
  if (code < sizeof kPlain) character = uint8_t(shift ? kShifted[code] : kPlain[code]);
  // The exceptions are keypad Enter (1Ch) and keypad slash (35h), which do type a character.
  if (grey && code != 0x1C && code != 0x35) character = 0;  // grey cursor keys: no character
  if (ctrl && character) {
    if (character == 13)
      character = 10;  // Ctrl+Enter
    else if ((character | 0x20) >= 'a' && (character | 0x20) <= 'z')
      character = uint8_t(character & 0x1F);
  }
  if (alt) character = 0;
  // Plain A gives 1E61h and Ctrl+A 1E01h; with Alt the low byte is 0, so only the scan code tells
  // the key.
  Push(uint16_t(code << 8 | character));
}

bool ScanCodeForCharacter(char c, uint8_t& scan, bool& shift) {
  if (c == 0) return false;
  // The lowest code wins: '*' is found as Shift+8 (09h) before the keypad star (37h). Code 0 is
  // skipped because no key has it.
  for (int code = 1; code < int(sizeof kPlain); ++code) {
    if (kPlain[code] == c || kShifted[code] == c) {
      scan = uint8_t(code);
      shift = kPlain[code] != c;
      return true;
    }
  }
  return false;
}

}  // namespace platform
