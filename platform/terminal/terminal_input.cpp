#include "platform/terminal/terminal_input.h"

#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstring>

namespace platform {

namespace {

// One terminal per process: the settings to give back live where a signal
// handler can reach them.
struct termios savedSettings;
volatile sig_atomic_t settingsSaved = 0;
volatile sig_atomic_t suspended = 0;  // the terminal is the shell's until Resume

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGABRT};
struct sigaction previousActions[std::size(kSignals)];

std::atomic<const char*> leaveSequence{nullptr};

void RestoreSettings() {
  if (suspended) return;
  if (const char* leave = leaveSequence) {
    for (size_t left = std::strlen(leave); left > 0;) {
      const ssize_t n = write(STDOUT_FILENO, leave, left);
      if (n <= 0) break;
      leave += n;
      left -= size_t(n);
    }
  }
  if (settingsSaved) tcsetattr(STDIN_FILENO, TCSANOW, &savedSettings);
}

// Gives the terminal back, then lets the signal do what it did before: SDL's
// handler turns Ctrl+C into a quit, the default ends the process.
void OnSignal(int signal, siginfo_t* info, void* context) {
  RestoreSettings();
  for (size_t i = 0; i < std::size(kSignals); ++i) {
    if (kSignals[i] != signal) continue;
    const struct sigaction& previous = previousActions[i];
    if (previous.sa_flags & SA_SIGINFO) {
      previous.sa_sigaction(signal, info, context);
    } else if (previous.sa_handler == SIG_DFL) {
      sigaction(signal, &previous, nullptr);
      raise(signal);
    } else if (previous.sa_handler != SIG_IGN) {
      previous.sa_handler(signal);
    }
  }
}

void SingleKeyMode() {
  struct termios raw = savedSettings;
  raw.c_lflag &= tcflag_t(~(ICANON | ECHO));
  raw.c_iflag &= tcflag_t(~(ICRNL | IXON));
  raw.c_cc[VMIN] = 0;  // reads return at once, with what is there
  raw.c_cc[VTIME] = 0;
  tcsetattr(STDIN_FILENO, TCSANOW, &raw);
}

}  // namespace

void TerminalInput::SetLeaveSequence(const char* bytes) { leaveSequence = bytes; }

bool TerminalInput::Start() {
  if (started_ || !isatty(STDIN_FILENO) || tcgetpgrp(STDIN_FILENO) != getpgrp()) return false;
  if (tcgetattr(STDIN_FILENO, &savedSettings) != 0) return false;
  struct sigaction action {};
  action.sa_sigaction = OnSignal;
  action.sa_flags = SA_SIGINFO;
  sigemptyset(&action.sa_mask);
  for (size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &action, &previousActions[i]);
  settingsSaved = 1;
  SingleKeyMode();
  started_ = true;
  return true;
}

void TerminalInput::Stop() {
  if (!started_) return;
  RestoreSettings();
  settingsSaved = 0;
  suspended = 0;
  for (size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &previousActions[i], nullptr);
  started_ = false;
}

void TerminalInput::Suspend() {
  if (!started_) return;
  RestoreSettings();
  suspended = 1;
}

bool TerminalInput::Resume() {
  if (!started_ || tcgetpgrp(STDIN_FILENO) != getpgrp()) return false;
  // The shell may have changed them meanwhile (stty): those are given back at the end.
  if (suspended) tcgetattr(STDIN_FILENO, &savedSettings);
  SingleKeyMode();
  suspended = 0;
  return true;
}

void TerminalInput::Press(PcKey key, int64_t nowNs, std::vector<uint8_t>& scanBytes) {
  AppendScanBytes(key, false, scanBytes);
  auto held = std::find_if(held_.begin(), held_.end(), [&](const HeldKey& h) { return h.key == key; });
  if (held != held_.end())
    held->releaseNs = nowNs + kHoldNs;  // sent again, as the keyboard's own repeat
  else
    held_.push_back({key, nowNs + kHoldNs});
}

void TerminalInput::Poll(int64_t nowNs, std::vector<uint8_t>& scanBytes) {
  if (!started_) return;
  keys_.clear();
  if (!typedAhead_.empty()) lastByteNs_ = nowNs;
  for (char byte : typedAhead_) decoder_.Feed(uint8_t(byte), keys_);
  typedAhead_.clear();
  // Read only what is there: after a signal gave the terminal its line mode
  // back, a plain read would wait for a whole line.
  uint8_t bytes[64];
  pollfd input{STDIN_FILENO, POLLIN, 0};
  while (poll(&input, 1, 0) == 1 && (input.revents & POLLIN)) {
    const ssize_t got = read(STDIN_FILENO, bytes, sizeof bytes);
    if (got <= 0) break;
    lastByteNs_ = nowNs;
    for (ssize_t i = 0; i < got; ++i) decoder_.Feed(bytes[i], keys_);
  }
  if (decoder_.Pending() && nowNs - lastByteNs_ >= kLoneEscNs) decoder_.Flush(keys_);
  for (PcKey key : keys_) Press(key, nowNs, scanBytes);
  for (auto it = held_.begin(); it != held_.end();) {
    if (it->releaseNs > nowNs) {
      ++it;
      continue;
    }
    AppendScanBytes(it->key, true, scanBytes);
    it = held_.erase(it);
  }
}

}  // namespace platform
