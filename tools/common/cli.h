// A tool's messages on standard error, "NAME: problem", and its exit codes.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace tools {

class Cli {
 public:
  constexpr Cli(const char* name, const char* usage) : name_(name), usage_(usage) {}

  // An option without a value, such as "--dac", and where to note that it was given.
  struct Flag {
    const char* name;
    bool* given;
  };
  // An option with a value in the next argument, such as "--baud 2400", and where to
  // keep the value (the last one, when given more than once).
  struct Valued {
    const char* name;
    std::optional<std::string>* value;
  };
  // The command line in order: --help (or -h) prints the usage, any other "-..." that is
  // not one of `flags` or `valued` is refused, the rest are `paths` ("-" among them).
  // The exit code when the tool should stop there; none when it goes on.
  std::optional<int> ReadArguments(int argc, char** argv, std::vector<std::string>& paths,
                                   std::initializer_list<Flag> flags = {},
                                   std::initializer_list<Valued> valued = {}) const;
  // A wrong command line: the problem and the usage text; exit code 2.
  int Usage(const std::string& problem) const;
  // A failure while working (a file named in `problem`); exit code 1.
  int Fail(const std::string& problem) const;
  void Warn(const std::string& problem) const;
  // --help: the usage text on standard output; exit code 0.
  int Help() const;
  // `code`, or the failure of standard output (a full disk, a closed pipe) when
  // what was printed could not be written.
  int FlushStdout(int code) const;

 private:
  const char* name_;
  const char* usage_;
};

// `text` is a whole number from `low` to `high`, as an option's value: digits
// only (at most nine), no sign, no space.
bool ParseWholeNumber(const std::string& text, int low, int high, int& value);

}  // namespace tools
