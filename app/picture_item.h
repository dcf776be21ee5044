// The pictures of a folder or ZIP pack, shown on the picture screen while the
// music plays on.
#pragma once

#include <string>

#include "app/viewer_state.h"

namespace app {

// Shows the picture behind the stub entry `name` until Esc, then gives back the
// text screen, font and palette as they were. Keys: Enter or Space switch between
// the fitted picture and its full size; at full size the arrows scroll (held),
// PgUp and PgDn by a screen, Home and End to the top and the bottom; F1 to F3
// switch the music. A name without a picture of the pack opens nothing.
void ShowPictureItem(ViewerState& state, const std::string& name);

}  // namespace app
