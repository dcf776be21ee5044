// Writes that a short count or a signal does not cut short.
#pragma once

#include <string>

namespace platform {

// Writes all of `bytes` to `fd`; stops early only on an error other than EINTR
// or EAGAIN (a terminal that has gone).
void WriteAll(int fd, const std::string& bytes);

}  // namespace platform
