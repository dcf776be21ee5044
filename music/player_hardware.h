// The player's only ways to the hardware: the AdLib ports, timer counter 0 and the
// interrupt controller, all through the virtual PC.
#pragma once

#include <cstdint>

namespace music {

// Register number to 388h, six status reads, value to 389h, 22 status reads. The
// reads are the delays the chip needs between writes on a real card.
void OplWrite(uint8_t reg, uint8_t value);
uint8_t OplReadStatus();
// Low byte, then high byte, to counter 0; the counter's mode stays as the BIOS set it.
// The timer interrupt then comes 1193180 / divisor times a second.
void SetTimerDivisor(uint16_t divisor);
// The slowest rate the player sets, about 18.2 ticks a second: one less than the 65536
// that 0 would give.
constexpr uint16_t kSlowestDivisor = 65535;
// Non-specific end of interrupt to the master 8259.
void AcknowledgeInterrupt();

}  // namespace music
