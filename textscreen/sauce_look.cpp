// The SAUCE font names and flags, turned into the font and cells to show.
#include "textscreen/sauce_look.h"

#include <cctype>
#include <string>

namespace textscreen {

namespace {

constexpr uint8_t kBinaryText = 5, kCharacter = 1;
constexpr uint16_t kMaxPlausibleWidth = 1000;

// Lower case, letters and digits only: "IBM VGA50", "ibm vga 50" and "IBM-VGA50" read alike.
std::string Key(const std::string& name) {
  std::string key;
  for (char c : name)
    if (std::isalnum(static_cast<unsigned char>(c))) key += char(std::tolower(static_cast<unsigned char>(c)));
  return key;
}

bool StartsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

SauceLook LookOf(const Sauce& sauce) {
  SauceLook look;
  const std::string key = Key(sauce.fontName);
  if (StartsWith(key, "amiga") || StartsWith(key, "topaz") || StartsWith(key, "p0tnoodle") ||
      StartsWith(key, "microknight") || StartsWith(key, "mosoul")) {
    look.font = SauceFont::Amiga;
    look.nineDots = false;
  } else if (StartsWith(key, "ibmvga50") || StartsWith(key, "ibmvga25g")) {
    look.font = SauceFont::Vga50;
  } else if (StartsWith(key, "ibmega")) {
    look.font = SauceFont::Ega;  // EGA43 too: 8 x 14 glyphs, the rows the piece has
    look.nineDots = false;
  }
  // The letter-spacing bits: 01 8 dots, 10 9 dots; 00 and 11 leave the font's own.
  const int spacing = (sauce.flags >> 1) & 3;
  if (sauce.dataType == kCharacter || sauce.dataType == kBinaryText) {
    if (spacing == 1) look.nineDots = false;
    if (spacing == 2) look.nineDots = true;
  }
  // Space-padded records carry 2020h and the like: only plausible widths count.
  if (sauce.dataType == kBinaryText && sauce.fileType > 0)
    look.width = sauce.fileType * 2;
  else if ((sauce.dataType == kCharacter || sauce.dataType == kBinaryText) && sauce.width <= kMaxPlausibleWidth)
    look.width = sauce.width;
  return look;
}

}  // namespace textscreen
