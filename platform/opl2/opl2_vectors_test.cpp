// The reference renders of the die model, one test per case: every register script must come
// out bit-exact, both as the digital mix and in the DAC's format. The cases live in
// testdata/vectors as they were delivered, with the sample files gzip-compressed; a missing
// file fails its case.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "formats/register_script.h"
#include "platform/opl2/opl2.h"

namespace platform::opl2 {
namespace {

std::string VectorsDir() {
  const char* root = std::getenv("KORVALE_SOURCE_DIR");
  return std::string(root ? root : KORVALE_SOURCE_DIR) + "/platform/opl2/testdata/vectors";
}

// Signed 16-bit little-endian samples from a gzip file; false when it cannot be read.
bool ReadRawGz(const std::string& path, std::vector<int16_t>* out) {
  gzFile in = gzopen(path.c_str(), "rb");
  if (!in) return false;
  std::vector<unsigned char> bytes;
  unsigned char chunk[65536];
  int got;
  while ((got = gzread(in, chunk, sizeof chunk)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
  const bool ok = got == 0;
  gzclose(in);
  out->resize(bytes.size() / 2);
  for (size_t i = 0; i < out->size(); ++i) {
    (*out)[i] = static_cast<int16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
  }
  return ok;
}

// Where a rendering first leaves the reference, and by how much overall.
std::string Difference(const std::vector<int16_t>& got, const std::vector<int16_t>& ref) {
  size_t exact = 0;
  size_t first = ref.size();
  double signal = 0, error = 0;
  for (size_t i = 0; i < ref.size(); ++i) {
    const double d = double(got[i]) - ref[i];
    if (d == 0) {
      ++exact;
    } else if (first == ref.size()) {
      first = i;
    }
    signal += double(ref[i]) * ref[i];
    error += d * d;
  }
  if (first == ref.size()) return "";
  char text[160];
  std::snprintf(text, sizeof text, "%zu of %zu samples exact, SNR %.1f dB, first difference at %zu (%d, not %d)", exact,
                ref.size(), 10 * std::log10(signal / error), first, got[first], ref[first]);
  return text;
}

// The public set: 16 feature cases, 80 random music-like scripts, 3 long runs, 26 dense ones.
std::vector<std::string> Cases() {
  std::vector<std::string> cases = {
      "additive",   "chord9", "env_rates",  "env_retrigger", "env_sustain", "fm_feedback", "ksl_octaves", "ksr_blocks",
      "lfo_depths", "melody", "mult_table", "rhythm",        "sine_pitch",  "total_level", "waveforms",   "wse_off"};
  for (int i = 1; i <= 80; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "random/rand%03d", i);
    cases.push_back(name);
  }
  for (const char* name : {"long/long_wrap19", "long/long_wrap20", "long/song_korvale"}) cases.push_back(name);
  for (int i = 1; i <= 24; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "dense/dense%02d", i);
    cases.push_back(name);
  }
  for (const char* name : {"dense/dense_long1", "dense/dense_long2"}) cases.push_back(name);
  return cases;
}

class Opl2Vectors : public ::testing::TestWithParam<std::string> {};

TEST_P(Opl2Vectors, RendersBitExactInMixAndDacFormat) {
  const std::string base = VectorsDir() + "/" + GetParam();
  formats::RegisterScript script;
  std::string error;
  ASSERT_TRUE(formats::LoadRegisterScript(base + ".txt", script, error)) << error;
  std::vector<int16_t> mix_ref, dac_ref;
  ASSERT_TRUE(ReadRawGz(base + ".raw.gz", &mix_ref)) << base << ".raw.gz";
  ASSERT_TRUE(ReadRawGz(base + ".dac.raw.gz", &dac_ref)) << base << ".dac.raw.gz";
  ASSERT_EQ(mix_ref.size(), script.sample_count) << base << ".raw.gz";
  ASSERT_EQ(dac_ref.size(), script.sample_count) << base << ".dac.raw.gz";

  Opl2 chip;
  const std::vector<int16_t> mix = formats::RenderRegisterScript(script, chip);
  std::vector<int16_t> dac(mix.size());
  for (size_t i = 0; i < mix.size(); ++i) dac[i] = ToDacFormat(mix[i]);
  EXPECT_EQ(Difference(mix, mix_ref), "") << "mix";
  EXPECT_EQ(Difference(dac, dac_ref), "") << "DAC format";
}

// The core renders in blocks between writes; where the caller cuts the rendering must not
// matter, including cuts of a single sample.
TEST(Opl2VectorsSplit, CuttingTheRenderingChangesNothing) {
  for (const char* name : {"random/rand003", "random/rand016", "random/rand040", "melody", "lfo_depths"}) {
    formats::RegisterScript script;
    std::string error;
    ASSERT_TRUE(formats::LoadRegisterScript(VectorsDir() + "/" + name + ".txt", script, error)) << error;
    Opl2 chip;
    const std::vector<int16_t> whole = formats::RenderRegisterScript(script, chip);

    chip.Reset();
    std::vector<int16_t> cut(script.sample_count);
    uint32_t done = 0;
    uint32_t piece = 0;
    const auto render_to = [&](uint32_t end) {
      while (done < end) {
        static constexpr uint32_t kPieces[] = {1, 1, 2, 7, 64, 1, 300, 3, 255, 256, 257, 1000};
        const uint32_t n = std::min(end - done, kPieces[piece++ % std::size(kPieces)]);
        chip.Generate(cut.data() + done, n);
        done += n;
      }
    };
    for (const formats::ScriptWrite& w : script.writes) {
      render_to(w.sample);
      chip.Write(w.reg, w.value);
    }
    render_to(script.sample_count);
    EXPECT_EQ(Difference(cut, whole), "") << name;
  }
}

INSTANTIATE_TEST_SUITE_P(Public, Opl2Vectors, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<std::string>& test) {
                           return test.param.substr(test.param.find('/') + 1);
                         });

}  // namespace
}  // namespace platform::opl2
