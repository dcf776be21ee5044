#include "programs/video_capture.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace programs {

namespace {

int64_t TickNs(int64_t tick) { return (tick * 1000000000 + platform::kVideoFrameRate / 2) / platform::kVideoFrameRate; }

}  // namespace

int64_t PictureStartNs(const platform::Vga& vga, int64_t frame) {
  const double periodNs = 1e9 / vga.FrameHz();
  return int64_t(std::ceil((double(frame) + vga.RetraceShare()) * periodNs));
}

int64_t PictureFrameAt(const platform::Vga& vga, int64_t ns) {
  const double periodNs = 1e9 / vga.FrameHz();
  int64_t frame = int64_t(std::floor(double(ns) / periodNs - vga.RetraceShare()));
  // The estimate can be one off where rounding meets a frame start.
  while (PictureStartNs(vga, frame + 1) <= ns) ++frame;
  while (frame >= 0 && PictureStartNs(vga, frame) > ns) --frame;
  return frame;
}

bool VideoCapture::Open(const KeyScript::Video& video, std::string& error) {
  if (!writer_.Open(video.path, video.scale, error)) return false;
  path_ = video.path;
  progress_ = isatty(STDERR_FILENO);
  started_ = shown_ = std::chrono::steady_clock::now();
  pc_.host.add_sound_sink([this](const int16_t* samples, size_t count) { writer_.AddSound(samples, count); });
  // The first frame when the clock first moves, as a screenshot at 0 would be.
  pc_.host.ScheduleAction(0, [this] { Step(); });
  return true;
}

// Runs at every picture start and every tick: the frame taken when its picture
// begins, the ticks that have come sent, and the next of both scheduled.
void VideoCapture::Step() {
  const int64_t now = pc_.host.NowNs();
  const platform::Vga& vga = pc_.machine.vga;
  const int64_t frame = PictureFrameAt(vga, now);
  if (frame != showingFrame_ || vga.mode != showingMode_) {
    platform::ComposeFrame(vga, uint64_t(std::max<int64_t>(frame, 0)), showing_);
    showingFrame_ = frame;
    showingMode_ = vga.mode;
  }
  for (; TickNs(tick_) <= now; ++tick_) {
    writer_.AddFrame(showing_);
    if (progress_ && tick_ % 30 == 0) ShowProgress(false);
  }
  const int64_t next = std::min(TickNs(tick_), PictureStartNs(vga, frame + 1));
  // In milliseconds with a fraction, which the host rounds back to the same nanosecond.
  pc_.host.ScheduleAction(double(next) / 1e6, [this] { Step(); });
}

void VideoCapture::ShowProgress(bool last) {
  const auto now = std::chrono::steady_clock::now();
  if (!last && now - shown_ < std::chrono::milliseconds(250)) return;
  shown_ = now;
  const double virtualS = double(tick_) / platform::kVideoFrameRate;
  const double realS = std::chrono::duration<double>(now - started_).count();
  // The cursor stays at the start of the line, so that the transcript, which
  // shares the terminal, writes over the progress instead of after it.
  std::fprintf(stderr, "video %s: %d:%04.1f, %.1fx real time\x1b[K%s", path_.c_str(), int(virtualS / 60),
               std::fmod(virtualS, 60.0), realS > 0 ? virtualS / realS : 0.0, last ? "\n" : "\r");
}

bool VideoCapture::Finish(std::string& error) {
  if (progress_) ShowProgress(true);
  return writer_.Finish(error);
}

}  // namespace programs
