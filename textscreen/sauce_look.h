// What a SAUCE record asks of the screen: the font its name picks, 8- or
// 9-dot cells, and the width of a character file.
#pragma once

#include <cstdint>

#include "textscreen/sauce.h"

namespace textscreen {

enum class SauceFont {
  Vga,    // 8 x 16, the VGA's own (also when the record names no font it knows)
  Vga50,  // 8 x 8: 50 rows in the same 400 lines
  Ega,    // 8 x 14
  Amiga,  // the Amiga-style font, the bytes read as ISO-8859-1
};

struct SauceLook {
  SauceFont font = SauceFont::Vga;
  bool nineDots = true;
  int32_t width = 0;  // columns the record gives (TInfo1, or a BinaryText's file type); 0: the format's
};

// The font name is matched loosely (case, spaces, a code page after the IBM
// names, "+" after the Amiga ones, "mO'sOul" for "mOsOul").
SauceLook LookOf(const Sauce& sauce);

}  // namespace textscreen
