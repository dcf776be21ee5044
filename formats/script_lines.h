// What the line-based script formats share (key scripts, register scripts,
// module source): numbered lines, words, numbers, and problems that name the
// file and the line. Each format keeps its own comments and commands.
#pragma once

#include <charconv>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace formats {

// The lines of a text, each without its "\n" or "\r\n". What follows the last
// line end is a line too (an empty one when the text ends with a line end).
class ScriptLines {
 public:
  explicit ScriptLines(std::string_view text) : rest_(text) {}
  // The next line; false when there is none left.
  bool Next(std::string_view& line);
  // The number of the line Next gave last, from 1.
  int Number() const { return number_; }
  // LineProblem for the line Next gave last.
  std::string Problem(const std::string& name, const std::string& problem) const;

 private:
  std::string_view rest_;
  bool done_ = false;
  int number_ = 0;
};

// "NAME:LINE: problem": how every script format names a problem of a line.
std::string LineProblem(const std::string& name, int line, const std::string& problem);

// The line's words: what lies between spaces and tabs.
std::vector<std::string_view> Words(std::string_view line);

// `text` is a whole number in `base` that `value` holds: digits only, no sign,
// no space.
template <typename T>
bool ParseNumber(std::string_view text, int base, T& value) {
  if (text.empty() || text[0] == '-') return false;
  const char* end = text.data() + text.size();
  const auto [stop, code] = std::from_chars(text.data(), end, value, base);
  return code == std::errc() && stop == end;
}

// `text` is a finite decimal number, a fraction and an exponent allowed, no sign.
bool ParseNumber(std::string_view text, double& value);

}  // namespace formats
