// The AdLib, timer and interrupt-controller operations of the player.
#include "music/player_hardware.h"

#include "platform/machine/pc.h"
#include "platform/machine/ports.h"

namespace music {

namespace {
constexpr int kReadsAfterAddress = 6;
constexpr int kReadsAfterData = 22;
}  // namespace

// The chip keeps the last register number it was given, so address and data must go out as a pair;
// another write in between would redirect the value.
void OplWrite(uint8_t reg, uint8_t value) {
  platform::Machine& pc = platform::Pc();
  pc.OutPort(platform::kOplAddress, reg);
  pc.ReadOplStatusRepeatedly(kReadsAfterAddress);
  pc.OutPort(platform::kOplData, value);
  pc.ReadOplStatusRepeatedly(kReadsAfterData);
}

uint8_t OplReadStatus() { return platform::Pc().InPort(platform::kOplAddress); }

// For 50 Hz, 23863 is 5D37h and goes out as 37h, then 5Dh.
void SetTimerDivisor(uint16_t divisor) {
  platform::Pc().OutPort(platform::kPitCounter0, uint8_t(divisor & 0xFF));
  platform::Pc().OutPort(platform::kPitCounter0, uint8_t(divisor >> 8));
}

// Until this is sent, the controller holds back further timer interrupts.
void AcknowledgeInterrupt() { platform::Pc().OutPort(platform::kPicCommand, platform::kEndOfInterrupt); }

}  // namespace music
