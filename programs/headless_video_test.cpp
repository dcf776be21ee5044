// Videos of sessions, decoded again with FFmpeg's libraries: the frames against
// the headless screenshots of the same moments, the sound against the session's
// own capture, the choice of the frame showing at each 1/60 s, the other formats.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/headless/headless_host.h"
#include "platform/output/sound_resampler.h"
#include "programs/video_capture.h"
#include "tests/support/test_ansimation.h"
#include "tests/support/test_folder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace programs {
namespace {

using platform::Image;

// What a file holds, as a player would read it.
struct Decoded {
  AVCodecID videoCodec = AV_CODEC_ID_NONE, audioCodec = AV_CODEC_ID_NONE;
  int width = 0, height = 0, sampleRateHz = 0;
  AVRational frameRate{0, 1};
  double durationS = 0;                       // of the whole file
  int64_t frameCount = 0;                     // video frames decoded
  std::map<int64_t, Image> frames;            // the wanted ones, as RGBA
  double firstFrameS = -1, firstSoundS = -1;  // the first frame's and sample's times
  std::vector<float> sound;                   // all of it, 16-bit samples as n / 32768
};

Image ToRgba(const AVFrame* frame) {
  Image image;
  image.width = frame->width;
  image.height = frame->height;
  image.rgba.resize(size_t(image.width) * image.height * 4);
  SwsContext* sws = sws_getContext(frame->width, frame->height, AVPixelFormat(frame->format), frame->width,
                                   frame->height, AV_PIX_FMT_RGBA, SWS_POINT, nullptr, nullptr, nullptr);
  uint8_t* planes[1] = {image.rgba.data()};
  const int strides[1] = {image.width * 4};
  sws_scale(sws, frame->data, frame->linesize, 0, frame->height, planes, strides);
  sws_freeContext(sws);
  return image;
}

// Decodes the whole file (a video or a PNG): the frames whose numbers are in
// `wanted` and all of the sound.
Decoded Decode(const std::string& path, const std::set<int64_t>& wanted = {}) {
  av_log_set_level(AV_LOG_ERROR);
  Decoded out;
  AVFormatContext* input = nullptr;
  if (avformat_open_input(&input, path.c_str(), nullptr, nullptr) < 0) {
    ADD_FAILURE() << path << " does not open";
    return out;
  }
  EXPECT_GE(avformat_find_stream_info(input, nullptr), 0) << path;
  out.durationS = input->duration > 0 ? double(input->duration) / AV_TIME_BASE : 0;
  std::map<int, AVCodecContext*> decoders;
  for (unsigned i = 0; i < input->nb_streams; ++i) {
    const AVCodecParameters* par = input->streams[i]->codecpar;
    const AVCodec* codec = avcodec_find_decoder(par->codec_id);
    if (!codec) continue;
    AVCodecContext* context = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(context, par);
    context->pkt_timebase = input->streams[i]->time_base;
    context->thread_count = 4;
    EXPECT_GE(avcodec_open2(context, codec, nullptr), 0) << path;
    decoders[int(i)] = context;
    if (par->codec_type == AVMEDIA_TYPE_VIDEO) {
      out.videoCodec = par->codec_id;
      out.width = par->width;
      out.height = par->height;
      out.frameRate = input->streams[i]->avg_frame_rate;
    } else if (par->codec_type == AVMEDIA_TYPE_AUDIO) {
      out.audioCodec = par->codec_id;
      out.sampleRateHz = par->sample_rate;
    }
  }
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  auto drain = [&](int stream, AVCodecContext* context) {
    while (avcodec_receive_frame(context, frame) == 0) {
      const double timeS = double(frame->best_effort_timestamp) * av_q2d(input->streams[stream]->time_base);
      if (context->codec_type == AVMEDIA_TYPE_VIDEO) {
        if (out.frameCount == 0) out.firstFrameS = timeS;
        if (wanted.count(out.frameCount)) out.frames[out.frameCount] = ToRgba(frame);
        ++out.frameCount;
        continue;
      }
      if (out.sound.empty()) out.firstSoundS = timeS;
      for (int i = 0; i < frame->nb_samples; ++i)
        out.sound.push_back(frame->format == AV_SAMPLE_FMT_S16
                                ? float(reinterpret_cast<const int16_t*>(frame->data[0])[i]) / 32768.0f
                                : reinterpret_cast<const float*>(frame->data[0])[i]);
    }
  };
  while (av_read_frame(input, packet) >= 0) {
    auto it = decoders.find(packet->stream_index);
    if (it != decoders.end() && avcodec_send_packet(it->second, packet) >= 0) drain(it->first, it->second);
    av_packet_unref(packet);
  }
  for (auto& [index, context] : decoders) {
    avcodec_send_packet(context, nullptr);
    drain(index, context);
    avcodec_free_context(&context);
  }
  av_frame_free(&frame);
  av_packet_free(&packet);
  avformat_close_input(&input);
  return out;
}

// The screen as the video's frame holds it: centred in the 720 x 480 frame.
Image Letterboxed(const Image& screen) {
  Image frame;
  frame.width = platform::kVideoWidth;
  frame.height = platform::kVideoHeight;
  frame.rgba.assign(size_t(frame.width) * frame.height * 4, 0);
  for (size_t i = 3; i < frame.rgba.size(); i += 4) frame.rgba[i] = 255;
  const int left = (frame.width - screen.width) / 2, top = (frame.height - screen.height) / 2;
  for (int y = 0; y < screen.height; ++y)
    std::copy_n(&screen.rgba[size_t(y) * screen.width * 4], size_t(screen.width) * 4,
                &frame.rgba[(size_t(top + y) * frame.width + left) * 4]);
  return frame;
}

// The first pixel where two images differ, for the failure message.
std::string FirstDifference(const Image& a, const Image& b) {
  if (a.width != b.width || a.height != b.height)
    return std::to_string(a.width) + " x " + std::to_string(a.height) + " against " + std::to_string(b.width) + " x " +
           std::to_string(b.height);
  for (size_t i = 0; i < a.rgba.size(); ++i)
    if (a.rgba[i] != b.rgba[i])
      return "pixel (" + std::to_string(i / 4 % a.width) + ", " + std::to_string(i / 4 / a.width) + ")";
  return "";
}

std::vector<int16_t> ReadWavSamples(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t data = bytes.find("data");
  EXPECT_NE(data, std::string::npos) << path;
  std::vector<int16_t> samples((bytes.size() - data - 8) / 2);
  std::memcpy(samples.data(), bytes.data() + data + 8, samples.size() * 2);
  return samples;
}

// Each tick shows what the memory held when the last display frame's picture
// began: a change in the middle of a frame waits for the next one, a change in
// the retrace is in the frame whose picture follows it, and a mode switch shows
// at the next tick.
TEST(VideoCapture, EachTickShowsTheLastFrameWhosePictureHadBegun) {
  platform::HeadlessPc pc;
  platform::Vga& vga = pc.machine.vga;
  vga.SetTextMode();
  vga.SetCursorShape(0x2000);  // hidden, so that no blinking differs
  const double periodMs = 1000.0 / platform::kTextFrameHz;
  // Text frames begin their pictures at 0.06, 14.33, 28.60, 42.87 and 57.13 ms;
  // the ticks come at 0, 16.67, 33.33, 50 and 66.67 ms.
  std::map<char, Image> seen;
  auto change = [&](double atMs, char name, std::function<void()> what) {
    pc.host.ScheduleAction(atMs, [&, name, what] {
      what();
      seen[name] = Letterboxed(pc.host.Screenshot());
    });
  };
  change(0, '0', [] {});
  change(16.0, 'A', [&] { vga.textMemory[0] = 'A'; });                 // in frame 1
  change(2 * periodMs + 0.01, 'B', [&] { vga.textMemory[2] = 'B'; });  // in the retrace of frame 2
  change(33.0, 'C', [&] { vga.textMemory[4] = 'C'; });                 // in frame 2, before tick 2
  change(55.0, 'P', [&] {
    vga.SetVesaMode();
    vga.frameMemory.assign(vga.frameMemory.size(), 1);
    vga.dac[1] = {63, 32, 5};
  });

  const std::string path = tests::TestFilePath("ticks") + ".mkv";
  VideoCapture capture(pc);
  std::string error;
  ASSERT_TRUE(capture.Open({path, 1}, error)) << error;
  pc.host.WaitUntil(70000000);
  ASSERT_TRUE(capture.Finish(error)) << error;
  const Decoded video = Decode(path, {0, 1, 2, 3, 4});
  std::filesystem::remove(path);
  EXPECT_EQ(video.frameCount, 5);
  const std::string expected = "00BCP";
  for (size_t tick = 0; tick < expected.size(); ++tick) {
    SCOPED_TRACE("tick " + std::to_string(tick));
    ASSERT_EQ(video.frames.count(int64_t(tick)), 1u);
    EXPECT_EQ(FirstDifference(video.frames.at(int64_t(tick)), seen.at(expected[tick])), "");
  }
}

// The session's capture as the video should hold it: resampled in one piece,
// as n / 32768.
std::vector<float> ResampledCapture(const std::string& wavPath) {
  const std::vector<int16_t> chip = ReadWavSamples(wavPath);
  std::vector<int16_t> resampled;
  platform::SoundResampler resampler;
  resampler.Convert(chip.data(), chip.size(), resampled);
  resampler.Flush(resampled);
  std::vector<float> out;
  for (int16_t sample : resampled) out.push_back(float(sample) / 32768.0f);
  return out;
}

class VideoSession : public ::testing::Test {
 protected:
  // Runs korvale2-headless on the demo pack (or `pack` in the test's folder) with `script`; its exit code.
  int Run(const std::string& script, const std::string& pack = "") {
    std::filesystem::copy_file(KORVALE_DEMO_PACK, folder_.path() / "korvale2.dat",
                               std::filesystem::copy_options::overwrite_existing);
    std::ofstream(folder_.path() / "session.keys") << script;
    const std::string command = "cd '" + folder_.path().string() + "' && '" KORVALE_HEADLESS_TOOL "' session.keys " +
                                pack + " >transcript.txt 2>errors.txt";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string File(const std::string& name) const { return (folder_.path() / name).string(); }
  // The video's frame at `ms`, which must be the run's screenshot `ms`.png there
  // (letterboxed); empty when either is missing.
  Image FrameLikeScreenshot(const Decoded& video, int ms) const {
    const Decoded shot = Decode(File(std::to_string(ms) + ".png"), {0});
    const int64_t frame = ms * platform::kVideoFrameRate / 1000;
    if (shot.frames.count(0) != 1 || video.frames.count(frame) != 1) {
      ADD_FAILURE() << "no screenshot, or no frame " << frame << " in the video";
      return {};
    }
    EXPECT_EQ(FirstDifference(video.frames.at(frame), Letterboxed(shot.frames.at(0))), "");
    return video.frames.at(frame);
  }
  // The names in the test's folder, those of every run but the video's own left out.
  std::set<std::string> Names() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder_.path())) names.insert(entry.path().filename());
    for (const char* each : {"korvale2.dat", "session.keys", "transcript.txt", "errors.txt"}) names.erase(each);
    return names;
  }

  tests::TestFolder folder_{"video_test"};
};

// Moments of the console, of the intro (the picture fading in, held, fading to
// white), of the black text screen after it, of the panel fading in from white
// and of the list; all on the 1/60 s grid.
constexpr int kMomentsMs[] = {0, 1000, 1500, 2500, 4000, 4500, 5000, 5500, 6000, 7000};

TEST_F(VideoSession, MkvHoldsTheScreenshotsAndTheSoundOfTheSameMoments) {
  std::string script = "type y\nsound session.wav\nvideo session.mkv\nat 7500 tap Esc\n";
  for (int ms : kMomentsMs) script += "at " + std::to_string(ms) + " screenshot " + std::to_string(ms) + ".png\n";
  ASSERT_EQ(Run(script), 0) << File("errors.txt");
  EXPECT_EQ(Names().count("session.mkv"), 1u);
  for (const std::string& name : Names()) EXPECT_EQ(name.find(".part"), std::string::npos) << name;

  std::set<int64_t> wanted;
  for (int ms : kMomentsMs) wanted.insert(ms * platform::kVideoFrameRate / 1000);
  const Decoded video = Decode(File("session.mkv"), wanted);
  EXPECT_EQ(video.videoCodec, AV_CODEC_ID_FFV1);
  EXPECT_EQ(video.audioCodec, AV_CODEC_ID_FLAC);
  EXPECT_EQ(video.width, platform::kVideoWidth);
  EXPECT_EQ(video.height, platform::kVideoHeight);
  EXPECT_EQ(av_q2d(video.frameRate), 60.0);
  for (int ms : kMomentsMs) {
    SCOPED_TRACE(std::to_string(ms) + " ms");
    FrameLikeScreenshot(video, ms);
  }

  // The sound: the session's capture resampled in one piece is what the writer
  // made of it piece by piece; it starts with the first picture and lasts as long.
  const std::vector<float> expected = ResampledCapture(File("session.wav"));
  ASSERT_GT(expected.size(), size_t(platform::kVideoSampleRateHz) * 7);
  EXPECT_EQ(video.sampleRateHz, platform::kVideoSampleRateHz);
  EXPECT_EQ(video.firstFrameS, 0.0);
  EXPECT_EQ(video.firstSoundS, 0.0);
  ASSERT_EQ(video.sound.size(), expected.size());
  EXPECT_TRUE(video.sound == expected);
  const double sessionS = double(ReadWavSamples(File("session.wav")).size()) / platform::kSampleRateHz;
  EXPECT_EQ(video.frameCount, int64_t(sessionS * platform::kVideoFrameRate) + 1);
}

// The shift in samples (within +-range) at which `sound` matches `reference`
// best over the reference's samples [from, to), and the level of `sound`
// against the reference's there, in dB.
void Compare(const std::vector<float>& reference, const std::vector<float>& sound, int64_t from, int64_t to, int range,
             int& lag, double& levelDb) {
  double best = -1;
  for (int shift = -range; shift <= range; ++shift) {
    double sum = 0;
    for (int64_t i = from; i < to; ++i) sum += double(reference[size_t(i)]) * sound[size_t(i + shift)];
    if (sum > best) best = sum, lag = shift;
  }
  double a = 0, b = 0;
  for (int64_t i = from; i < to; ++i) a += double(reference[size_t(i)]) * reference[size_t(i)];
  for (int64_t i = from; i < to; ++i) b += double(sound[size_t(i + lag)]) * sound[size_t(i + lag)];
  levelDb = 10 * std::log10(b / a);
}

// The shared formats open in a player's library with their codecs, last as long
// as the session (a run stopped by its time limit still ends its video) and keep
// the sound in step with the picture at its level.
TEST_F(VideoSession, Mp4AndWebmOpenInStepAndLastAsLongAsTheSession) {
  struct Case {
    std::string name;
    int scale;
    AVCodecID video, audio;
  };
  for (const Case& test : {Case{"shared.mp4", 2, AV_CODEC_ID_H264, AV_CODEC_ID_AAC},
                           Case{"shared.webm", 1, AV_CODEC_ID_VP9, AV_CODEC_ID_OPUS}}) {
    SCOPED_TRACE(test.name);
    ASSERT_EQ(
        Run("type y\nlimit 3000\nsound session.wav\nvideo " + test.name + " " + std::to_string(test.scale) + "\n"),
        124);
    const Decoded video = Decode(File(test.name));
    EXPECT_EQ(video.videoCodec, test.video);
    EXPECT_EQ(video.audioCodec, test.audio);
    EXPECT_EQ(video.width, platform::kVideoWidth * test.scale);
    EXPECT_EQ(video.height, platform::kVideoHeight * test.scale);
    EXPECT_EQ(video.frameCount, 181);
    EXPECT_NEAR(video.durationS, 3.0, 0.03);
    EXPECT_EQ(video.firstFrameS, 0.0);

    const std::vector<float> expected = ResampledCapture(File("session.wav"));
    const int range = 2000;
    ASSERT_GE(video.sound.size(), size_t(platform::kVideoSampleRateHz * 2.5 + range));
    int lag = 0;
    double levelDb = 0;
    Compare(expected, video.sound, platform::kVideoSampleRateHz / 2, platform::kVideoSampleRateHz * 5 / 2, range, lag,
            levelDb);
    const double offset = (video.firstSoundS - video.firstFrameS) * platform::kVideoSampleRateHz + lag;
    EXPECT_LE(std::abs(offset), 1.0) << "the sound is " << offset << " samples behind the picture";
    EXPECT_LE(std::abs(levelDb), 0.1);
  }
}

// A piece of a folder arriving at 9600 baud, recorded: each frame is the
// screenshot of the moment its display frame's picture began (some 14 new
// bytes a frame, each at its own moment), and once the piece is there its
// blinking prompt blinks in the video at the VGA's rate.
TEST_F(VideoSession, APlaybackIsRecordedFrameForFrame) {
  std::filesystem::create_directories(File("scene"));
  std::ofstream(File("scene/ANIM.ANS"), std::ios::binary) << tests::Ansimation();
  // The list is up at 7 s; the piece scrolls in and arrives from about 7.6 s to 8.35 s.
  const std::vector<int> playingMs = {7600, 7700, 7800, 7900, 8000, 8100, 8200};
  const std::vector<int> blinkMs = {8500, 8750};  // display frames 595 and 613: the two blink phases
  std::string script = "type y\nbaud 9600\nvideo play.mkv\nat 7500 tap Enter\nat 9000 tap Esc\nat 9900 tap Esc\n";
  std::set<int64_t> wanted;
  const platform::Vga textMode;
  for (const std::vector<int>* moments : {&playingMs, &blinkMs})
    for (int ms : *moments) {
      const int64_t pictureNs = PictureStartNs(textMode, PictureFrameAt(textMode, int64_t(ms) * 1000000));
      char at[32];
      std::snprintf(at, sizeof at, "%.6f", double(pictureNs) / 1e6);
      script += std::string("at ") + at + " screenshot " + std::to_string(ms) + ".png\n";
      wanted.insert(ms * platform::kVideoFrameRate / 1000);
    }
  ASSERT_EQ(Run(script, "scene"), 0) << File("errors.txt");
  const Decoded video = Decode(File("play.mkv"), wanted);
  std::map<int, Image> frames;
  for (const std::vector<int>* moments : {&playingMs, &blinkMs})
    for (int ms : *moments) {
      SCOPED_TRACE(std::to_string(ms) + " ms");
      frames[ms] = FrameLikeScreenshot(video, ms);
    }
  for (size_t i = 1; i < playingMs.size(); ++i)
    EXPECT_NE(FirstDifference(frames[playingMs[i - 1]], frames[playingMs[i]]), "") << playingMs[i] << " ms: it goes on";
  EXPECT_NE(FirstDifference(frames[blinkMs[0]], frames[blinkMs[1]]), "") << "the prompt blinks";
}

// ans-video: one file arriving at 9600 baud with the demo pack's music, then
// held for a second: as long as that, in a shared format, with the music in it.
TEST_F(VideoSession, AnsVideoRecordsOneFileWithItsMusic) {
  const std::string art = tests::Ansimation();
  std::ofstream(File("ANIM.ANS"), std::ios::binary) << art;
  const std::string command = "cd '" + folder_.path().string() +
                              "' && '" KORVALE_ANS_VIDEO_TOOL
                              "' ANIM.ANS anim.mp4 --baud 9600 --hold 1 --music '" KORVALE_DEMO_MODULE "' 2>errors.txt";
  ASSERT_EQ(std::system(command.c_str()), 0) << File("errors.txt");
  const Decoded video = Decode(File("anim.mp4"), {0, 59});
  EXPECT_EQ(video.videoCodec, AV_CODEC_ID_H264);
  EXPECT_EQ(video.audioCodec, AV_CODEC_ID_AAC);
  // The last byte comes at 10 x bytes / 9600 s, then the hold.
  const double endS = double(art.size()) * 10 / 9600 + 1;
  EXPECT_EQ(video.frameCount, int64_t(endS * platform::kVideoFrameRate) + 1);
  EXPECT_NEAR(video.durationS, endS, 0.05);
  ASSERT_EQ(video.frames.size(), 2u);
  EXPECT_NE(FirstDifference(video.frames.at(0), video.frames.at(59)), "") << "the piece arrives";
  double energy = 0;
  for (float sample : video.sound) energy += double(sample) * sample;
  EXPECT_GT(energy / double(video.sound.size() + 1), 1e-5) << "the music plays";
}

TEST_F(VideoSession, ProblemsNameTheFileAndLeaveNothingBehind) {
  EXPECT_EQ(Run("type \\e\nvideo missing/folder.mkv\n"), 74);
  std::ifstream errors(File("errors.txt"));
  const std::string text((std::istreambuf_iterator<char>(errors)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("missing/folder.mkv: cannot create a temporary file beside it"), std::string::npos) << text;
  EXPECT_EQ(Run("video session.avi\n"), 64);

  // A name that a folder holds is refused before anything is written.
  std::filesystem::create_directories(File("taken.mkv/inside"));
  EXPECT_EQ(Run("type \\e\nvideo taken.mkv\n"), 74);
  EXPECT_EQ(Names(), std::set<std::string>{"taken.mkv"});
}

// The temporary file is one of the video's own: a link or a FIFO of the name
// "VIDEO.part" beside it is neither written through nor waited on.
TEST_F(VideoSession, TheTemporaryFileIsANewFile) {
  std::ofstream(File("victim")) << "VICTIM";
  std::filesystem::create_symlink("victim", File("linked.mkv.part"));
  ASSERT_EQ(mkfifo(File("fifo.mkv.part").c_str(), 0600), 0);
  for (const char* video : {"linked.mkv", "fifo.mkv"}) {
    SCOPED_TRACE(video);
    ASSERT_EQ(Run(std::string("type \\e\nvideo ") + video + "\n"), 0) << File("errors.txt");
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(File(video))));
  }
  std::ifstream victim(File("victim"));
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(victim)), std::istreambuf_iterator<char>()), "VICTIM");
  EXPECT_EQ(Names(), (std::set<std::string>{"victim", "linked.mkv.part", "fifo.mkv.part", "linked.mkv", "fifo.mkv"}));
}

// A recording stopped by Ctrl+C or a kill: the run ends by that signal, and the
// video's temporary file goes with it.
TEST_F(VideoSession, AnInterruptedRecordingLeavesNothingBehind) {
  std::filesystem::copy_file(KORVALE_DEMO_PACK, folder_.path() / "korvale2.dat",
                             std::filesystem::copy_options::overwrite_existing);
  std::ofstream(folder_.path() / "session.keys") << "type y\nvideo long.mkv\nat 600000 tap Esc\n";
  const std::string command = "cd '" + folder_.path().string() +
                              "' && exec '" KORVALE_HEADLESS_TOOL "' session.keys >transcript.txt 2>errors.txt";
  for (int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(strsignal(signal));
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    // Interrupted while it encodes: once the temporary file holds something.
    bool recording = false;
    for (int wait = 0; wait < 1000 && !recording; ++wait) {
      for (const std::string& name : Names()) {
        std::error_code error;
        const auto size = std::filesystem::file_size(File(name), error);
        if (name.ends_with(".part") && !error && size > 0) recording = true;
      }
      if (!recording) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(recording);
    kill(pid, signal);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "status " << status;
    EXPECT_EQ(Names(), std::set<std::string>{});
  }
}

}  // namespace
}  // namespace programs
