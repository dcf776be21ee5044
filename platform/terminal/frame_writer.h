// Frames go to the terminal from a thread of their own, one write each, so the
// program never waits for a slow terminal (an SSH link, a large picture): the
// host hands a frame over only when the one before has been written, and
// presents nothing meanwhile. Frames are dropped, never queued.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "platform/machine/compose_frame.h"
#include "platform/terminal/terminal_picture.h"

namespace platform {

class FrameWriter {
 public:
  // Writes to `fd`; after each frame one byte goes to `wakeFd` (the host's poll).
  // With `synchronized` each frame goes between synchronized-output marks.
  FrameWriter(int fd, int wakeFd, PixelMode pixels, ColourDepth depth, bool synchronized);
  ~FrameWriter() { Stop(); }
  FrameWriter(const FrameWriter&) = delete;
  FrameWriter& operator=(const FrameWriter&) = delete;

  void Start();
  // Finishes the frame in hand, then ends the thread.
  void Stop();
  // No frame in hand: the next may be given.
  bool Ready();
  // Hands over text bytes.
  void WriteText(std::string bytes);
  // Hands over a picture (taken, `image` is left with the one before), drawn in
  // the 80 x 25 cells from (`top`, `left`) after `before`.
  void WritePicture(std::string before, Image& image, int top, int left, int cellWidth, int cellHeight);
  // The largest frame written so far, in bytes.
  size_t LargestFrame();

 private:
  void Run();
  void WriteAll(const std::string& bytes);

  const int fd_, wakeFd_;
  const bool synchronized_;
  TerminalPicture picture_;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false, busy_ = false, broken_ = false;
  std::string text_;
  bool isPicture_ = false;
  Image image_;
  int top_ = 0, left_ = 0, cellWidth_ = 0, cellHeight_ = 0;
  size_t largest_ = 0;
};

}  // namespace platform
