// Register scripts: timed chip writes as text, shared by the tests and opl2-render.
//
//   <sample> <register> <value>   decimal sample index, register and value in hex
//   end <count>                   last line: the number of samples to render
// '#' starts a comment; blank lines are ignored; sample indices never decrease.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace platform::opl2 {
class Opl2;
}  // namespace platform::opl2

namespace formats {

struct ScriptWrite {
  uint32_t sample;  // the write takes effect before this sample is produced
  uint8_t reg;
  uint8_t value;
};

struct RegisterScript {
  std::vector<ScriptWrite> writes;
  uint32_t sample_count = 0;
};

// A malformed script; what() reads "NAME:LINE: reason" (or "NAME: reason").
class ScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Parses script text; `name` is used in error messages. Throws ScriptError.
RegisterScript ParseRegisterScript(std::string_view text, std::string_view name);

// Reads and parses a script file. Throws ScriptError, also when the file cannot be read.
RegisterScript LoadRegisterScript(const std::string& path);

// Resets `chip`, plays the script on it and returns sample_count samples.
std::vector<int16_t> RenderRegisterScript(const RegisterScript& script, platform::opl2::Opl2& chip);

}  // namespace formats
