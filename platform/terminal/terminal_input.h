// Keys typed in the terminal that started the program, as presses of the PC
// keyboard: the console's questions can be answered there as in the window.
// The terminal's settings come back on every way out, signals included.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/machine/pc_key.h"
#include "platform/terminal/terminal_keys.h"

namespace platform {

class TerminalInput {
 public:
  TerminalInput() = default;
  ~TerminalInput() { Stop(); }
  TerminalInput(const TerminalInput&) = delete;
  TerminalInput& operator=(const TerminalInput&) = delete;

  // Puts the terminal on standard input into single-key mode without echo, when
  // there is one and the program runs in its foreground; false (and nothing
  // changed) otherwise. Ctrl+C and the other signal keys keep working.
  bool Start();
  // Gives the terminal its settings back.
  void Stop();
  // Gives the terminal its settings back (and the leave sequence) while the
  // program is stopped by Ctrl+Z; a signal's way out meanwhile writes nothing.
  void Suspend();
  // Single-key mode again, from the settings the terminal has now after a
  // Suspend; false (nothing changed) while the program is not in the terminal's
  // foreground.
  bool Resume();
  // Keys come from the terminal (Start succeeded).
  bool active() const { return started_; }
  // Bytes written to standard output whenever the settings are given back, a
  // signal's way out included (the terminal host's modes); static text only.
  static void SetLeaveSequence(const char* bytes);
  // A key is held (its release is still due) or an Esc waits for what follows:
  // Poll has work to do later even if no byte comes.
  bool Waiting() const { return !held_.empty() || decoder_.Pending() || !typedAhead_.empty(); }
  // Bytes typed that were read from the terminal by someone else (while the
  // host waited for its answers): the next Poll takes them first.
  void TypedAhead(const std::string& bytes) { typedAhead_ += bytes; }

  // Appends the scan bytes of the keys typed since the last call and of the
  // releases that are due at `nowNs`. A terminal sends no releases: each key is
  // held for a short while, and its repeats while it is held down keep it held.
  void Poll(int64_t nowNs, std::vector<uint8_t>& scanBytes);

  static constexpr int64_t kHoldNs = 60'000'000;
  static constexpr int64_t kLoneEscNs = 40'000'000;  // an Esc alone, not a sequence's start

 private:
  struct HeldKey {
    PcKey key;
    int64_t releaseNs;
  };
  void Press(PcKey key, int64_t nowNs, std::vector<uint8_t>& scanBytes);

  bool started_ = false;
  TerminalKeyDecoder decoder_;
  int64_t lastByteNs_ = 0;
  std::vector<HeldKey> held_;
  std::vector<PcKey> keys_;
  std::string typedAhead_;
};

}  // namespace platform
