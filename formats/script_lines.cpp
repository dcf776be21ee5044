/*
 * Cuts text into numbered lines and words and checks decimal numbers, for parsers that loop on
 * Next, split each line with Words and report failures through Problem. Lines and words are views
 * into the caller's text, which must outlive them.
 */
#include "formats/script_lines.h"

#include <algorithm>
#include <cmath>

namespace formats {

bool ScriptLines::Next(std::string_view& line) {
  if (done_) return false;
  const size_t end = rest_.find('\n');
  line = rest_.substr(0, end);
  // The flag, not an empty rest, marks the end, so empty text still gives one empty line.
  if (end == std::string_view::npos)
    done_ = true;
  else
    rest_.remove_prefix(end + 1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  ++number_;
  return true;
}

std::string ScriptLines::Problem(const std::string& name, const std::string& problem) const {
  return LineProblem(name, number_, problem);
}

std::string LineProblem(const std::string& name, int line, const std::string& problem) {
  return name + ":" + std::to_string(line) + ": " + problem;
}

std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  for (size_t at = 0;;) {
    at = line.find_first_not_of(" \t", at);
    if (at == std::string_view::npos) return words;
    // The last word has no separator after it; min turns npos into the line's length.
    const size_t end = std::min(line.find_first_of(" \t", at), line.size());
    words.push_back(line.substr(at, end - at));
    at = end;
  }
}

bool ParseNumber(std::string_view text, double& value) {
  if (text.empty() || text[0] == '-') return false;
  const char* end = text.data() + text.size();
  const auto [stop, code] = std::from_chars(text.data(), end, value);
  // from_chars accepts "inf" and "nan", so finiteness is tested separately.
  return code == std::errc() && stop == end && std::isfinite(value);
}

}  // namespace formats
