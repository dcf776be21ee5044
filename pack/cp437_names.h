// File names and SAUCE texts between code page 437, which the viewer shows,
// and UTF-8, which file systems, newer ZIPs and window titles use.
#pragma once

#include <string>
#include <string_view>

namespace pack {

// UTF-8 as CP437: each character that CP437 has becomes its code, any other "?".
// Bytes that are not UTF-8 at all are taken as CP437 already.
std::string Utf8ToCp437(std::string_view text);
// CP437 as UTF-8 (codes below 20h as their glyphs, as the screen shows them).
std::string Cp437ToUtf8(std::string_view text);

}  // namespace pack
