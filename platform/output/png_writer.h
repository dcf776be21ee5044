// Writes a composed frame as a PNG file, whole or not at all.
#pragma once

#include <string>

#include "platform/machine/compose_frame.h"

namespace platform {

// False with `error` ("PATH: reason") when the file cannot be written.
bool WritePng(const std::string& path, const Image& image, std::string& error);

}  // namespace platform
