// One file of the scene's art, whatever its format: which format it is, and
// its cells, font, palette and cells' width as the file and its SAUCE record
// ask. ans-render, the pack and the viewer all read art through here.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "textscreen/art_image.h"

namespace textscreen {

// By the file's own header (XBin, TundraDraw, iCE Draw), then by the
// extensions of the formats without one (.BIN, .XB, .ADF, .IDF, .TND), then by
// its SAUCE type, then by the other extensions (.PCB, .AVT and those of
// ANSI). Nothing for anything else, and for a file whose record says ASCII.
std::optional<ArtFormat> ArtFormatOf(const std::string& name, const uint8_t* data, int32_t size);

// "ansi", "bin", "xbin", "adf", "idf", "tundra", "pcboard", "avatar" (and the
// formats' extensions), for a command line.
std::optional<ArtFormat> ParseArtFormat(const std::string& text);
const char* ArtFormatName(ArtFormat format);

// Reads the file as `format`: its SAUCE record (and a second, older one
// before it) is not part of the art; the record's width, iCE flag, font and
// letter spacing apply where the format leaves them open. Never fails.
ArtImage ReadArt(ArtFormat format, const uint8_t* data, int32_t size);

// The same for a file known by name: its format found as ArtFormatOf does,
// and ANSI when nothing tells.
ArtImage ReadArtFile(const std::string& name, const uint8_t* data, int32_t size);

}  // namespace textscreen
