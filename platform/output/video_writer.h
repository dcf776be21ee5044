// Writes a session as a video file through FFmpeg's libraries: the screen's
// frames on a constant 60 frames a second timeline, the chip's sound at 48 kHz.
// The file is an OutputFile: written under a temporary name beside it, it gets
// its own name only when it is complete.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/machine/compose_frame.h"

namespace platform {

constexpr int kVideoFrameRate = 60;
// Both screens, 720 x 400 and 640 x 480, fit a frame of this size times the
// scale, each centred on black.
constexpr int kVideoWidth = 720;
constexpr int kVideoHeight = 480;
constexpr int kMaxVideoScale = 4;

// True for a name ending in .mkv (FFV1 and FLAC, lossless), .mp4 (H.264 and
// AAC) or .webm (VP9 and Opus), in any case.
bool KnownVideoFormat(const std::string& path);

class VideoWriter {
 public:
  VideoWriter();
  ~VideoWriter();  // a file that was not finished is removed
  VideoWriter(const VideoWriter&) = delete;
  VideoWriter& operator=(const VideoWriter&) = delete;

  // Sets up the encoders and creates the temporary file "PATH.XXXXXX.part"
  // beside PATH (TemporaryName::kPart); `scale` (1 to kMaxVideoScale) repeats
  // every pixel. False with `error` naming PATH.
  bool Open(const std::string& path, int scale, std::string& error);
  // The frame at the next 1/60 s of the timeline, from 0 on.
  void AddFrame(const Image& screen);
  // More of the sound, 16-bit mono at the chip's rate, from time 0 on.
  void AddSound(const int16_t* samples, size_t count);
  // Ends both streams, closes the file and gives it its name. False with
  // `error` when anything failed since Open; the temporary file is removed then.
  bool Finish(std::string& error);

  int64_t frames() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace platform
