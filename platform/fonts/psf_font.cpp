/*
 * Loads a console font into memory and rearranges its glyphs into code page 437 order. ReadPsf
 * takes in the whole file before checking its four-byte header, then copies the glyph rows and, if
 * the mode byte announces one, the Unicode table. Cp437Glyphs searches that table for the
 * character of a code, and relies on ReadPsf having made one list per glyph, empty when there is
 * no table.
 */
#include "platform/fonts/psf_font.h"

#include <zlib.h>

#include "platform/fonts/cp437.h"

namespace platform::fonts {

namespace {

constexpr uint8_t kMagic0 = 0x36, kMagic1 = 0x04;
constexpr uint8_t kMode512 = 0x01, kModeHasTable = 0x02, kModeHasSequences = 0x04;
constexpr char16_t kSeparator = 0xFFFF, kSequenceStart = 0xFFFE;

}  // namespace

bool ReadPsf(const std::string& path, PsfFont& font, std::string& error) {
  // zlib passes a file without a gzip header through unchanged, so plain fonts need no separate
  // path.
  gzFile in = gzopen(path.c_str(), "rb");
  if (!in) {
    error = path + ": cannot open";
    return false;
  }
  std::vector<uint8_t> bytes;
  uint8_t chunk[4096];
  int got;
  while ((got = gzread(in, chunk, sizeof chunk)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
  gzclose(in);
  // gzread gives 0 at the end of the data and a negative value on an error; both end the loop.
  if (got < 0) {
    error = path + ": cannot read (damaged compression)";
    return false;
  }
  if (bytes.size() < 4 || bytes[0] != kMagic0 || bytes[1] != kMagic1) {
    error = path + ": not a PSF version 1 font";
    return false;
  }
  const uint8_t mode = bytes[2];
  font.height = bytes[3];
  font.glyphCount = (mode & kMode512) ? 512 : 256;
  const size_t glyphBytes = size_t(font.glyphCount) * font.height;
  if (font.height == 0 || bytes.size() < 4 + glyphBytes) {
    error = path + ": glyph data ends early";
    return false;
  }
  font.glyphs.assign(bytes.begin() + 4, bytes.begin() + 4 + glyphBytes);
  font.unicode.assign(font.glyphCount, {});
  if (mode & (kModeHasTable | kModeHasSequences)) {
    size_t at = 4 + glyphBytes;
    for (int glyph = 0; glyph < font.glyphCount && at + 1 < bytes.size(); ++glyph) {
      bool inSequence = false;
      while (at + 1 < bytes.size()) {
        char16_t value = char16_t(bytes[at] | bytes[at + 1] << 8);
        at += 2;
        if (value == kSeparator) break;
        // Once a sequence starts, the glyph's remaining values up to the separator are skipped,
        // since they belong to combinations.
        if (value == kSequenceStart)
          inSequence = true;
        else if (!inSequence)
          font.unicode[glyph].push_back(value);
      }
    }
  }
  return true;
}

std::array<uint8_t, 4096> Cp437Glyphs(const PsfFont& font) {
  std::array<uint8_t, 4096> out{};
  for (int code = 0; code < 256; ++code) {
    int chosen = code < font.glyphCount ? code : -1;
    const char16_t wanted = Cp437ToUnicode(uint8_t(code));
    for (int glyph = 0; glyph < font.glyphCount; ++glyph) {
      bool shows = false;
      for (char16_t c : font.unicode[glyph]) shows |= (c == wanted);
      if (shows) {
        chosen = glyph;
        break;
      }
    }
    if (chosen < 0) continue;
    // Shorter glyphs leave zero rows below; taller ones lose the rows from 16 on.
    for (int row = 0; row < 16 && row < font.height; ++row)
      out[code * 16 + row] = font.glyphs[size_t(chosen) * font.height + row];
  }
  return out;
}

}  // namespace platform::fonts
