// A tool's messages on standard error, "NAME: problem", and its exit codes.
#pragma once

#include <string>
#include <string_view>

namespace tools {

// `text` safe for a terminal: valid UTF-8 stays as it is; control characters
// (00h-1Fh, 7Fh, and the C1 controls 80h-9Fh that many terminals take as
// commands, raw or UTF-8 encoded) and bytes that are no UTF-8 are written as \xHH.
// Newlines and NUL bytes of names are escaped too, so a name is shown whole.
std::string Printable(std::string_view text);

class Cli {
 public:
  constexpr Cli(const char* name, const char* usage) : name_(name), usage_(usage) {}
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

}  // namespace tools
