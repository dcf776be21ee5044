// opl2-render: plays a register script on the software OPL2 and writes raw s16le mono samples.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/opl2/opl2.h"
#include "platform/opl2/register_script.h"

namespace {

constexpr const char* kUsage =
    "usage: opl2-render SCRIPT OUT.raw [--dac]\n"
    "Renders a register script (\"<sample> <reg hex> <value hex>\" lines, \"end <count>\")\n"
    "with the software OPL2 at 49716 Hz and writes signed 16-bit little-endian mono.\n"
    "  --dac   write the values as the chip's DAC outputs them (10 significant bits)\n"
    "  --help  show this text\n";

int Usage(const char* problem) {
  std::fprintf(stderr, "opl2-render: %s\n%s", problem, kUsage);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> paths;
  bool dac = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (arg == "--dac") {
      dac = true;
    } else if (arg.size() > 1 && arg[0] == '-') {
      return Usage(("unknown option " + arg).c_str());
    } else {
      paths.push_back(arg);
    }
  }
  if (paths.size() != 2) return Usage("expected a script and an output file");

  std::vector<int16_t> samples;
  try {
    const opl2::RegisterScript script = opl2::LoadRegisterScript(paths[0]);
    opl2::Opl2 chip;
    samples = opl2::RenderRegisterScript(script, chip);
  } catch (const opl2::ScriptError& e) {
    std::fprintf(stderr, "opl2-render: %s\n", e.what());
    return 1;
  }

  std::vector<unsigned char> bytes(samples.size() * 2);
  for (size_t i = 0; i < samples.size(); ++i) {
    const int16_t v = dac ? opl2::ToDacFormat(samples[i]) : samples[i];
    bytes[2 * i] = static_cast<unsigned char>(v & 0xFF);
    bytes[2 * i + 1] = static_cast<unsigned char>((v >> 8) & 0xFF);
  }
  std::FILE* out = std::fopen(paths[1].c_str(), "wb");
  if (!out) {
    std::fprintf(stderr, "opl2-render: %s: cannot create: %s\n", paths[1].c_str(),
                 std::strerror(errno));
    return 1;
  }
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  const bool closed = std::fclose(out) == 0;
  if (!written || !closed) {
    std::fprintf(stderr, "opl2-render: %s: write failed: %s\n", paths[1].c_str(),
                 std::strerror(errno));
    return 1;
  }
  return 0;
}
