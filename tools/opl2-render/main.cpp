// opl2-render: plays a register script on the software OPL2 and writes raw s16le mono samples.
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/register_script.h"
#include "platform/opl2/opl2.h"
#include "tools/common/cli.h"
#include "tools/common/files.h"

namespace {

// Renders a register script to raw 16-bit samples in one pass: read the text, parse it, run it
// through the software chip, then turn the samples into bytes and write them. Each step holds its
// whole result in memory, so the script's size and its sample count are both limited before the
// costly work starts. The first failing step ends the program with its message.
constexpr const char* kUsage =
    "usage: opl2-render SCRIPT OUT.raw [--dac]\n"
    "Renders a register script (\"<sample> <reg hex> <value hex>\" lines, \"end <count>\")\n"
    "with the software OPL2 at 49716 Hz and writes signed 16-bit little-endian mono.\n"
    "A script renders at most an hour of sound (178977600 samples).\n"
    "  --dac   write the values as the chip's DAC outputs them (10 significant bits)\n"
    "  --help  show this text\n";
constexpr tools::Cli kCli{"opl2-render", kUsage};

// 3600 * 49716 = 178977600, which fits in 32 bits and is the figure the usage text gives.
constexpr uint32_t kMaxSamples = 3600u * 49716u;  // an hour at the chip's rate
constexpr tools::InputLimit kScriptLimit{64 << 20, "a register script has at most 64 MiB"};

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> paths;
  bool dac = false;
  if (const std::optional<int> exit = kCli.ReadArguments(argc, argv, paths, {{"--dac", &dac}})) return *exit;
  if (paths.size() != 2) return kCli.Usage("expected a script and an output file");

  if (std::string problem = tools::CheckOutput(paths[1], {paths[0]}); !problem.empty()) return kCli.Fail(problem);
  std::vector<uint8_t> text;
  std::string error;
  if (!tools::ReadFileBytes(paths[0], kScriptLimit, text, error)) return kCli.Fail(error);
  formats::RegisterScript script;
  // The view borrows the bytes of text and carries their length, so no terminating zero is needed.
  if (!formats::ParseRegisterScript(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()), paths[0],
                                    script, error))
    return kCli.Fail(error);
  // Checked before rendering, since an hour already takes about 358 MB as samples and as much
  // again as bytes.
  if (script.sample_count > kMaxSamples)
    return kCli.Fail(paths[0] + ": end " + std::to_string(script.sample_count) +
                     " is more than an hour of sound (at most " + std::to_string(kMaxSamples) + " samples)");
  platform::opl2::Opl2 chip;
  const std::vector<int16_t> samples = formats::RenderRegisterScript(script, chip);

  std::vector<unsigned char> bytes(samples.size() * 2);
  for (size_t i = 0; i < samples.size(); ++i) {
    const int16_t v = dac ? platform::opl2::ToDacFormat(samples[i]) : samples[i];
    // Splitting by shifts puts the low byte first whatever the host's byte order: -2 is 0xFFFE and
    // is stored as FE FF.
    bytes[2 * i] = static_cast<unsigned char>(v & 0xFF);
    bytes[2 * i + 1] = static_cast<unsigned char>((v >> 8) & 0xFF);
  }
  if (!tools::WriteFileBytes(paths[1], bytes.data(), bytes.size(), error)) return kCli.Fail(error);
  return 0;
}
