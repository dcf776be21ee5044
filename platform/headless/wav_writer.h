// Writes captured sound as a 16-bit mono PCM WAV file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// False with `error` set (naming the file) when it cannot be written.
bool WriteWav(const std::string& path, const std::vector<int16_t>& samples, int rateHz, std::string& error);

}  // namespace platform
