// The WAV container: a RIFF header, a "fmt " chunk for PCM and a "data" chunk.
#include "platform/output/wav_writer.h"

#include <algorithm>

namespace platform {

namespace {

constexpr uint32_t kChannels = 1, kBytesPerSample = 2;
constexpr size_t kHeaderSize = 44;

// Low byte first whatever the host's byte order, as RIFF stores its numbers: 0x1234 becomes 34 12.
void Put16(uint8_t* at, uint32_t v) {
  at[0] = uint8_t(v);
  at[1] = uint8_t(v >> 8);
}

void Put32(uint8_t* at, uint32_t v) {
  Put16(at, v & 0xFFFF);
  Put16(at + 2, v >> 16);
}

void PutTag(uint8_t* at, const char* tag) { std::copy(tag, tag + 4, at); }

void MakeHeader(uint8_t* out, int rateHz, uint32_t dataBytes) {
  PutTag(out, "RIFF");
  // The RIFF size leaves out its own 8 bytes of tag and size, so 44 - 8 = 36 header bytes count
  // besides the samples.
  Put32(out + 4, 36 + dataBytes);
  PutTag(out + 8, "WAVE");
  PutTag(out + 12, "fmt ");
  Put32(out + 16, 16);
  Put16(out + 20, 1);  // PCM
  Put16(out + 22, kChannels);
  Put32(out + 24, uint32_t(rateHz));
  Put32(out + 28, uint32_t(rateHz) * kChannels * kBytesPerSample);
  Put16(out + 32, kChannels * kBytesPerSample);
  Put16(out + 34, 16);
  PutTag(out + 36, "data");
  Put32(out + 40, dataBytes);
}

}  // namespace

bool WavStream::Open(const std::string& path, int rateHz, std::string& error) {
  samples_ = 0;
  overflow_ = false;
  if (!file_.Open(path, error)) return false;
  uint8_t header[kHeaderSize];
  MakeHeader(header, rateHz, 0);
  file_.Write(header, sizeof header);
  rateHz_ = rateHz;
  path_ = path;
  return true;
}

void WavStream::Write(const int16_t* samples, size_t count) {
  // samples_ never passes kMaxWavSamples, so the subtraction below cannot wrap; what still fits is
  // written, and the flag makes Finish fail.
  if (samples_ + count > kMaxWavSamples) {
    overflow_ = true;
    count = size_t(kMaxWavSamples - samples_);
  }
  uint8_t bytes[8192];
  while (count > 0 && !file_.failed()) {
    // At most 4096 samples a round, so a call of any length needs only the fixed buffer.
    const size_t n = std::min(count, sizeof bytes / kBytesPerSample);
    for (size_t i = 0; i < n; ++i) Put16(bytes + kBytesPerSample * i, uint16_t(samples[i]));
    file_.Write(bytes, n * kBytesPerSample);
    samples += n;
    count -= n;
    samples_ += n;
  }
}

bool WavStream::Finish(std::string& error) {
  // Checked before the header is rewritten: a cut-off recording is discarded, not committed as if
  // whole.
  if (overflow_) {
    file_.Discard();
    error = path_ + ": more sound than one WAV file holds (" + std::to_string(kMaxWavSamples) + " samples)";
    return false;
  }
  uint8_t header[kHeaderSize];
  // The cast loses nothing: at the limit of 2147483629 samples this is 4294967258, and the 36
  // added in MakeHeader still fits 32 bits.
  MakeHeader(header, rateHz_, uint32_t(samples_ * kBytesPerSample));
  file_.WriteAt(0, header, sizeof header);
  return file_.Commit(error);
}

}  // namespace platform
