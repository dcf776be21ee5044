// Code page 437 names: the font's own table read both ways.
#include "pack/cp437_names.h"

#include <cstdint>
#include <map>

#include "platform/fonts/cp437.h"

namespace pack {

namespace {

// Decodes one UTF-8 character at `at`; false when the bytes are not UTF-8.
bool DecodeUtf8(std::string_view text, size_t& at, char32_t& out) {
  const auto byte = [&text](size_t i) { return uint8_t(text[i]); };
  const uint8_t lead = byte(at);
  int extra = 0;
  if (lead < 0x80) {
    out = lead;
  } else if ((lead & 0xE0) == 0xC0) {
    out = lead & 0x1F;
    extra = 1;
  } else if ((lead & 0xF0) == 0xE0) {
    out = lead & 0x0F;
    extra = 2;
  } else if ((lead & 0xF8) == 0xF0) {
    out = lead & 0x07;
    extra = 3;
  } else {
    return false;
  }
  // The continuation bytes must lie inside the text. Callers guarantee that `at` itself does, as
  // the lead byte is read before this test.
  if (at + size_t(extra) >= text.size()) return false;
  for (int i = 1; i <= extra; ++i) {
    const uint8_t next = byte(at + size_t(i));
    if ((next & 0xC0) != 0x80) return false;
    out = out << 6 | (next & 0x3F);
  }
  // Indexed by the number of continuation bytes, this rejects overlong forms: C0 80 decodes to 0,
  // below the 80h that two bytes must reach. Surrogates and values past 10FFFFh fail as well.
  static constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
  if (out < kSmallest[extra] || out > 0x10FFFF || (out >= 0xD800 && out <= 0xDFFF)) return false;
  at += size_t(extra) + 1;
  return true;
}

bool IsUtf8(std::string_view text) {
  char32_t c = 0;
  for (size_t at = 0; at < text.size();)
    if (!DecodeUtf8(text, at, c)) return false;
  return true;
}

const std::map<char32_t, uint8_t>& UnicodeToCp437() {
  static const std::map<char32_t, uint8_t> table = [] {
    std::map<char32_t, uint8_t> map;
    // Counting down lets the lowest code win should two codes share a character. Code 0 gets no
    // entry.
    for (int code = 255; code >= 1; --code) map[platform::fonts::Cp437ToUnicode(uint8_t(code))] = uint8_t(code);
    return map;
  }();
  return table;
}

// Three bytes are the longest form written, so `c` must be below 10000h.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | c >> 6);
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xE0 | c >> 12);
    out += char(0x80 | (c >> 6 & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
}

}  // namespace

std::string Utf8ToCp437(std::string_view text) {
  if (!IsUtf8(text)) return std::string(text);
  std::string out;
  char32_t c = 0;
  for (size_t at = 0; at < text.size();) {
    // The result can be ignored because IsUtf8 has passed the whole text; `at` therefore moves on
    // and the loop ends.
    DecodeUtf8(text, at, c);
    if (c < 0x80) {
      out += char(c);
      continue;
    }
    const auto found = UnicodeToCp437().find(c);
    out += found == UnicodeToCp437().end() ? '?' : char(found->second);
  }
  return out;
}

std::string Cp437ToUtf8(std::string_view text) {
  std::string out;
  // Byte 0 becomes a space, so it comes back from Utf8ToCp437 as 20h.
  for (char c : text) AppendUtf8(out, c == 0 ? U' ' : char32_t(platform::fonts::Cp437ToUnicode(uint8_t(c))));
  return out;
}

}  // namespace pack
