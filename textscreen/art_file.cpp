// Finding a file's format, cutting off its SAUCE record, and applying what
// the record asks for where the format itself does not say.
#include "textscreen/art_file.h"

#include <algorithm>
#include <cstring>

#include "textscreen/art_readers.h"
#include "textscreen/sauce.h"
#include "textscreen/sauce_look.h"
#include "textscreen/vga_fonts.h"

namespace textscreen {

namespace {

// Data types of a SAUCE record, compared with `dataType`. The line below holds file types, which
// count only when the data type is kCharacter: the value 5 means BinaryText here and Avatar there.
constexpr uint8_t kCharacter = 1, kBinaryText = 5, kXBin = 6;
constexpr uint8_t kAnsiType = 1, kAnsiMation = 2, kPcBoardType = 4, kAvatarType = 5, kTundraType = 8;
constexpr int32_t kBinaryDefaultWidth = 160;

// `name` has to be stored in the case its key is folded to, because Find compares exactly:
// capitals with a leading dot for extensions, small letters for format names.
struct Named {
  const char* name;
  ArtFormat format;
};
// Formats without a header of their own, known by their extension before anything else.
constexpr Named kBinaryExtensions[] = {{".BIN", ArtFormat::BinaryText},
                                       {".XB", ArtFormat::XBin},
                                       {".ADF", ArtFormat::ArtWorx},
                                       {".IDF", ArtFormat::IceDraw},
                                       {".TND", ArtFormat::Tundra}};
// Consulted only after the SAUCE record, which can therefore overrule these extensions but not the
// binary ones above.
constexpr Named kTextExtensions[] = {
    {".PCB", ArtFormat::PcBoard}, {".AVT", ArtFormat::Avatar}, {".ANS", ArtFormat::Ansi},
    {".ANSI", ArtFormat::Ansi},   {".ICE", ArtFormat::Ansi},   {".CIA", ArtFormat::Ansi},
    {".LGO", ArtFormat::Ansi},    {".DRK", ArtFormat::Ansi},   {".MEM", ArtFormat::Ansi}};
constexpr Named kFormatNames[] = {{"ansi", ArtFormat::Ansi},       {"bin", ArtFormat::BinaryText},
                                  {"xbin", ArtFormat::XBin},       {"adf", ArtFormat::ArtWorx},
                                  {"idf", ArtFormat::IceDraw},     {"tundra", ArtFormat::Tundra},
                                  {"pcboard", ArtFormat::PcBoard}, {"avatar", ArtFormat::Avatar}};

// Keeps the dot: "logo.Adf" gives ".ADF". A name without a dot gives an empty string, which
// matches no table entry. Only ASCII letters are folded.
std::string UpperExtension(const std::string& name) {
  const size_t dot = name.rfind('.');
  std::string extension = dot == std::string::npos ? std::string() : name.substr(dot);
  for (char& c : extension)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return extension;
}

template <size_t N>
std::optional<ArtFormat> Find(const Named (&table)[N], const std::string& key) {
  for (const Named& entry : table)
    if (key == entry.name) return entry.format;
  return std::nullopt;
}

// The length is tested first so that memcmp cannot read past the end of a short file.
bool Starts(const uint8_t* data, int32_t size, const char* magic, size_t length) {
  return size >= int32_t(length) && std::memcmp(data, magic, length) == 0;
}

// Binary formats end where their SAUCE record begins; a piece saved again by
// another editor may carry an older record (and its 1Ah) before that one.
int32_t BinaryContent(const uint8_t* data, int32_t size) {
  Sauce sauce;
  // Each pass shortens `size` to the content before the record just found, so the second pass
  // looks for a record at the new end. Without a record the size comes back unchanged.
  for (int i = 0; i < 2 && ReadSauce(data, size, sauce); ++i) size = sauce.contentSize;
  return size;
}

ArtImage ReadContent(ArtFormat format, const uint8_t* data, int32_t size, const SauceLook& look) {
  const int32_t binary = BinaryContent(data, size);
  // A look width of 0 means that no width was given. Narrow widths are raised, so 40 reads as 80
  // columns while 100 stays 100; BinaryText below uses the value as it is.
  const int32_t wide = std::max(look.width, 80);
  switch (format) {
    case ArtFormat::BinaryText: {
      int32_t width = look.width;
      // Without a width, 160 columns, unless the cells only fold into rows of 80.
      const int32_t cells = binary / 2;
      // 320 cells fill two rows of 160 and stay at 160; 240 cells leave 80 over but divide by 80,
      // so they become three rows of 80; 100 cells divide by neither and get 160.
      if (width == 0) width = cells % kBinaryDefaultWidth != 0 && cells % 80 == 0 ? 80 : kBinaryDefaultWidth;
      return ReadBinaryText(data, binary, width);
    }
    case ArtFormat::XBin:
      return ReadXBin(data, binary);
    case ArtFormat::ArtWorx:
      return ReadArtWorx(data, binary);
    case ArtFormat::IceDraw:
      return ReadIceDraw(data, binary);
    case ArtFormat::Tundra:
      return ReadTundra(data, binary, wide);
    case ArtFormat::PcBoard: {
      const std::vector<uint8_t> ansi = PcBoardToAnsi(data, ContentSize(data, size));
      ArtImage image = ReadAnsiArt(ansi.data(), int32_t(ansi.size()), wide);
      // The reader saw only converted ANSI, so the image is given the format of the file it came
      // from.
      image.format = format;
      return image;
    }
    case ArtFormat::Avatar: {
      std::string note;
      const std::vector<uint8_t> ansi = AvatarToAnsi(data, binary, note);
      ArtImage image = ReadAnsiArt(ansi.data(), int32_t(ansi.size()), wide);
      image.format = format;
      image.note = note;
      return image;
    }
    case ArtFormat::Ansi:
      break;
  }
  // Unlike the binary formats, ANSI gets the uncut size, record included, so finding where the art
  // ends is left to ReadAnsiArt.
  return ReadAnsiArt(data, size, wide);
}

}  // namespace

std::optional<ArtFormat> ArtFormatOf(const std::string& name, const uint8_t* data, int32_t size) {
  if (Starts(data, size, "XBIN\x1A", 5)) return ArtFormat::XBin;
  if (Starts(data, size, "\x18TUNDRA24", 9)) return ArtFormat::Tundra;
  if (Starts(data, size,
             "\x04"
             "1.",
             3) &&
      UpperExtension(name) == ".IDF")
    return ArtFormat::IceDraw;
  const std::string extension = UpperExtension(name);
  if (const auto format = Find(kBinaryExtensions, extension)) return format;
  Sauce sauce;
  // Reached only when neither a header nor a binary extension has answered, so an .ADF whose
  // record says ASCII is still ArtWorx.
  if (ReadSauce(data, size, sauce)) {
    if (sauce.dataType == kBinaryText) return ArtFormat::BinaryText;
    if (sauce.dataType == kXBin) return ArtFormat::XBin;
    if (sauce.dataType == kCharacter) {
      // File type 0 ends the search even for a name in .ANS, while an unlisted type breaks out and
      // leaves the choice to the extension table below.
      switch (sauce.fileType) {
        case 0:
          return std::nullopt;  // ASCII: a text
        case kAnsiType:
        case kAnsiMation:
          return ArtFormat::Ansi;
        case kPcBoardType:
          return ArtFormat::PcBoard;
        case kAvatarType:
          return ArtFormat::Avatar;
        case kTundraType:
          return ArtFormat::Tundra;
        default:
          break;
      }
    }
  }
  return Find(kTextExtensions, extension);
}

// Tries the text as a format name, then as an extension with a dot put in front: "pcb" is no
// format name but becomes ".PCB". The text must come without its own dot.
std::optional<ArtFormat> ParseArtFormat(const std::string& text) {
  std::string lower = text;
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  if (const auto format = Find(kFormatNames, lower)) return format;
  std::string extension = "." + text;
  for (char& c : extension)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  if (const auto format = Find(kBinaryExtensions, extension)) return format;
  return Find(kTextExtensions, extension);
}

const char* ArtFormatName(ArtFormat format) {
  // Each ArtFormat has one entry in the table, so the fallback after the loop serves only a value
  // outside the enumeration.
  for (const Named& entry : kFormatNames)
    if (entry.format == format) return entry.name;
  return "ansi";
}

ArtImage ReadArt(ArtFormat format, const uint8_t* data, int32_t size) {
  Sauce sauce;
  const bool hasSauce = ReadSauce(data, size, sauce);
  const SauceLook look = hasSauce ? LookOf(sauce) : SauceLook{};
  // The look supplies the width here; its font, spacing and iCE flag are laid over the finished
  // image below.
  ArtImage image = ReadContent(format, data, size, look);
  // Taken before the record's font is applied, since that sets hasFont too. Bits 1 and 2 of the
  // flags hold the letter spacing: flags 04h give 2, which means 9 dots.
  const bool ownFont = image.hasFont;
  // A format with a font of its own was drawn in 8-dot cells unless the record says 9.
  image.nineDots = ownFont ? hasSauce && ((sauce.flags >> 1) & 3) == 2 : look.nineDots;
  // The flag is only ever switched on here. For the other formats the reader's own choice stands,
  // as with XBin, whose header has its own flag.
  if (hasSauce && sauce.IceColours() &&
      (format == ArtFormat::Ansi || format == ArtFormat::BinaryText || format == ArtFormat::PcBoard ||
       format == ArtFormat::Avatar))
    image.iceColours = true;
  if (!ownFont) {
    if (look.font == SauceFont::Vga50) {
      image.font = StandardFont(8);
      image.hasFont = true;
    } else if (look.font == SauceFont::Ega) {
      image.font = StandardFont(14);
      image.hasFont = true;
    } else if (look.font == SauceFont::Amiga) {
      image.amigaFont = true;
    }
  }
  return image;
}

ArtImage ReadArtFile(const std::string& name, const uint8_t* data, int32_t size) {
  return ReadArt(ArtFormatOf(name, data, size).value_or(ArtFormat::Ansi), data, size);
}

}  // namespace textscreen
