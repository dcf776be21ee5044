// The intro picture "SLONCE.AGF": drawn unseen in the picture mode, then faded in
// from black, held, and faded out to white.
#pragma once

#include "archive/resource_archive.h"
#include "picture/picture_state.h"

namespace picture {

// Loads the picture, sets the picture mode with all colours black and decodes it
// through `picture`'s screen and decoder into its palette. Without the entry the
// decoder reads an empty picture and draws nothing.
void ShowIntroPicture(PictureState& picture, archive::ResourceArchive& archive);

// 700 ms black, 64 frames fading in to `palette`, 2000 ms held, 64 frames fading
// out to white. The display is left all white.
void FadeIntroPicture(const Palette& palette);

}  // namespace picture
