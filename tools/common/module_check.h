// Is a file a music module at all? The player validates nothing, so the tools
// that read modules look before they play or dump one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tools {

// An empty string when `module`, read from `path`, is laid out as a module: the
// header, the pattern table and TrackCount fit in it, TrackCount is at least 1,
// every track has a number below 576 and ends inside the file, and SongLength
// is at most 128. Otherwise the message "PATH: not a music module: " and what
// fails first.
std::string CheckModule(const std::string& path, const std::vector<uint8_t>& module);

}  // namespace tools
