/*
 * Passes frames from a caller to a single thread that draws and writes them. WriteText and
 * WritePicture fill one slot of fields under the mutex and set busy_; Run builds the bytes, writes
 * them and clears busy_, which is what Ready reports. A caller must see Ready return true before
 * handing over, since a frame put in the slot during a write would be marked done unwritten.
 */
#include "platform/terminal/frame_writer.h"

#include <pthread.h>
#include <unistd.h>

#include "platform/output/write_all.h"
#include "platform/terminal/terminal_screen.h"

namespace platform {

FrameWriter::FrameWriter(int fd, int wakeFd, PixelMode pixels, ColourDepth depth, bool synchronized)
    : fd_(fd), wakeFd_(wakeFd), synchronized_(synchronized), picture_(pixels, depth) {}

void FrameWriter::Start() {
  stop_ = false;
  thread_ = std::thread([this] { Run(); });
}

void FrameWriter::Stop() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard guard(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

bool FrameWriter::Ready() {
  std::lock_guard guard(mutex_);
  return !busy_;
}

size_t FrameWriter::LargestFrame() {
  std::lock_guard guard(mutex_);
  return largest_;
}

void FrameWriter::WriteText(std::string bytes) {
  {
    std::lock_guard guard(mutex_);
    text_ = std::move(bytes);
    isPicture_ = false;
    busy_ = true;
  }
  wake_.notify_all();
}

void FrameWriter::WritePicture(std::string before, Image& image, int top, int left, int cellWidth, int cellHeight) {
  {
    std::lock_guard guard(mutex_);
    text_ = std::move(before);
    // Swapping avoids copying the pixels and gives the caller the previous buffer to reuse.
    std::swap(image_, image);
    isPicture_ = true;
    top_ = top;
    left_ = left;
    cellWidth_ = cellWidth;
    cellHeight_ = cellHeight;
    busy_ = true;
  }
  wake_.notify_all();
}

// A terminal that has gone (a closed SSH link) takes nothing more; the program
// ends by the hang-up signal.
void FrameWriter::WriteAll(const std::string& bytes) {
  if (!broken_ && !platform::WriteAll(fd_, bytes)) broken_ = true;
}

void FrameWriter::Run() {
  pthread_setname_np(pthread_self(), "terminal frames");
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || busy_; });
    // Reached without a frame only when stopping; a frame handed over before Stop is still written
    // first.
    if (!busy_) return;
    std::string frame = synchronized_ ? kSynchronizedBegin + text_ : text_;
    if (isPicture_) {
      // Drawing runs unlocked so that Ready does not block; busy_ stays true meanwhile, which
      // keeps a caller that honours Ready away from these fields.
      lock.unlock();
      picture_.SetCellPixels(cellWidth_, cellHeight_);
      picture_.Draw(image_, top_, left_, frame);
      lock.lock();
    }
    if (synchronized_) frame += kSynchronizedEnd;
    lock.unlock();
    WriteAll(frame);
    lock.lock();
    if (frame.size() > largest_) largest_ = frame.size();
    busy_ = false;
    const char byte = 1;
    [[maybe_unused]] const ssize_t woken = write(wakeFd_, &byte, 1);
    if (stop_) return;
  }
}

}  // namespace platform
