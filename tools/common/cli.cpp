/*
 * Sorts a tool's arguments into paths and option values, and prints its messages in one form.
 * ReadArguments stops early through Help or Usage and hands back their exit code; with no code the
 * caller goes on. Usage and Fail return their codes too, so a caller can report and leave in one
 * statement. Text bound for standard error goes through platform::Printable first, since it may
 * quote arguments and file names.
 */
#include "tools/common/cli.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/machine/printable.h"

namespace tools {

bool ParseWholeNumber(const std::string& text, int low, int high, int& value) {
  // Nine digits reach at most 999999999, which fits an int, so std::stoi below cannot throw.
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  value = std::stoi(text);
  return value >= low && value <= high;
}

std::optional<int> Cli::ReadArguments(int argc, char** argv, std::vector<std::string>& paths,
                                      std::initializer_list<Flag> flags, std::initializer_list<Valued> valued) const {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") return Help();
    // A lone "-" has size 1 and therefore falls through to the paths.
    if (arg.size() > 1 && arg[0] == '-') {
      const Flag* flag = nullptr;
      for (const Flag& f : flags)
        if (arg == f.name) flag = &f;
      const Valued* option = nullptr;
      for (const Valued& v : valued)
        if (arg == v.name) option = &v;
      if (flag) {
        *flag->given = true;
      } else if (option) {
        // The next argument is taken as the value whatever it looks like: "--music --help" stores
        // "--help" and prints no help.
        if (i + 1 == argc) return Usage(arg + " needs a value");
        *option->value = argv[++i];
      } else {
        return Usage("unknown option " + arg);
      }
    } else {
      paths.push_back(arg);
    }
  }
  return std::nullopt;
}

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
  // The error flag of the stream stays set, so ferror also catches a write that failed long before
  // this flush.
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return code;
  const int failure = Fail(std::string("standard output: cannot write: ") + std::strerror(errno));
  return code ? code : failure;
}

int Cli::Help() const {
  std::fputs(usage_, stdout);
  return 0;
}

}  // namespace tools
