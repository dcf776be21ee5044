// ANSI art played as a BBS caller saw it arrive: the content goes into a
// terminal's screen one byte at a time, each at its own moment of a clock the
// owner gives, a byte (start bit, 8 data bits, stop bit) every 10 / baud
// seconds; control sequences cost their bytes like any other.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "textscreen/standard_ansi.h"
#include "textscreen/text_canvas.h"

namespace textscreen {

// "At once": no speed limit, every byte at the moment playback starts.
constexpr int32_t kAtOnce = 0;
// The speeds a caller chooses from, slowest first.
constexpr std::array<int32_t, 10> kModemSpeeds = {300, 1200, 2400, 9600, 14400, 19200, 28800, 38400, 57600, 115200};
constexpr int64_t kNever = std::numeric_limits<int64_t>::max();

// The chosen speed's neighbours: the next chosen speed above (at once after the
// fastest, and at once stays), the next below (the fastest below at once, and
// the slowest stays). A speed that a file asked for lies between them.
int32_t FasterSpeed(int32_t baud);
int32_t SlowerSpeed(int32_t baud);
// A speed on a command line: one of the modem speeds or 0 for at once; false for
// anything else.
bool ParseBaud(const std::string& text, int32_t& baud);
// The modem speeds as a message names them: "300, 1200, ..., 115200".
std::string ModemSpeedList();
// One step of a key that goes round all speeds: at once, 300, ..., 115200, at once.
int32_t NextSpeedRound(int32_t baud);
// The time `bytes` take at `baud` (0 at once), in nanoseconds, rounded up.
int64_t TransferNs(int64_t bytes, int32_t baud);

class TerminalPlayback {
 public:
  // Plays the content of `size` bytes of `data` (up to the end-of-file mark of a
  // SAUCE record; the bytes are copied) on a screen of `rows` rows and
  // `columns` columns of `canvas` from (originX, originY), at `baud` from `startNs` on: byte i (from 0) shows
  // at startNs + TransferNs(i + 1, baud). Nothing shows before AdvanceTo.
  TerminalPlayback(const uint8_t* data, int32_t size, TextCanvas& canvas, int32_t originX, int32_t originY,
                   int32_t rows, int32_t baud, int64_t startNs, int32_t columns = 80);

  // Feeds every byte whose moment is at or before `nowNs`, honouring the
  // speeds the file asks for on its way (from the moment of the request's last
  // byte on). True when any byte was fed.
  bool AdvanceTo(int64_t nowNs);
  // Feeds all the rest: the end state of the screen.
  void Finish();
  // From `nowNs` on at `baud`: the next byte arrives a byte's time after it.
  void SetBaud(int32_t baud, int64_t nowNs);

  bool Done() const { return next_ == int32_t(data_.size()); }
  // The moment of the next byte; kNever when all are shown.
  int64_t NextMomentNs() const { return Done() ? kNever : MomentOf(next_); }
  // When the last byte will show at the current speed (the moment of the last
  // byte shown when done), not counting speeds the rest of the file may ask for.
  int64_t EndNs() const;
  int32_t Shown() const { return next_; }
  int32_t Total() const { return int32_t(data_.size()); }
  int32_t Baud() const { return baud_; }
  // The current speed holds from this moment on, for the bytes from this one.
  int64_t SpeedFromNs() const { return segmentNs_; }
  int32_t SpeedFromByte() const { return segmentFirst_; }
  bool BrightBackgrounds() const { return terminal_.BrightBackgrounds(); }
  const std::vector<uint8_t>& Content() const { return data_; }

 private:
  int64_t MomentOf(int32_t index) const { return segmentNs_ + TransferNs(index - segmentFirst_ + 1, baud_); }
  void FeedNext();

  std::vector<uint8_t> data_;
  AnsiTerminal terminal_;
  int32_t next_ = 0;
  // The current speed holds from segmentNs_ on, for the bytes from segmentFirst_.
  int32_t baud_;
  int64_t segmentNs_;
  int32_t segmentFirst_ = 0;
  int64_t lastShownNs_;
};

}  // namespace textscreen
