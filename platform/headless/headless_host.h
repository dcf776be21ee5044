// The headless host: the virtual PC on a virtual clock, for tests and tools.
// Waits and retrace polls take no real time; keys arrive from a script, at
// virtual times or when the program next waits for a key; the timer interrupt
// runs at its virtual times on the main thread; screens and sound are captured.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/machine/compose_frame.h"
#include "platform/machine/host.h"
#include "platform/machine/machine.h"
#include "platform/machine/pc.h"

namespace platform {

class HeadlessHost : public Host {
 public:
  explicit HeadlessHost(Machine& machine);

  int64_t NowNs() override { return nowNs_; }
  void WaitUntil(int64_t ns) override;
  void Idle() override;
  void WaitForKey() override;
  void SetTitle(const std::string& itemTitle) override;

  // Scan bytes raised at virtual time `atMs` (in the order given).
  void ScheduleScanBytes(double atMs, std::vector<uint8_t> bytes);
  // A key pressed at `atMs` and released `holdMs` later; grey keys get their E0h prefix.
  void ScheduleKey(double atMs, uint8_t scanCode, double holdMs = 50, bool grey = false);
  // Characters typed as make and break codes (Shift where needed) the next time the
  // program waits for a key. "\r" is Enter, "\x1b" Esc, "\n" Ctrl+Enter, "\x01" .. "\x1a" Ctrl+letter
  // is not offered; other characters must be on the US keyboard (std::invalid_argument
  // here, before the run, for one that is not).
  void TypeWhenAsked(const std::string& text);
  // An action run at virtual time `atMs` (screenshots, checks).
  void ScheduleAction(double atMs, std::function<void()> action);

  // Keeps every rendered sample in memory, for tests (Sound()).
  void set_capture_sound(bool on) { captureSound_ = on; }
  const std::vector<int16_t>& Sound() const { return sound_; }
  // Hands every rendered sample to `sink` as it is made, so that a long session's
  // sound can be written out as it goes instead of being held. Sinks are called in
  // the order they were added (a sound file and a video can take the same samples).
  using SoundSink = std::function<void(const int16_t* samples, size_t count)>;
  void add_sound_sink(SoundSink sink) { soundSinks_.push_back(std::move(sink)); }
  void clear_sound_sinks() { soundSinks_.clear(); }
  // Past this much virtual time (a program waiting for keys that the script never
  // gives, or a loop that never ends) the run stops with HostStopped::Reason::kTimeLimit.
  void set_time_limit_ms(double ms) { limitNs_ = int64_t(ms * 1e6); }
  // Every title the program set, in order; `sink` also hears each one as it is set.
  const std::vector<std::string>& Titles() const { return titles_; }
  void set_title_sink(std::function<void(const std::string&)> sink) { titleSink_ = std::move(sink); }

  // The displayed frame now, as the screen shows it.
  Image Screenshot() const;
  // Text memory as 25 lines of 80 characters, then 25 lines of 80 attribute bytes in hex pairs.
  std::string TextScreenDump() const;
  std::string TextRow(int row) const;

  uint64_t SamplesRendered() const { return samplesRendered_; }

 private:
  void AdvanceClockTo(int64_t ns);
  void Deliver(const std::vector<uint8_t>& bytes);

  Machine& machine_;
  int64_t nowNs_ = 0;
  int64_t limitNs_ = int64_t(3600) * 1000000000;  // an hour of virtual time
  uint64_t samplesRendered_ = 0;
  bool captureSound_ = false;
  std::vector<int16_t> sound_;
  std::vector<SoundSink> soundSinks_;
  // By time, then in the order scheduled: each insertion and removal is
  // logarithmic, so a script of many events costs no more per event.
  std::map<std::pair<int64_t, uint64_t>, std::function<void()>> events_;
  uint64_t nextOrder_ = 0;
  std::deque<std::vector<uint8_t>> typed_;  // the scan bytes of each text typed
  std::vector<std::string> titles_;
  std::function<void(const std::string&)> titleSink_;
};

// A fresh headless machine installed as Pc() for the guard's lifetime: every test
// gets hardware of its own.
struct HeadlessPc {
  HeadlessPc() : host(machine), install(machine) {}
  Machine machine;
  HeadlessHost host;
  PcInstall install;
};

}  // namespace platform
