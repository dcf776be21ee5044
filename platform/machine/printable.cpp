#include "platform/machine/printable.h"

#include <cstdint>
#include <cstdio>

namespace platform {

namespace {

// The length of the valid UTF-8 sequence at `at` that is no control character,
// or 0.
size_t PrintableSequence(std::string_view text, size_t at) {
  const uint8_t b = uint8_t(text[at]);
  if (b >= 0x20 && b < 0x7F) return 1;
  size_t length;
  uint8_t low = 0x80, high = 0xBF;  // the allowed range of the second byte
  if (b >= 0xC2 && b <= 0xDF) {
    length = 2;
    low = b == 0xC2 ? 0xA0 : 0x80;  // C2 80..C2 9F are the C1 controls
  } else if (b >= 0xE0 && b <= 0xEF) {
    length = 3;
    if (b == 0xE0) low = 0xA0;
    if (b == 0xED) high = 0x9F;  // no surrogates
  } else if (b >= 0xF0 && b <= 0xF4) {
    length = 4;
    if (b == 0xF0) low = 0x90;
    if (b == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (at + length > text.size()) return 0;
  for (size_t i = 1; i < length; ++i) {
    const uint8_t c = uint8_t(text[at + i]);
    if (c < (i == 1 ? low : 0x80) || c > (i == 1 ? high : 0xBF)) return 0;
  }
  return length;
}

}  // namespace

std::string Printable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t at = 0; at < text.size();) {
    if (const size_t n = PrintableSequence(text, at)) {
      out.append(text.substr(at, n));
      at += n;
      continue;
    }
    char escaped[5];
    std::snprintf(escaped, sizeof escaped, "\\x%02X", uint8_t(text[at]));
    out += escaped;
    ++at;
  }
  return out;
}

}  // namespace platform
