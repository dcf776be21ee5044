/*
 * Plays stored ANSI art into a terminal at modem speed. Each byte's moment is computed from the
 * start of the current speed segment, and advancing the clock feeds the bytes whose moment has
 * come. A speed change, from the owner or from the art itself, opens a new segment at the next
 * byte.
 */
#include "textscreen/terminal_playback.h"

#include <algorithm>

#include "textscreen/sauce.h"

namespace textscreen {

namespace {

constexpr int64_t kBitsPerByte = 10;  // start bit, 8 data bits, stop bit
constexpr int64_t kNsPerSecond = 1000000000;

}  // namespace

int32_t FasterSpeed(int32_t baud) {
  // At once is 0, numerically the lowest but in meaning the fastest, so it is handled before
  // comparing.
  if (baud == kAtOnce) return kAtOnce;
  for (int32_t speed : kModemSpeeds)
    if (speed > baud) return speed;
  return kAtOnce;
}

int32_t SlowerSpeed(int32_t baud) {
  if (baud == kAtOnce) return kModemSpeeds.back();
  int32_t slower = kModemSpeeds.front();
  for (int32_t speed : kModemSpeeds)
    if (speed < baud) slower = speed;
  return slower;
}

bool ParseBaud(const std::string& text, int32_t& baud) {
  if (text == "0") {
    baud = kAtOnce;
    return true;
  }
  for (int32_t speed : kModemSpeeds)
    if (text == std::to_string(speed)) {
      baud = speed;
      return true;
    }
  return false;
}

std::string ModemSpeedList() {
  std::string list;
  for (int32_t speed : kModemSpeeds) list += (list.empty() ? "" : ", ") + std::to_string(speed);
  return list;
}

int32_t NextSpeedRound(int32_t baud) { return baud == kAtOnce ? kModemSpeeds.front() : FasterSpeed(baud); }

int64_t TransferNs(int64_t bytes, int32_t baud) {
  if (baud <= 0 || bytes <= 0) return 0;
  // Adding baud - 1 rounds up: one byte at 9600 takes 1041667 ns.
  return (bytes * kBitsPerByte * kNsPerSecond + baud - 1) / baud;
}

TerminalPlayback::TerminalPlayback(const uint8_t* data, int32_t size, TextCanvas& canvas, int32_t originX,
                                   int32_t originY, int32_t rows, int32_t baud, int64_t startNs, int32_t columns)
    : data_(data, data + std::max(ContentSize(data, size), 0)),
      terminal_(canvas, originX, originY, rows, columns),
      baud_(std::max(baud, 0)),
      segmentNs_(startNs),
      lastShownNs_(startNs) {}

void TerminalPlayback::FeedNext() {
  // Taken before feeding, as a request in this byte changes the segment that MomentOf uses.
  lastShownNs_ = MomentOf(next_);
  terminal_.Feed(data_[size_t(next_)]);
  ++next_;
  const int32_t request = terminal_.TakeSpeedRequest();
  if (request < 0) return;
  // The new speed counts from the moment the request's last byte arrived.
  segmentNs_ = lastShownNs_;
  segmentFirst_ = next_;
  baud_ = request;
}

// Moments are recomputed for each byte, so a request met on the way already delays or hastens the
// rest of this call.
bool TerminalPlayback::AdvanceTo(int64_t nowNs) {
  const int32_t before = next_;
  while (!Done() && MomentOf(next_) <= nowNs) FeedNext();
  return next_ != before;
}

void TerminalPlayback::Finish() {
  while (!Done()) FeedNext();
}

void TerminalPlayback::SetBaud(int32_t baud, int64_t nowNs) {
  baud_ = std::max(baud, 0);
  segmentNs_ = nowNs;
  segmentFirst_ = next_;
}

// Empty content counts as done, so the index is never -1.
int64_t TerminalPlayback::EndNs() const { return Done() ? lastShownNs_ : MomentOf(Total() - 1); }

}  // namespace textscreen
