/*
 * Repeats write from where the last one stopped, so a short count of 10 out of 30 leaves 20 to
 * send.
 */
#include "platform/terminal/write_all.h"

#include <unistd.h>

#include <cerrno>

namespace platform {

void WriteAll(int fd, const std::string& bytes) {
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n > 0)
      done += size_t(n);
    else if (n < 0 && errno != EINTR && errno != EAGAIN)
      return;
  }
}

}  // namespace platform
