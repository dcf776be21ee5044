/*
 * Feeds mono 16-bit samples to libswresample and appends what comes out to the caller's vector.
 * The filter keeps samples between calls, so Convert runs for the pieces in order and Flush once
 * at the end.
 */
#include "platform/output/sound_resampler.h"

#include <algorithm>
#include <new>

#include "platform/machine/machine.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

namespace platform {

// Freed even when the constructor throws, since context_ is complete by then.
struct SoundResampler::Context {
  SwrContext* swr = nullptr;
  ~Context() { swr_free(&swr); }
};

SoundResampler::SoundResampler() : context_(std::make_unique<Context>()) {
  AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
  if (swr_alloc_set_opts2(&context_->swr, &mono, AV_SAMPLE_FMT_S16, kVideoSampleRateHz, &mono, AV_SAMPLE_FMT_S16,
                          kSampleRateHz, 0, nullptr) < 0)
    throw std::bad_alloc();
  // Filtering in floats: 16-bit arithmetic inside the filter would add its own noise.
  av_opt_set_sample_fmt(context_->swr, "internal_sample_fmt", AV_SAMPLE_FMT_FLTP, 0);
  // Options take effect only if set before this call.
  if (swr_init(context_->swr) < 0) throw std::bad_alloc();
}

// Defined here, where Context is a complete type, as unique_ptr needs.
SoundResampler::~SoundResampler() = default;

void SoundResampler::Convert(const int16_t* samples, size_t count, std::vector<int16_t>& out) {
  while (count > 0) {
    // Pieces of at most 65,536 samples keep the count within an int.
    const int n = int(std::min<size_t>(count, 1 << 16));
    const size_t at = out.size();
    // Room for the upper bound; the second resize cuts it to the samples made, or to none on
    // failure.
    out.resize(at + size_t(swr_get_out_samples(context_->swr, n)));
    uint8_t* outPlane = reinterpret_cast<uint8_t*>(out.data() + at);
    const uint8_t* inPlane = reinterpret_cast<const uint8_t*>(samples);
    const int made = swr_convert(context_->swr, &outPlane, int(out.size() - at), &inPlane, n);
    out.resize(at + size_t(made > 0 ? made : 0));
    samples += n;
    count -= size_t(n);
  }
}

void SoundResampler::Flush(std::vector<int16_t>& out) {
  for (;;) {
    const size_t at = out.size();
    // The margin leaves room even when the estimate is 0.
    const int room = swr_get_out_samples(context_->swr, 0) + 64;
    out.resize(at + size_t(room));
    uint8_t* outPlane = reinterpret_cast<uint8_t*>(out.data() + at);
    // Null input tells the library that the sound has ended.
    const int made = swr_convert(context_->swr, &outPlane, room, nullptr, 0);
    out.resize(at + size_t(made > 0 ? made : 0));
    if (made <= 0) return;
  }
}

}  // namespace platform
