/*
 * Builds one self-contained SGR sequence per PC attribute: 0x1F becomes ESC[0;1;37;44m.
 */
#include "textscreen/to_ansi.h"

#include <string>

#include "textscreen/ansi_colours.h"

namespace textscreen {

void AppendAttribute(std::vector<uint8_t>& out, uint8_t attribute) {
  auto ansi = [](int pc) { return char('0' + kAnsiColourMap[pc]); };
  // The leading 0 resets bold and blink, which nothing below switches off.
  std::string sgr = "\x1b[0;";
  if (attribute & 0x08) sgr += "1;";
  if (attribute & 0x80) sgr += "5;";
  sgr += std::string("3") + ansi(attribute & 7) + ";4" + ansi(attribute >> 4 & 7) + "m";
  Append(out, sgr);
}

}  // namespace textscreen
