// The I/O ports of the virtual PC, each named once.
#pragma once

#include <cstdint>

namespace platform {

constexpr uint16_t kPicCommand = 0x20;            // 8259 master: end of interrupt
constexpr uint16_t kPitCounter0 = 0x40;           // 8253 counter 0: divisor, low byte then high byte
constexpr uint16_t kKeyboardData = 0x60;          // scan byte of the current keyboard interrupt
constexpr uint16_t kSystemControl = 0x61;         // bit 7 pulses to acknowledge a scan byte
constexpr uint16_t kOplAddress = 0x388;           // write: register number; read: status
constexpr uint16_t kOplData = 0x389;              // write: register value
constexpr uint16_t kAttributeController = 0x3C0;  // index and data, alternating on one flip-flop
constexpr uint16_t kDacWriteIndex = 0x3C8;
constexpr uint16_t kDacData = 0x3C9;      // three six-bit values per entry, index advances
constexpr uint16_t kInputStatus = 0x3DA;  // bit 3 vertical retrace; read resets the flip-flop

constexpr uint8_t kEndOfInterrupt = 0x20;
constexpr uint8_t kTimerVector = 0x08;
constexpr uint8_t kKeyboardVector = 0x09;

}  // namespace platform
