// One reader per art format. Each takes the file's content (its SAUCE record
// already cut off), never fails, and bounds what it makes: at most
// kMaxArtWidth columns and kMaxArtHeight rows, fonts of 1 to 32 rows, runs
// inside the file. A damaged file gives what could be read, with a note.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "textscreen/art_image.h"

namespace textscreen {

// Character/attribute pairs, `width` to a row (a stray odd byte is ignored).
ArtImage ReadBinaryText(const uint8_t* data, int32_t size, int32_t width);
// The header, palette, font (256 or 512 glyphs) and plain or compressed cells.
ArtImage ReadXBin(const uint8_t* data, int32_t size);
// Version byte, 64-entry palette, 8 x 16 font, then rows of 80 cells.
ArtImage ReadArtWorx(const uint8_t* data, int32_t size);
// Header, run-length cells, then the font and the palette at the end.
ArtImage ReadIceDraw(const uint8_t* data, int32_t size);
// Position and colour commands with 24-bit colours, fitted into 16 slots.
ArtImage ReadTundra(const uint8_t* data, int32_t size, int32_t width);
// ANSI art by the scene's conventions, `width` columns (80 for 0).
ArtImage ReadAnsiArt(const uint8_t* data, int32_t size, int32_t width);

// PCBoard's @X colour codes and macros, and Avatar's ^V, ^Y and ^L commands,
// rewritten as the ANSI sequences that do the same; the rest passes as it is,
// so ANSI mixed into such a file still acts. `note` says what was cut.
std::vector<uint8_t> PcBoardToAnsi(const uint8_t* data, int32_t size);
std::vector<uint8_t> AvatarToAnsi(const uint8_t* data, int32_t size, std::string& note);

}  // namespace textscreen
