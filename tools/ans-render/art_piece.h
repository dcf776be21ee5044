// A piece of any of the scene's formats (read by textscreen/art_file.h) written
// as a palette PNG in its own font, palette and cells, as wide as it is.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "textscreen/art_image.h"
#include "tools/ans-render/piece.h"

namespace tools::ansrender {

// The piece's own font, or for the Amiga font its SAUCE record asks for, the
// bundled Amiga font in ISO-8859-1 order (AMIGAL1.AFN); `font` (256 glyphs of 16 lines), when not empty, beats both.
void ChooseFont(textscreen::ArtImage& image, const std::vector<uint8_t>& font);

// The options' rows 0 to rows - 1 (blank below the piece; 0 for the drawn rows)
// to `output`, and the options' thumbnail to `thumbnail`. False with `error`
// ("PATH: reason").
bool WriteArtPiece(const textscreen::ArtImage& image, const PieceOptions& options, const std::string& output,
                   const std::string& thumbnail, std::string& error);

}  // namespace tools::ansrender
