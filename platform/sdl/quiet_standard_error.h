// Sends standard error to /dev/null while it lives. The sound and display
// libraries that SDL loads write their own lines there when they find no
// device or no display (ALSA's "cannot find card", the display server's missing
// runtime folder); what SDL knows of it comes back through SDL_GetError.
#pragma once

#include <fcntl.h>
#include <unistd.h>

namespace platform {

class QuietStandardError {
 public:
  QuietStandardError() : saved_(dup(STDERR_FILENO)) {
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ < 0 || null < 0 || dup2(null, STDERR_FILENO) < 0) Restore();
    if (null >= 0) close(null);
  }
  ~QuietStandardError() { Restore(); }
  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;

 private:
  void Restore() {
    if (saved_ < 0) return;
    dup2(saved_, STDERR_FILENO);
    close(saved_);
    saved_ = -1;
  }
  int saved_;
};

}  // namespace platform
