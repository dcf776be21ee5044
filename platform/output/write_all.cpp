/*
 * Repeats write() from the first byte not yet taken until the buffer is through or an error ends
 * it; a size of 0 succeeds without any call.
 */
#include "platform/output/write_all.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace platform {

bool WriteAll(int fd, const void* data, size_t size) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  for (size_t done = 0; done < size;) {
    const ssize_t n = ::write(fd, bytes + done, size - done);
    if (n > 0) {
      done += size_t(n);
    } else if (n == 0) {
      errno = EIO;  // a write that takes nothing would never end
      return false;
    } else if (errno != EINTR && errno != EAGAIN) {
      return false;
    }
  }
  return true;
}

}  // namespace platform
