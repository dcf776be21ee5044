// Player start and stop and the chip reset.
#include "music/module_player.h"

#include "music/player_hardware.h"
#include "platform/machine/pc.h"
#include "platform/machine/ports.h"

namespace music {

namespace {
constexpr uint8_t kRegTest = 0x01, kRegTimer1 = 0x02;
constexpr uint8_t kWaveformSelect = 0x20;
constexpr uint8_t kTimer1Flag = 0x40;
constexpr uint16_t kDivisor50Hz = 23863;  // 1193180 / 23863 = 50.0 ticks a second
constexpr uint8_t kStartSpeed = 6;
}  // namespace

// A chip that answers the probe with the timer-1 flag set counts as absent: nothing
// more is written, and OplPresent keeps whatever an earlier probe found.
void ResetOpl(PlayerStatics& player) {
  platform::Machine& pc = platform::Pc();
  pc.OutPort(platform::kOplAddress, kRegTimer1);
  pc.OutPort(platform::kOplData, 0x01);
  if (OplReadStatus() & kTimer1Flag) return;
  player.OplPresent = true;
  for (int r = 0x01; r <= 0xFF; ++r) OplWrite(uint8_t(r), (r >= 0x40 && r <= 0x5F) ? 0x3F : 0x00);
  OplWrite(kRegTest, kWaveformSelect);
}

void StartPlayer(PlayerStatics& s, PlayerMode mode, const uint8_t* module, uint16_t moduleSize, PlayerWorkArea* work) {
  s.Module = ModuleView{module, moduleSize};
  s.Work = work;
  ResetOpl(s);
  *work = PlayerWorkArea{};
  WalkTracks(s.Module, [work](uint16_t number, uint16_t start) {
    // Numbers above 575 have no entry: such a track is walked over and never played.
    if (number < kTrackNumberLimit) work->TrackTable[number] = start;
  });
  work->TickCountdown = kStartSpeed;
  work->Speed = kStartSpeed;

  s.Mode = mode;
  if (mode == ExternalTick) return;
  platform::Machine& pc = platform::Pc();
  pc.DisableInterrupts();
  s.KeptVector = pc.GetVector(platform::kTimerVector);
  pc.SetVector(platform::kTimerVector, {TimerInterruptEntry, &s});
  SetTimerDivisor(kDivisor50Hz);
  pc.EnableInterrupts();
}

// The pointers are dropped once the timer is given back, so that a stray tick after the
// stop finds nothing to play instead of a freed module.
void StopPlayer(PlayerStatics& s) {
  if (s.Mode == OwnTimer && s.KeptVector.entry) {
    platform::Machine& pc = platform::Pc();
    pc.DisableInterrupts();
    SetTimerDivisor(kSlowestDivisor);
    pc.SetVector(platform::kTimerVector, s.KeptVector);
    pc.EnableInterrupts();
  }
  s.Work = nullptr;
  s.Module = ModuleView{};
  ResetOpl(s);
}

}  // namespace music
