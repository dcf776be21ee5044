// The WAV container: a RIFF header, a "fmt " chunk for PCM and a "data" chunk.
#include "platform/headless/wav_writer.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace platform {

namespace {

// Low byte first whatever the host's byte order, as WAV requires: 0x1234 is stored as 34 12.
void Append16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}

void Append32(std::vector<uint8_t>& out, uint32_t v) {
  Append16(out, v & 0xFFFF);
  Append16(out, v >> 16);
}

void AppendTag(std::vector<uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

}  // namespace

// The whole file is built in memory before the path is opened, so sound refused as too long leaves
// an existing file untouched.
bool WriteWav(const std::string& path, const std::vector<int16_t>& samples, int rateHz, std::string& error) {
  constexpr uint32_t kChannels = 1, kBytesPerSample = 2;
  const uint64_t dataBytes = uint64_t(samples.size()) * kBytesPerSample;
  // The RIFF size field has 32 bits and counts 36 header bytes besides the samples.
  if (dataBytes > 0xFFFFFFFFu - 36) {
    error = path + ": too much sound for one WAV file";
    return false;
  }
  std::vector<uint8_t> bytes;
  bytes.reserve(44 + size_t(dataBytes));
  AppendTag(bytes, "RIFF");
  // Counts what follows the first 8 bytes: 1000 samples make 2000 data bytes, a size of 2036 and a
  // file of 2044.
  Append32(bytes, uint32_t(36 + dataBytes));
  AppendTag(bytes, "WAVE");
  AppendTag(bytes, "fmt ");
  Append32(bytes, 16);
  Append16(bytes, 1);  // PCM
  Append16(bytes, kChannels);
  Append32(bytes, uint32_t(rateHz));
  Append32(bytes, uint32_t(rateHz) * kChannels * kBytesPerSample);
  Append16(bytes, kChannels * kBytesPerSample);
  Append16(bytes, 16);
  AppendTag(bytes, "data");
  Append32(bytes, uint32_t(dataBytes));
  // The cast keeps the two's complement bits: -2 becomes 0xFFFE, stored as FE FF.
  for (int16_t s : samples) Append16(bytes, uint16_t(s));

  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    error = path + ": cannot create: " + std::strerror(errno);
    return false;
  }
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // Closed even after a short write, so the handle is released either way.
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed) {
    error = path + ": write failed: " + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace platform
