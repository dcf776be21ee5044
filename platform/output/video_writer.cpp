#include "platform/output/video_writer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/output/output_file.h"
#include "platform/output/sound_resampler.h"
#include "platform/output/write_all.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace platform {

namespace {

struct Format {
  const char* extension;
  const char* muxer;
  const char* videoEncoder;  // preferred; any encoder of videoCodec otherwise
  AVCodecID videoCodec;
  const char* audioEncoder;
  AVCodecID audioCodec;
};

constexpr Format kFormats[] = {
    {".mkv", "matroska", "ffv1", AV_CODEC_ID_FFV1, "flac", AV_CODEC_ID_FLAC},
    {".mp4", "mp4", "libx264", AV_CODEC_ID_H264, "aac", AV_CODEC_ID_AAC},
    {".webm", "webm", "libvpx-vp9", AV_CODEC_ID_VP9, "libopus", AV_CODEC_ID_OPUS},
};

const Format* FormatOf(const std::string& path) {
  std::string lower(path);
  for (char& c : lower) c = char(std::tolower(uint8_t(c)));
  for (const Format& format : kFormats) {
    const size_t n = std::strlen(format.extension);
    if (lower.size() > n && lower.compare(lower.size() - n, n, format.extension) == 0) return &format;
  }
  return nullptr;
}

std::string AvError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

// The muxers write through these to the OutputFile's open temporary file, so
// that the file they write is the one made for them, never another one of that name.
int FileDescriptor(void* opaque) { return static_cast<const OutputFile*>(opaque)->descriptor(); }

int WriteToFile(void* opaque, uint8_t* data, int size) {
  return WriteAll(FileDescriptor(opaque), data, size_t(size)) ? size : AVERROR(errno);
}

int64_t SeekInFile(void* opaque, int64_t offset, int whence) {
  const int fd = FileDescriptor(opaque);
  if (whence == AVSEEK_SIZE) {
    struct stat st;
    return ::fstat(fd, &st) == 0 ? int64_t(st.st_size) : AVERROR(errno);
  }
  const off_t at = ::lseek(fd, off_t(offset), whence & ~AVSEEK_FORCE);
  return at < 0 ? AVERROR(errno) : int64_t(at);
}

const AVCodec* FindEncoder(const char* name, AVCodecID id) {
  const AVCodec* codec = avcodec_find_encoder_by_name(name);
  return codec ? codec : avcodec_find_encoder(id);
}

// Encoder threads, leaving the machine some room.
int EncoderThreads() { return int(std::clamp(std::thread::hardware_concurrency() / 2, 1u, 8u)); }

// Each codec's key frame distance and quality settings.
AVDictionary* EncoderSettings(AVCodecID codec, AVCodecContext* video) {
  AVDictionary* options = nullptr;
  switch (codec) {
    case AV_CODEC_ID_FFV1:
      // Checksummed slices, and a key frame every second: the container indexes
      // each key frame in memory until the end, which for every frame would grow
      // by 12 MB an hour.
      video->gop_size = kVideoFrameRate;
      av_dict_set(&options, "level", "3", 0);
      av_dict_set(&options, "slices", "16", 0);
      av_dict_set(&options, "slicecrc", "1", 0);
      av_dict_set(&options, "coder", "1", 0);  // the range coder: half the size of Golomb-Rice
      break;
    case AV_CODEC_ID_H264:
      video->gop_size = 2 * kVideoFrameRate;
      av_dict_set(&options, "crf", "18", 0);
      av_dict_set(&options, "preset", "veryfast", 0);
      break;
    default:  // VP9: constant quality at the fastest speed, five times real time
      video->gop_size = 4 * kVideoFrameRate;
      video->bit_rate = 0;
      av_dict_set(&options, "crf", "30", 0);
      av_dict_set(&options, "deadline", "realtime", 0);
      av_dict_set(&options, "cpu-used", "8", 0);
      av_dict_set(&options, "row-mt", "1", 0);
      av_dict_set(&options, "tile-columns", "2", 0);
      break;
  }
  return options;
}

}  // namespace

bool KnownVideoFormat(const std::string& path) { return FormatOf(path) != nullptr; }

struct VideoWriter::State {
  ~State() {
    sws_freeContext(sws);
    av_frame_free(&videoFrame);
    av_frame_free(&audioFrame);
    av_packet_free(&packet);
    avcodec_free_context(&video);
    avcodec_free_context(&audio);
    if (output) {
      CloseOutput();
      avformat_free_context(output);
    }
    // The file, unless committed, goes with it.
  }

  // Makes the temporary file beside `path` and the muxer's output on it.
  bool CreateOutput();
  // Flushes the muxer's output and frees it; false when a write failed.
  bool CloseOutput();

  bool Fail(const std::string& problem) {
    if (error.empty()) error = path + ": " + problem;
    return false;
  }
  bool Fail(const std::string& what, int code) { return Fail(what + ": " + AvError(code)); }

  // The encoder `name` (or any of `id`) and its context on a new stream of the
  // output; false when this FFmpeg has none.
  bool NewEncoder(const char* name, AVCodecID id, const AVCodec*& codec, AVStream*& stream, AVCodecContext*& context);
  // Opens the encoder once its context is set up, and gives the stream its parameters.
  bool OpenEncoder(const AVCodec* codec, AVStream* stream, AVCodecContext* context, AVDictionary** options);
  bool OpenVideo(const Format& format);
  bool OpenAudio(const Format& format);
  bool Encode(AVCodecContext* codec, AVStream* stream, const AVFrame* frame);
  bool SendSound(size_t count);
  void Paint(const Image& screen);

  std::string path, error;
  OutputFile file;  // the muxer writes through its descriptor
  int scale = 1;
  AVFormatContext* output = nullptr;
  AVCodecContext* video = nullptr;
  AVCodecContext* audio = nullptr;
  AVStream* videoStream = nullptr;
  AVStream* audioStream = nullptr;
  AVFrame* videoFrame = nullptr;
  AVFrame* audioFrame = nullptr;
  AVPacket* packet = nullptr;
  SwsContext* sws = nullptr;

  std::vector<uint8_t> canvas;  // the whole frame as RGBA, before conversion
  int paintedWidth = 0, paintedHeight = 0;
  int64_t framesWritten = 0;

  SoundResampler resampler;
  std::vector<int16_t> pending;  // 48 kHz samples not yet in an audio frame
  size_t audioFrameSize = 0;
  int64_t audioPtsOffset = 0;
  int64_t samplesWritten = 0;
};

bool VideoWriter::State::NewEncoder(const char* name, AVCodecID id, const AVCodec*& codec, AVStream*& stream,
                                    AVCodecContext*& context) {
  codec = FindEncoder(name, id);
  if (!codec) return Fail(std::string("this FFmpeg has no ") + avcodec_get_name(id) + " encoder");
  stream = avformat_new_stream(output, nullptr);
  context = avcodec_alloc_context3(codec);
  if (!stream || !context) throw std::bad_alloc();
  return true;
}

bool VideoWriter::State::OpenEncoder(const AVCodec* codec, AVStream* stream, AVCodecContext* context,
                                     AVDictionary** options) {
  if (output->oformat->flags & AVFMT_GLOBALHEADER) context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  const int opened = avcodec_open2(context, codec, options);
  if (opened < 0) return Fail(std::string("cannot open the ") + codec->name + " encoder", opened);
  if (avcodec_parameters_from_context(stream->codecpar, context) < 0) throw std::bad_alloc();
  stream->time_base = context->time_base;
  return true;
}

bool VideoWriter::State::OpenVideo(const Format& format) {
  const AVCodec* codec = nullptr;
  if (!NewEncoder(format.videoEncoder, format.videoCodec, codec, videoStream, video)) return false;
  const bool lossless = format.videoCodec == AV_CODEC_ID_FFV1;
  video->width = kVideoWidth * scale;
  video->height = kVideoHeight * scale;
  video->time_base = {1, kVideoFrameRate};
  video->framerate = {kVideoFrameRate, 1};
  video->sample_aspect_ratio = {1, 1};
  video->pix_fmt = lossless ? AV_PIX_FMT_BGR0 : AV_PIX_FMT_YUV420P;
  video->thread_count = EncoderThreads();
  if (!lossless) {
    video->color_range = AVCOL_RANGE_MPEG;
    video->color_primaries = AVCOL_PRI_BT709;
    video->color_trc = AVCOL_TRC_BT709;
    video->colorspace = AVCOL_SPC_BT709;
  }
  AVDictionary* options = EncoderSettings(format.videoCodec, video);
  const bool opened = OpenEncoder(codec, videoStream, video, &options);
  av_dict_free(&options);
  if (!opened) return false;
  videoStream->avg_frame_rate = video->framerate;

  videoFrame = av_frame_alloc();
  if (!videoFrame) throw std::bad_alloc();
  videoFrame->format = video->pix_fmt;
  videoFrame->width = video->width;
  videoFrame->height = video->height;
  if (av_frame_get_buffer(videoFrame, 0) < 0) throw std::bad_alloc();
  // Whole-number scaling is done before conversion, so the converter only
  // changes the pixel format: a lossless copy for FFV1, BT.709 for the others.
  sws = sws_getContext(video->width, video->height, AV_PIX_FMT_RGBA, video->width, video->height, video->pix_fmt,
                       lossless ? SWS_POINT : SWS_BILINEAR | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
  if (!sws) return Fail("cannot convert the picture for the encoder");
  if (!lossless)
    sws_setColorspaceDetails(sws, sws_getCoefficients(SWS_CS_DEFAULT), 1, sws_getCoefficients(SWS_CS_ITU709), 0, 0,
                             1 << 16, 1 << 16);
  canvas.assign(size_t(video->width) * video->height * 4, 0);
  return true;
}

bool VideoWriter::State::OpenAudio(const Format& format) {
  const AVCodec* codec = nullptr;
  if (!NewEncoder(format.audioEncoder, format.audioCodec, codec, audioStream, audio)) return false;
  // The first of the encoder's formats that holds 16-bit mono samples as they are.
  audio->sample_fmt = AV_SAMPLE_FMT_NONE;
  for (AVSampleFormat wanted : {AV_SAMPLE_FMT_S16, AV_SAMPLE_FMT_S16P, AV_SAMPLE_FMT_FLT, AV_SAMPLE_FMT_FLTP})
    for (const AVSampleFormat* f = codec->sample_fmts; f && *f != AV_SAMPLE_FMT_NONE; ++f)
      if (*f == wanted && audio->sample_fmt == AV_SAMPLE_FMT_NONE) audio->sample_fmt = wanted;
  if (audio->sample_fmt == AV_SAMPLE_FMT_NONE) return Fail(std::string("no sample format for ") + codec->name);
  audio->sample_rate = kVideoSampleRateHz;
  const AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
  av_channel_layout_copy(&audio->ch_layout, &mono);
  audio->time_base = {1, kVideoSampleRateHz};
  if (format.audioCodec != AV_CODEC_ID_FLAC) audio->bit_rate = format.audioCodec == AV_CODEC_ID_AAC ? 160000 : 96000;
  if (!OpenEncoder(codec, audioStream, audio, nullptr)) return false;

  // Matroska names the encoder's delay (Opus's pre-skip) and players take it off
  // the timestamps, so the frames go in that much later for the first sample to
  // play at 0 with the first picture; MP4 makes an edit list of the delay instead.
  if (format.audioCodec == AV_CODEC_ID_OPUS) audioPtsOffset = audio->initial_padding;
  audioFrameSize = audio->frame_size > 0 ? size_t(audio->frame_size) : 4096;
  audioFrame = av_frame_alloc();
  if (!audioFrame) throw std::bad_alloc();
  audioFrame->format = audio->sample_fmt;
  audioFrame->sample_rate = audio->sample_rate;
  audioFrame->nb_samples = int(audioFrameSize);
  av_channel_layout_copy(&audioFrame->ch_layout, &mono);
  if (av_frame_get_buffer(audioFrame, 0) < 0) throw std::bad_alloc();
  return true;
}

// Sends a frame (null: the end of the stream) and writes the packets that come out.
bool VideoWriter::State::Encode(AVCodecContext* codec, AVStream* stream, const AVFrame* frame) {
  int result = avcodec_send_frame(codec, frame);
  if (result < 0) return Fail(std::string("encoding with ") + codec->codec->name, result);
  for (;;) {
    result = avcodec_receive_packet(codec, packet);
    if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return true;
    if (result < 0) return Fail(std::string("encoding with ") + codec->codec->name, result);
    av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
    packet->stream_index = stream->index;
    result = av_interleaved_write_frame(output, packet);
    if (result < 0) return Fail("cannot write", result);
  }
}

// One audio frame of the first `count` pending samples.
bool VideoWriter::State::SendSound(size_t count) {
  if (av_frame_make_writable(audioFrame) < 0) throw std::bad_alloc();
  audioFrame->nb_samples = int(count);
  audioFrame->pts = samplesWritten + audioPtsOffset;
  if (audio->sample_fmt == AV_SAMPLE_FMT_S16 || audio->sample_fmt == AV_SAMPLE_FMT_S16P) {
    std::memcpy(audioFrame->data[0], pending.data(), count * sizeof(int16_t));
  } else {
    float* out = reinterpret_cast<float*>(audioFrame->data[0]);
    for (size_t i = 0; i < count; ++i) out[i] = float(pending[i]) / 32768.0f;
  }
  pending.erase(pending.begin(), pending.begin() + ptrdiff_t(count));
  samplesWritten += int64_t(count);
  return Encode(audio, audioStream, audioFrame);
}

// The screen scaled by whole pixels into the middle of the black canvas.
void VideoWriter::State::Paint(const Image& screen) {
  const int width = video->width, height = video->height;
  const int scaledWidth = std::min(screen.width * scale, width), scaledHeight = std::min(screen.height * scale, height);
  if (screen.width != paintedWidth || screen.height != paintedHeight) {
    for (size_t i = 0; i < canvas.size(); i += 4) canvas[i] = canvas[i + 1] = canvas[i + 2] = 0, canvas[i + 3] = 255;
    paintedWidth = screen.width;
    paintedHeight = screen.height;
  }
  const int left = (width - scaledWidth) / 2, top = (height - scaledHeight) / 2;
  const size_t rowBytes = size_t(width) * 4;
  for (int y = 0; y < scaledHeight / scale; ++y) {
    const uint8_t* from = &screen.rgba[size_t(y) * screen.width * 4];
    uint8_t* to = &canvas[size_t(top + y * scale) * rowBytes + size_t(left) * 4];
    for (int x = 0; x < scaledWidth / scale; ++x)
      for (int repeat = 0; repeat < scale; ++repeat)
        std::memcpy(to + (size_t(x) * scale + repeat) * 4, from + x * 4, 4);
    for (int repeat = 1; repeat < scale; ++repeat) std::memcpy(to + repeat * rowBytes, to, size_t(scaledWidth) * 4);
  }
}

bool VideoWriter::State::CreateOutput() {
  if (std::string problem; !file.Open(path, problem, TemporaryName::kPart)) {
    if (error.empty()) error = problem;
    return false;
  }
  constexpr int kBufferBytes = 1 << 16;
  auto* buffer = static_cast<uint8_t*>(av_malloc(kBufferBytes));
  if (!buffer || !(output->pb = avio_alloc_context(buffer, kBufferBytes, 1, &file, nullptr, WriteToFile, SeekInFile)))
    throw std::bad_alloc();
  output->flags |= AVFMT_FLAG_CUSTOM_IO;
  return true;
}

bool VideoWriter::State::CloseOutput() {
  if (!output->pb) return true;
  avio_flush(output->pb);
  const int failed = output->pb->error;
  av_freep(&output->pb->buffer);
  avio_context_free(&output->pb);
  if (failed < 0) return Fail("cannot write", failed);
  return true;
}

VideoWriter::VideoWriter() = default;
VideoWriter::~VideoWriter() = default;

bool VideoWriter::Open(const std::string& path, int scale, std::string& error) {
  state_ = std::make_unique<State>();
  State& s = *state_;
  s.path = path;
  s.scale = scale;
  const Format* format = FormatOf(path);
  if (!format) {
    s.Fail("not a video file name: it ends in .mkv, .mp4 or .webm");
  } else if (scale < 1 || scale > kMaxVideoScale) {
    s.Fail("the scale " + std::to_string(scale) + " is not 1 to " + std::to_string(kMaxVideoScale));
  } else {
    // The libraries' own reports would mix with the session's transcript; their
    // errors still reach us as results.
    av_log_set_level(AV_LOG_ERROR);
    const int allocated = avformat_alloc_output_context2(&s.output, nullptr, format->muxer, nullptr);
    if (allocated < 0) {
      s.Fail(std::string("no ") + format->muxer + " muxer", allocated);
    } else if (s.OpenVideo(*format) && s.OpenAudio(*format)) {
      s.packet = av_packet_alloc();
      if (!s.packet) throw std::bad_alloc();
      if (s.CreateOutput()) {
        // Moving the MP4 index to the front reads the file again by its name.
        av_freep(&s.output->url);
        s.output->url = av_strdup(s.file.temporary_path().c_str());
        AVDictionary* options = nullptr;
        // A shared file starts playing before it is all fetched.
        if (format->videoCodec == AV_CODEC_ID_H264) av_dict_set(&options, "movflags", "+faststart", 0);
        const int written = avformat_write_header(s.output, &options);
        av_dict_free(&options);
        if (written < 0) s.Fail("cannot write", written);
      }
    }
  }
  if (s.error.empty()) return true;
  error = s.error;
  state_.reset();
  return false;
}

void VideoWriter::AddFrame(const Image& screen) {
  State& s = *state_;
  if (!s.error.empty()) return;
  s.Paint(screen);
  if (av_frame_make_writable(s.videoFrame) < 0) throw std::bad_alloc();
  const uint8_t* planes[1] = {s.canvas.data()};
  const int strides[1] = {s.video->width * 4};
  sws_scale(s.sws, planes, strides, 0, s.video->height, s.videoFrame->data, s.videoFrame->linesize);
  s.videoFrame->pts = s.framesWritten++;
  s.Encode(s.video, s.videoStream, s.videoFrame);
}

void VideoWriter::AddSound(const int16_t* samples, size_t count) {
  State& s = *state_;
  if (!s.error.empty()) return;
  s.resampler.Convert(samples, count, s.pending);
  while (s.pending.size() >= s.audioFrameSize && s.SendSound(s.audioFrameSize)) {
  }
}

bool VideoWriter::Finish(std::string& error) {
  State& s = *state_;
  if (s.error.empty()) {
    s.resampler.Flush(s.pending);
    bool ok = true;
    while (ok && !s.pending.empty()) ok = s.SendSound(std::min(s.pending.size(), s.audioFrameSize));
    if (ok && s.Encode(s.video, s.videoStream, nullptr) && s.Encode(s.audio, s.audioStream, nullptr)) {
      const int trailer = av_write_trailer(s.output);
      if (trailer < 0) s.Fail("cannot write", trailer);
      s.CloseOutput();
    }
  }
  if (std::string problem; s.error.empty() && !s.file.Commit(problem)) s.error = problem;
  error = s.error;
  const bool ok = s.error.empty();
  state_.reset();
  return ok;
}

int64_t VideoWriter::frames() const { return state_ ? state_->framesWritten : 0; }

}  // namespace platform
