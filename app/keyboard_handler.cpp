// The keyboard interrupt handler and its state table.
#include "app/keyboard_handler.h"

#include "platform/machine/pc.h"
#include "platform/machine/ports.h"

namespace app {

namespace {

constexpr uint8_t kBreakBit = 0x80;
constexpr uint8_t kAcknowledgeBits = 0x82;  // bit 7 pulses the acknowledge, bit 1 stays set
constexpr uint8_t kEscRelease = 0x81;
constexpr uint8_t kNumLockRelease = 0xC5;

}  // namespace

void InstallKeyboardHandler(KeyboardState& keyboard) {
  platform::Machine& pc = platform::Pc();
  keyboard.SavedKeyboardVector = pc.GetVector(platform::kKeyboardVector);
  pc.SetVector(platform::kKeyboardVector, {KeyboardHandler, &keyboard});
}

void RestoreKeyboardHandler(const KeyboardState& keyboard) {
  platform::Pc().SetVector(platform::kKeyboardVector, keyboard.SavedKeyboardVector);
}

// The machine raises this interrupt on the program's own thread with
// interrupts on, so there is nothing to enable again; the timer keeps running.
//
// The releases of Esc (81h) and of scan code 45h (C5h) are never recorded: once
// Esc was pressed, entry 1 stays 1 until the viewer clears it, so a tap that
// falls between two polls is still seen. The prefix bytes E0h and E1h have bit 7
// set and write 0 into entries 60h and 61h, which no key of the program uses;
// that is how the grey keys come to share the entries of their keypad twins.
void KeyboardHandler(void* context) {
  KeyboardState& keyboard = *static_cast<KeyboardState*>(context);
  platform::Machine& pc = platform::Pc();
  keyboard.lastScanByte = pc.InPort(platform::kKeyboardData);
  const uint8_t control = pc.InPort(platform::kSystemControl);
  pc.OutPort(platform::kSystemControl, uint8_t(control | kAcknowledgeBits));
  pc.OutPort(platform::kSystemControl, uint8_t((control | kAcknowledgeBits) & ~kBreakBit));
  pc.OutPort(platform::kPicCommand, platform::kEndOfInterrupt);

  const uint8_t scan = keyboard.lastScanByte;
  if (scan == kEscRelease || scan == kNumLockRelease) return;
  keyboard.KeyStateTable[scan & ~kBreakBit] = (scan & kBreakBit) ? 0 : 1;
}

}  // namespace app
