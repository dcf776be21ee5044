// The browser names a key by its place on the keyboard (KeyboardEvent.code,
// independent of the layout), as the PC keyboard's scan codes do.
#pragma once

#include <string_view>

#include "platform/machine/pc_key.h"

namespace platform {

// False for a key the PC keyboard does not have (media keys, Fn, ...).
bool PcKeyForDomCode(std::string_view code, PcKey& key);

}  // namespace platform
