/*
 * Builds and throws the program's runtime error; its console line gives the code in decimal and
 * the site in hex, as in "Runtime error 2 at 0012:0003."
 */
#include "platform/machine/fatal.h"

#include <cstdio>

namespace platform {

RuntimeError::RuntimeError(int code, ErrorSite site, std::string reason)
    : code_(code), site_(site), reason_(std::move(reason)) {}

std::string RuntimeError::ConsoleLine() const {
  char line[64];
  std::snprintf(line, sizeof line, "Runtime error %d at %04X:%04X.", code_, site_.segment, site_.offset);
  return line;
}

void RaiseRuntimeError(int code, ErrorSite site, std::string reason) {
  throw RuntimeError(code, site, std::move(reason));
}

}  // namespace platform
