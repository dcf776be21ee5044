// Code page 437: the Unicode character that each of the 256 codes shows.
#pragma once

#include <array>
#include <cstdint>
#include <iterator>

namespace platform::fonts {

constexpr char16_t kCp437Controls[] = u"\u0000☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼";
constexpr char16_t kCp437High[] =
    u"ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐"
    u"└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0";
static_assert(std::size(kCp437Controls) == 33 && std::size(kCp437High) == 129);  // with the terminators

constexpr char16_t Cp437ToUnicode(uint8_t code) {
  if (code < 0x20) return kCp437Controls[code];
  if (code == 0x7F) return u'⌂';
  if (code < 0x80) return code;
  return kCp437High[code - 0x80];
}

}  // namespace platform::fonts
