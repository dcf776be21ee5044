/*
 * Runs a Machine on a virtual clock that moves only when the program waits, rendering the sound
 * for each stretch of time as it passes. Scheduled actions and scan bytes sit in one time-ordered
 * map, which WaitUntil works through; Idle is a short wait of the same kind. Typed texts stay in a
 * queue of their own until WaitForKey takes one. Both key paths end in Deliver, which raises one
 * keyboard interrupt per byte.
 */
#include "platform/headless/headless_host.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "platform/machine/pc_key.h"

namespace platform {

namespace {

constexpr int64_t kIdleStepNs = 1000000;  // about a millisecond, as the SDL host sleeps

int64_t MsToNs(double ms) { return int64_t(ms * 1e6 + 0.5); }

}  // namespace

HeadlessHost::HeadlessHost(Machine& machine) : machine_(machine) { machine_.AttachHost(this); }

void HeadlessHost::ScheduleAction(double atMs, std::function<void()> action) {
  // The growing order number keeps the keys unique; without it, emplace would drop the second of
  // two events scheduled for the same time.
  events_.emplace(std::make_pair(MsToNs(atMs), nextOrder_++), std::move(action));
}

void HeadlessHost::ScheduleScanBytes(double atMs, std::vector<uint8_t> bytes) {
  ScheduleAction(atMs, [this, bytes = std::move(bytes)] { Deliver(bytes); });
}

void HeadlessHost::ScheduleKey(double atMs, uint8_t scanCode, double holdMs, bool grey) {
  const auto key = PcKey(scanCode | (grey ? kGrey : 0));
  std::vector<uint8_t> press, release;
  AppendScanBytes(key, false, press);
  AppendScanBytes(key, true, release);
  ScheduleScanBytes(atMs, press);
  ScheduleScanBytes(atMs + holdMs, release);
}

void HeadlessHost::TypeWhenAsked(const std::string& text) {
  std::vector<uint8_t> bytes;
  for (char c : text) {
    uint8_t scan = 0;
    bool shift = false, ctrl = false;
    if (c == '\n') {
      scan = ScanCode(PcKey::kEnter);
      ctrl = true;
    } else if (c == '\x1b') {
      scan = ScanCode(PcKey::kEscape);
    } else if (!ScanCodeForCharacter(c, scan, shift)) {
      // Thrown before the push below, so a text with one bad character queues nothing.
      throw std::invalid_argument(std::string("no key types the character code ") + std::to_string(int(uint8_t(c))));
    }
    // Modifiers go down before the key and up after it, so a shifted character gives Shift make,
    // key make, key break, Shift break.
    if (shift) AppendScanBytes(PcKey::kLeftShift, false, bytes);
    if (ctrl) AppendScanBytes(PcKey::kLeftCtrl, false, bytes);
    AppendScanBytes(PcKey(scan), false, bytes);
    AppendScanBytes(PcKey(scan), true, bytes);
    if (ctrl) AppendScanBytes(PcKey::kLeftCtrl, true, bytes);
    if (shift) AppendScanBytes(PcKey::kLeftShift, true, bytes);
  }
  typed_.push_back(std::move(bytes));
}

void HeadlessHost::Deliver(const std::vector<uint8_t>& bytes) {
  for (uint8_t byte : bytes) machine_.KeyboardInterrupt(byte);
}

void HeadlessHost::AdvanceClockTo(int64_t ns) {
  // Time never runs back: an event scheduled in the past runs at the present time.
  if (ns <= nowNs_) return;
  if (ns > limitNs_)
    throw HostStopped(HostStopped::Reason::kTimeLimit, "the scripted run passed its time limit of " +
                                                           std::to_string(limitNs_ / 1000000) + " ms of virtual time");
  // Whole seconds and the rest apart, so that no product overflows.
  const uint64_t target =
      uint64_t(ns / 1000000000) * kSampleRateHz + uint64_t(ns % 1000000000) * kSampleRateHz / 1000000000;
  int16_t chunk[4096];
  // The target counts samples from time zero, so fractions lost to rounding down do not add up
  // over many short waits.
  while (samplesRendered_ < target) {
    size_t n = size_t(std::min<uint64_t>(target - samplesRendered_, std::size(chunk)));
    const bool synthesize = captureSound_ || !soundSinks_.empty();
    machine_.RenderAudio(synthesize ? chunk : nullptr, n);
    if (captureSound_) sound_.insert(sound_.end(), chunk, chunk + n);
    for (const SoundSink& sink : soundSinks_) sink(chunk, n);
    samplesRendered_ += n;
  }
  nowNs_ = ns;
}

void HeadlessHost::WaitUntil(int64_t ns) {
  while (!events_.empty() && events_.begin()->first.first <= ns) {
    // Taken out of the map before it runs, so an action may schedule more events; those due by ns
    // run in this same wait.
    auto event = events_.extract(events_.begin());
    AdvanceClockTo(event.key().first);
    event.mapped()();
  }
  AdvanceClockTo(ns);
}

void HeadlessHost::Idle() { WaitUntil(nowNs_ + kIdleStepNs); }

void HeadlessHost::SetTitle(const std::string& itemTitle) {
  titles_.push_back(itemTitle);
  if (titleSink_) titleSink_(itemTitle);
}

void HeadlessHost::WaitForKey() {
  // With nothing typed, an idle step keeps virtual time moving, so scheduled keys can still arrive
  // or the time limit ends the run.
  if (typed_.empty()) {
    Idle();
    return;
  }
  const std::vector<uint8_t> bytes = std::move(typed_.front());
  typed_.pop_front();
  Deliver(bytes);
}

Image HeadlessHost::Screenshot() const {
  Image image;
  ComposeFrame(machine_.vga, FrameAt(machine_.vga, nowNs_), image);
  return image;
}

std::string HeadlessHost::TextRow(int row) const {
  std::string line;
  // Each character is the raw code byte from text memory, not UTF-8.
  for (int column = 0; column < kTextColumns; ++column) line += char(machine_.vga.Cell(column, row)[0]);
  return line;
}

std::string HeadlessHost::TextScreenDump() const {
  std::string dump;
  for (int row = 0; row < kTextRows; ++row) dump += TextRow(row) + "\n";
  char hex[3];
  for (int row = 0; row < kTextRows; ++row) {
    for (int column = 0; column < kTextColumns; ++column) {
      std::snprintf(hex, sizeof hex, "%02X", machine_.vga.Cell(column, row)[1]);
      dump += hex;
    }
    dump += "\n";
  }
  return dump;
}

}  // namespace platform
