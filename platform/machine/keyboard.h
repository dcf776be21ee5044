// Keyboard controller and the BIOS keyboard buffer.
//
// Port map
//   60h  read: the scan byte of the current keyboard interrupt (scan code set 1)
//   61h  system control; the keyboard is acknowledged by pulsing bit 7
// The host raises IRQ 1 once per scan byte by calling the INT 09h vector. The
// BIOS's own INT 09h handler turns make codes into (character, scan code) words
// in a 15-key buffer, which the console reads.
#pragma once

#include <array>
#include <cstdint>

namespace platform {

struct Keyboard {
  uint8_t data = 0;           // port 60h
  uint8_t systemControl = 0;  // port 61h

  // BIOS state.
  std::array<uint16_t, 16> buffer{};  // ring; one slot stays free, as in the BIOS
  uint8_t head = 0, tail = 0;
  bool shift = false, ctrl = false, alt = false, extended = false;
  int pauseBytes = 0;  // bytes of the E1h Pause sequence still to swallow

  bool Empty() const { return head == tail; }
  void Push(uint16_t word);
  uint16_t Pop();  // 0 when empty

  // The BIOS's handling of one scan byte.
  void BiosHandleScanByte(uint8_t scan);
};

// Scan code and Shift for a character of the US keyboard; false if no key types it.
bool ScanCodeForCharacter(char c, uint8_t& scan, bool& shift);

}  // namespace platform
