/*
 * Encodes keys as scan bytes, appended to the caller's buffer, and finds the key that types a
 * given character.
 */
#include "platform/machine/pc_key.h"

#include <iterator>
#include <string_view>

namespace platform {

namespace {

constexpr uint8_t kGreyPrefix = 0xE0, kBreak = 0x80;
constexpr uint8_t kPauseSequence[] = {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5};

// Letters and digits by their rows of the keyboard.
constexpr struct {
  std::string_view keys;
  uint8_t firstCode;
} kCharacterRows[] = {{"1234567890", 0x02}, {"QWERTYUIOP", 0x10}, {"ASDFGHJKL", 0x1E}, {"ZXCVBNM", 0x2C}};

}  // namespace

void AppendScanBytes(PcKey key, bool released, std::vector<uint8_t>& out) {
  // Handled first, because its value 200h would be masked to a 00h byte below.
  if (key == PcKey::kPause) {
    if (!released) out.insert(out.end(), std::begin(kPauseSequence), std::end(kPauseSequence));
    return;
  }
  const auto value = uint16_t(key);
  if (value & kGrey) out.push_back(kGreyPrefix);
  // Releasing kUp (148h) sends E0h, then 48h | 80h = C8h.
  out.push_back(uint8_t((value & 0xFF) | (released ? kBreak : 0)));
}

std::optional<PcKey> CharacterKey(char c) {
  if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  for (const auto& row : kCharacterRows) {
    const size_t at = row.keys.find(c);
    // Codes rise by one along a row: 'e' is found at index 2, so 10h + 2 = 12h, kE.
    if (at != std::string_view::npos) return PcKey(row.firstCode + at);
  }
  return std::nullopt;
}

}  // namespace platform
