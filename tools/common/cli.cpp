#include "tools/common/cli.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/machine/printable.h"

namespace tools {

int Cli::Usage(const std::string& problem) const {
  std::fprintf(stderr, "%s: %s\n%s", name_, platform::Printable(problem).c_str(), usage_);
  return 2;
}

int Cli::Fail(const std::string& problem) const {
  std::fprintf(stderr, "%s: %s\n", name_, platform::Printable(problem).c_str());
  return 1;
}

void Cli::Warn(const std::string& problem) const {
  std::fprintf(stderr, "%s: warning: %s\n", name_, platform::Printable(problem).c_str());
}

int Cli::FlushStdout(int code) const {
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return code;
  const int failure = Fail(std::string("standard output: cannot write: ") + std::strerror(errno));
  return code ? code : failure;
}

int Cli::Help() const {
  std::fputs(usage_, stdout);
  return 0;
}

}  // namespace tools
