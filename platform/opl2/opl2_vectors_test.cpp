// The reference renders of the die model: every register script must come out bit-exact,
// and the DAC files must equal ToDacFormat of the digital mix.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/opl2/opl2.h"
#include "platform/opl2/register_script.h"

namespace opl2 {
namespace {

namespace fs = std::filesystem;

// KORVALE_VECTORS_DIR, else shared/opl2-vectors beside the repository.
fs::path VectorsDir() {
  if (const char* dir = std::getenv("KORVALE_VECTORS_DIR")) return dir;
  if (const char* source = std::getenv("KORVALE_SOURCE_DIR")) {
    return fs::path(source) / ".." / "shared" / "opl2-vectors";
  }
  return {};
}

std::vector<int16_t> ReadRaw(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<int16_t> out(bytes.size() / 2);
  for (size_t i = 0; i < out.size(); ++i) {
    out[i] = static_cast<int16_t>(static_cast<uint8_t>(bytes[2 * i]) |
                                  static_cast<uint8_t>(bytes[2 * i + 1]) << 8);
  }
  return out;
}

std::vector<fs::path> Scripts(const fs::path& dir) {
  std::vector<fs::path> out;
  for (const fs::directory_entry& e : fs::directory_iterator(dir)) {
    if (e.path().extension() == ".txt") out.push_back(e.path());
  }
  std::sort(out.begin(), out.end());
  return out;
}

class Opl2Vectors : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = VectorsDir();
    if (dir_.empty() || !fs::is_directory(dir_)) {
      GTEST_SKIP() << "reference vectors not found (set KORVALE_VECTORS_DIR): " << dir_;
    }
    scripts_ = Scripts(dir_);
    ASSERT_FALSE(scripts_.empty()) << "no scripts in " << dir_;
  }
  fs::path dir_;
  std::vector<fs::path> scripts_;
};

TEST_F(Opl2Vectors, EveryScriptRendersBitExact) {
  Opl2 chip;
  int exact_files = 0;
  for (const fs::path& script_path : scripts_) {
    const std::string name = script_path.stem().string();
    const RegisterScript script = LoadRegisterScript(script_path.string());
    const std::vector<int16_t> got = RenderRegisterScript(script, chip);
    const std::vector<int16_t> ref = ReadRaw(fs::path(dir_) / (name + ".raw"));
    ASSERT_EQ(ref.size(), script.sample_count) << name << ".raw";
    size_t exact = 0;
    size_t first_difference = ref.size();
    double signal = 0, error = 0;
    for (size_t i = 0; i < ref.size(); ++i) {
      const double d = double(got[i]) - ref[i];
      if (d == 0) {
        ++exact;
      } else if (first_difference == ref.size()) {
        first_difference = i;
      }
      signal += double(ref[i]) * ref[i];
      error += d * d;
    }
    const double snr = error == 0 ? INFINITY : 10 * std::log10(signal / error);
    std::printf("%-14s %6zu/%6zu exact  SNR %s\n", name.c_str(), exact, ref.size(),
                error == 0 ? "exact" : (std::to_string(snr) + " dB").c_str());
    exact_files += exact == ref.size();
    EXPECT_EQ(exact, ref.size()) << name << ": first difference at sample " << first_difference
                                 << " (" << got[first_difference] << " instead of "
                                 << ref[first_difference] << "), SNR " << snr << " dB";
  }
  std::printf("%d of %zu files bit-exact\n", exact_files, scripts_.size());
}

TEST_F(Opl2Vectors, DacFilesAreTheMixInDacFormat) {
  for (const fs::path& script_path : scripts_) {
    const std::string name = script_path.stem().string();
    const std::vector<int16_t> ref = ReadRaw(dir_ / (name + ".raw"));
    const std::vector<int16_t> dac = ReadRaw(dir_ / (name + ".dac.raw"));
    ASSERT_EQ(dac.size(), ref.size()) << name;
    size_t mismatches = 0;
    for (size_t i = 0; i < ref.size(); ++i) mismatches += ToDacFormat(ref[i]) != dac[i];
    EXPECT_EQ(mismatches, 0u) << name;
  }
}

}  // namespace
}  // namespace opl2
