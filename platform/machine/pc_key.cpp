/*
 * Turns a key press or release into scan bytes appended to the caller's vector.
 */
#include "platform/machine/pc_key.h"

#include <iterator>

namespace platform {

namespace {

constexpr uint8_t kGreyPrefix = 0xE0, kBreak = 0x80;
constexpr uint8_t kPauseSequence[] = {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5};

}  // namespace

void AppendScanBytes(PcKey key, bool released, std::vector<uint8_t>& out) {
  // Handled first: the low byte of 200h is zero, so the code below would send 00h, or 80h on
  // release.
  if (key == PcKey::kPause) {
    if (!released) out.insert(out.end(), std::begin(kPauseSequence), std::end(kPauseSequence));
    return;
  }
  const auto value = uint16_t(key);
  if (value & kGrey) out.push_back(kGreyPrefix);
  out.push_back(uint8_t((value & 0xFF) | (released ? kBreak : 0)));
}

}  // namespace platform
