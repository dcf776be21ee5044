// The program's one way of failing: "Runtime error N at SSSS:OOOO." and exit code N.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace platform {

constexpr int kErrorFileNotFound = 2;
constexpr int kErrorReadPastEnd = 100;
constexpr int kErrorHeapOverflow = 203;

// The code location a runtime error names, assigned once per failing call site.
struct ErrorSite {
  uint16_t segment;
  uint16_t offset;
};

// Carries a runtime error from the failing operation to main, the one place that
// reports it and shuts down.
class RuntimeError : public std::exception {
 public:
  RuntimeError(int code, ErrorSite site, std::string reason);
  int code() const { return code_; }
  ErrorSite site() const { return site_; }
  // One line for standard error: the file involved and what went wrong.
  const std::string& reason() const { return reason_; }
  // "Runtime error N at SSSS:OOOO."
  std::string ConsoleLine() const;
  const char* what() const noexcept override { return reason_.c_str(); }

 private:
  int code_;
  ErrorSite site_;
  std::string reason_;
};

[[noreturn]] void RaiseRuntimeError(int code, ErrorSite site, std::string reason);

}  // namespace platform
