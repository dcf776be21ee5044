#include "tools/common/cli.h"

#include <cstdio>

namespace tools {

int Cli::Usage(const std::string& problem) const {
  std::fprintf(stderr, "%s: %s\n%s", name_, problem.c_str(), usage_);
  return 2;
}

int Cli::Fail(const std::string& problem) const {
  std::fprintf(stderr, "%s: %s\n", name_, problem.c_str());
  return 1;
}

void Cli::Warn(const std::string& problem) const { std::fprintf(stderr, "%s: warning: %s\n", name_, problem.c_str()); }

int Cli::Help() const {
  std::fputs(usage_, stdout);
  return 0;
}

}  // namespace tools
