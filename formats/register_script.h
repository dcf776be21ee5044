// Register scripts: timed chip writes as text, shared by the tests and opl2-render.
//
//   <sample> <register> <value>   decimal sample index, register and value in hex
//   end <count>                   last line: the number of samples to render
// '#' starts a comment; blank lines are ignored; sample indices never decrease.
#pragma once

#include <cstdint>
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

// Parses script text; false with `error` ("NAME:LINE: reason", or "NAME: reason")
// for a malformed script.
bool ParseRegisterScript(std::string_view text, const std::string& name, RegisterScript& script, std::string& error);

// Reads and parses a script file; false with `error` as above, also when the file
// cannot be read.
bool LoadRegisterScript(const std::string& path, RegisterScript& script, std::string& error);

// Resets `chip`, plays the script on it and returns sample_count samples.
std::vector<int16_t> RenderRegisterScript(const RegisterScript& script, platform::opl2::Opl2& chip);

}  // namespace formats
