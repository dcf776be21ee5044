// Parser and player of register scripts.
#include "formats/register_script.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "formats/script_lines.h"
#include "platform/opl2/opl2.h"

namespace formats {

// Checks each line as it is read, then the script as a whole. The output is cleared first, but
// after a failure it may still hold the writes read up to the bad line.
bool ParseRegisterScript(std::string_view text, const std::string& name, RegisterScript& script, std::string& error) {
  script = RegisterScript{};
  bool ended = false;
  ScriptLines lines(text);
  const auto fail = [&](const std::string& reason) {
    error = lines.Problem(name, reason);
    return false;
  };
  for (std::string_view line; lines.Next(line);) {
    // Without a '#', find gives npos and substr keeps the whole line.
    line = line.substr(0, line.find('#'));
    const std::vector<std::string_view> f = Words(line);
    if (f.empty()) continue;
    // Tested after the check for empty lines, so blank lines and comments may still follow "end".
    if (ended) return fail("nothing may follow the \"end\" line");
    if (f[0] == "end") {
      if (f.size() != 2 || !ParseNumber(f[1], 10, script.sample_count)) return fail("expected \"end <sample count>\"");
      ended = true;
      continue;
    }
    if (f.size() != 3) return fail("expected \"<sample> <register hex> <value hex>\"");
    ScriptWrite w{};
    if (!ParseNumber(f[0], 10, w.sample)) return fail("bad sample index \"" + std::string(f[0]) + "\"");
    // The length test refuses extra leading zeros such as "001", which would still fit the byte; a
    // single digit is accepted.
    if (f[1].size() > 2 || !ParseNumber(f[1], 16, w.reg))
      return fail("bad register \"" + std::string(f[1]) + "\" (two hex digits)");
    if (f[2].size() > 2 || !ParseNumber(f[2], 16, w.value))
      return fail("bad value \"" + std::string(f[2]) + "\" (two hex digits)");
    // Equal indices pass, so several writes can share one sample. RenderRegisterScript subtracts
    // neighbouring indices as unsigned numbers and depends on this order.
    if (!script.writes.empty() && w.sample < script.writes.back().sample) {
      return fail("sample index " + std::to_string(w.sample) + " is before the previous write's " +
                  std::to_string(script.writes.back().sample));
    }
    script.writes.push_back(w);
  }
  if (!ended) {
    error = name + ": no \"end <sample count>\" line";
    return false;
  }
  // Since the indices never decrease, checking the last write covers them all. With a count of
  // 100, the last index allowed is 99.
  if (!script.writes.empty() && script.writes.back().sample >= script.sample_count) {
    error = name + ": a write at sample " + std::to_string(script.writes.back().sample) + " lies past the end (" +
            std::to_string(script.sample_count) + " samples)";
    return false;
  }
  return true;
}

bool LoadRegisterScript(const std::string& path, RegisterScript& script, std::string& error) {
  std::error_code ec;
  // Checked before opening, because some systems let a directory be opened and fail only on
  // reading. The error_code overload does not throw, and a path that does not exist goes on to the
  // open below.
  if (std::filesystem::is_directory(path, ec)) {
    error = path + ": is a directory";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot open: " + std::strerror(errno);
    return false;
  }
  std::ostringstream text;
  // An empty file sets the fail state of the string stream only; the parser then gets empty text
  // and reports the missing "end" line.
  text << in.rdbuf();
  if (in.bad()) {
    error = path + ": read error";
    return false;
  }
  return ParseRegisterScript(text.str(), path, script, error);
}

// Alternates between generating up to a write's sample and applying the write. Writes at 0, 100
// and 100 with a count of 250 generate 0, 100, 0 and finally 150 samples. It needs the order and
// the end limit that ParseRegisterScript enforces, or the unsigned differences would wrap and run
// past the buffer.
std::vector<int16_t> RenderRegisterScript(const RegisterScript& script, platform::opl2::Opl2& chip) {
  chip.Reset();
  std::vector<int16_t> out(script.sample_count);
  uint32_t done = 0;
  for (const ScriptWrite& w : script.writes) {
    chip.Generate(out.data() + done, w.sample - done);
    done = w.sample;
    chip.Write(w.reg, w.value);
  }
  chip.Generate(out.data() + done, script.sample_count - done);
  return out;
}

}  // namespace formats
