// The session as a video: at every 1/60 s of the program's time the display
// frame that is showing then, and the sound as it is rendered.
//
// The frame showing at time t is the last display frame whose picture had begun
// by t: frames start at multiples of the mode's period (70.086 Hz in text mode,
// 59.94 Hz for the picture) with their vertical retrace, and the picture is
// drawn from the end of the retrace on, so it holds what the memory held at that
// moment (palette steps written in the retrace included) until the next frame's
// picture begins. Before the first frame's picture, the state at time 0 shows,
// after what the program did before its first wait.
// A mode switch starts the new mode's frames at the next tick or frame start.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "platform/headless/headless_host.h"
#include "platform/output/video_writer.h"
#include "programs/key_script.h"

namespace programs {

class VideoCapture {
 public:
  explicit VideoCapture(platform::HeadlessPc& pc) : pc_(pc) {}

  // Opens the file and follows the host's clock and sound from now on (time 0).
  // False with `error` naming the file.
  bool Open(const KeyScript::Video& video, std::string& error);
  // At the end of the session: the file completed under its own name.
  bool Finish(std::string& error);

 private:
  void Step();
  void ShowProgress(bool last);

  platform::HeadlessPc& pc_;
  platform::VideoWriter writer_;
  std::string path_;
  platform::Image showing_;
  int64_t showingFrame_ = INT64_MIN;  // the display frame of `showing_`
  platform::VideoMode showingMode_ = platform::VideoMode::kText80x25;
  int64_t tick_ = 0;  // the next video frame
  bool progress_ = false;
  std::chrono::steady_clock::time_point started_, shown_;
};

// The display frame whose picture begins last at or before `ns` in the mode
// of `vga` (-1 before the first), and when the picture of frame n begins.
int64_t PictureFrameAt(const platform::Vga& vga, int64_t ns);
int64_t PictureStartNs(const platform::Vga& vga, int64_t frame);

}  // namespace programs
