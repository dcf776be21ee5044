// Writes that a short count or a signal does not cut short.
#pragma once

#include <cstddef>
#include <string>

namespace platform {

// Writes all `size` bytes of `data` to `fd`, again after EINTR or EAGAIN. False
// on any other error (a terminal or a pipe that has gone, a full disk), with
// errno telling it.
bool WriteAll(int fd, const void* data, size_t size);
inline bool WriteAll(int fd, const std::string& bytes) { return WriteAll(fd, bytes.data(), bytes.size()); }

}  // namespace platform
