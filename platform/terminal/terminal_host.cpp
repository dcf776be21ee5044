#include "platform/terminal/terminal_host.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "platform/machine/printable.h"
#include "platform/output/write_all.h"
#include "platform/terminal/terminal_colours.h"
#include "platform/terminal/terminal_query.h"

namespace platform {

namespace {

// What gives the terminal back: CAN ends any sequence a frame cut short by a
// signal left open, then the modes go back and the title saved at the start.
constexpr char kLeave[] = "\x18\x1b[0m\x1b[?1049l\x1b[?25h\x1b[?7h\x1b[23;2t";
constexpr char kEnter[] = "\x1b[22;2t\x1b[?1049h\x1b[?25l\x1b[?7l\x1b[0m\x1b[2J";
// Back after a stop that the modes outlived: everything drawn anew on a clear screen.
constexpr char kRedraw[] = "\x18\x1b[?25l\x1b[?7l\x1b[0m\x1b[2J";
constexpr int kAnswerWaitMs = 1000;
constexpr int kFinishFrameMs = 1000;
constexpr int kHeldKeyPollMs = 20;

int64_t SteadyNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The size changed, Ctrl+Z, the program continued: the handlers only wake the
// host, which does the work itself. They may run on any of the program's threads.
std::atomic<bool> sizeChanged{true};
std::atomic<bool> stopAsked{false};
std::atomic<bool> continued{false};
std::atomic<int> hostWakeFd{-1};
constexpr int kHostSignals[] = {SIGWINCH, SIGTSTP, SIGCONT};
struct sigaction previousActions[std::size(kHostSignals)];

void OnHostSignal(int signal) {
  const int saved = errno;
  if (signal == SIGWINCH) sizeChanged = true;
  if (signal == SIGTSTP) stopAsked = true;
  if (signal == SIGCONT) continued = true;
  const char byte = 2;
  if (const int fd = hostWakeFd; fd >= 0) {
    [[maybe_unused]] const ssize_t n = write(fd, &byte, 1);
  }
  errno = saved;
}

// Stops the program as Ctrl+Z does by default; in a process group that no shell
// could continue the system ignores it, and this returns at once.
void StopAsCtrlZDoes() {
  struct sigaction standard {};
  struct sigaction ours;
  standard.sa_handler = SIG_DFL;
  sigemptyset(&standard.sa_mask);
  sigaction(SIGTSTP, &standard, &ours);
  raise(SIGTSTP);
  sigaction(SIGTSTP, &ours, nullptr);
}

// The console's text as the terminal shows it after the program: code page 437
// as UTF-8, line feeds, tabs and backspaces; no other control byte.
std::string ConsoleText(const std::string& transcript) {
  std::string out;
  for (char c : transcript) {
    const uint8_t code = uint8_t(c);
    if (code == 10 || code == 9 || code == 8)
      out += c;
    else if (code >= 32)
      AppendUtf8(out, CellCharacter(code));
  }
  return out;
}

}  // namespace

TerminalHost::TerminalHost(Machine& machine) : machine_(machine) {
  machine_.AttachHost(this);
  startNs_ = SteadyNs();
}

TerminalHost::~TerminalHost() { Shutdown(); }

bool TerminalHost::Start(std::string& error) {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    error = "--terminal needs a terminal on standard input and output";
    return false;
  }
  TerminalInput::SetLeaveSequence(kLeave);
  if (!input_.Start()) {
    TerminalInput::SetLeaveSequence(nullptr);
    error = "cannot take the terminal's keys (is the program in the background?)";
    return false;
  }
  WriteAll(STDOUT_FILENO, kEnter);
  const std::string answers = QueryTerminal(input_, kAnswerWaitMs);
  const ColourDepth depth = DetectColourDepth(std::getenv("COLORTERM"), std::getenv("TERM"));
  screen_.emplace(depth);
  if (pipe2(wakePipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
    error = "cannot make a pipe";
    Shutdown();
    return false;
  }
  writer_ = std::make_unique<FrameWriter>(STDOUT_FILENO, wakePipe_[1], PixelModeFromAnswers(answers), depth,
                                          SynchronizedOutputFromAnswers(answers));
  writer_->Start();
  hostWakeFd = wakePipe_[1];
  sizeChanged = true;
  stopAsked = false;
  continued = false;
  struct sigaction action {};
  action.sa_handler = OnHostSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (size_t i = 0; i < std::size(kHostSignals); ++i) sigaction(kHostSignals[i], &action, &previousActions[i]);

  // Lines on standard error would land in the middle of the picture: they are
  // kept until the terminal is given back.
  keptStderr_ = std::tmpfile();
  if (keptStderr_) {
    savedStderr_ = dup(STDERR_FILENO);
    dup2(fileno(keptStderr_), STDERR_FILENO);
  }
  started_ = true;
  SetTitle("");
  sound_.Start(soundWanted_);
  PresentIfDue();
  return true;
}

void TerminalHost::Shutdown() {
  sound_.Stop();
  if (!started_) {
    input_.Stop();
    TerminalInput::SetLeaveSequence(nullptr);
    return;
  }
  started_ = false;
  if (writer_) writer_->Stop();
  for (size_t i = 0; i < std::size(kHostSignals); ++i) sigaction(kHostSignals[i], &previousActions[i], nullptr);
  hostWakeFd = -1;
  input_.Stop();  // writes kLeave and gives the settings back
  TerminalInput::SetLeaveSequence(nullptr);
  std::fflush(stderr);
  if (savedStderr_ >= 0) {
    dup2(savedStderr_, STDERR_FILENO);
    close(savedStderr_);
    savedStderr_ = -1;
  }
  WriteAll(STDOUT_FILENO, ConsoleText(machine_.console.Transcript()));
  if (keptStderr_) {
    std::rewind(keptStderr_);
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, keptStderr_)) > 0;) WriteAll(STDERR_FILENO, buffer, n);
    std::fclose(keptStderr_);
    keptStderr_ = nullptr;
  }
  for (int& fd : wakePipe_) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
}

int64_t TerminalHost::NowNs() { return SteadyNs() - startNs_; }

void TerminalHost::FollowSize() {
  if (!sizeChanged.exchange(false)) return;
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) {
    size.ws_col = kTextColumns;
    size.ws_row = kTextRows;
  }
  cellWidth_ = size.ws_xpixel ? size.ws_xpixel / size.ws_col : 0;
  cellHeight_ = size.ws_ypixel ? size.ws_ypixel / size.ws_row : 0;
  screen_->Resize(size.ws_col, size.ws_row);
  tooSmallShown_ = false;
  pictureShown_ = false;
  shown_.reset();
}

// The frame in hand written whole: half of one would land on the shell's screen.
void TerminalHost::FinishFrame() {
  for (int waited = 0; waited < kFinishFrameMs && !writer_->Ready(); waited += 10) {
    pollfd wake{wakePipe_[0], POLLIN, 0};
    poll(&wake, 1, 10);
  }
}

// Ctrl+Z gives the terminal back before the program stops; once the program is
// in the terminal's foreground again, single-key mode comes back and the whole
// screen is drawn anew. Meanwhile nothing is drawn and no key read.
void TerminalHost::FollowStops() {
  if (stopAsked.exchange(false) && !suspended_) {
    FinishFrame();
    input_.Suspend();
    suspended_ = true;
    StopAsCtrlZDoes();
    continued = true;  // the stop may have been ignored
  }
  if (!continued.exchange(false)) return;
  FinishFrame();
  if (!input_.Resume()) return;
  // Stopped by SIGSTOP the modes stayed, but the shell may have drawn meanwhile.
  WriteAll(STDOUT_FILENO, suspended_ ? kEnter : kRedraw);
  suspended_ = false;
  // The size may have changed meanwhile: FollowSize, which comes next, reads it
  // again and has everything drawn anew.
  sizeChanged = true;
}

// While the terminal is too small the keys wait in it: nothing the program
// would do with them could be seen.
void TerminalHost::PumpEvents() {
  if (!started_) return;
  sound_.OpenOnceNeeded();
  FollowStops();
  if (suspended_) return;
  FollowSize();
  if (!screen_->Fits()) return;
  scanBytes_.clear();
  input_.Poll(NowNs(), scanBytes_);
  for (uint8_t byte : scanBytes_) machine_.KeyboardInterrupt(byte);
  if (!scanBytes_.empty()) inputDelivered_ = true;
}

// A frame goes out when the display shows something new and the frame before
// has been written; otherwise this one is dropped and the next is tried.
void TerminalHost::PresentIfDue() {
  if (!started_) return;
  FollowStops();
  if (suspended_) return;
  FollowSize();
  const auto frame = int64_t(FrameAt(machine_.vga, NowNs()));
  if (frame == lastFrame_ && shown_) return;
  if (!writer_->Ready()) return;
  lastFrame_ = frame;
  // A new title goes with the next frame: one writer, one stream of sequences.
  text_ = std::move(title_);
  title_.clear();
  if (!screen_->Fits()) {
    if (!tooSmallShown_) screen_->DrawTooSmall(text_);
    tooSmallShown_ = true;
    if (!text_.empty()) writer_->WriteText(std::move(text_));
    return;
  }
  const uint64_t key = DisplayKey(machine_.vga, uint64_t(frame));
  if (shown_ == key) {
    if (!text_.empty()) writer_->WriteText(std::move(text_));
    return;
  }
  shown_ = key;
  if (machine_.vga.mode == VideoMode::kText80x25) {
    pictureShown_ = false;
    screen_->DrawText(machine_.vga, uint64_t(frame), text_);
    if (!text_.empty()) writer_->WriteText(std::move(text_));
  } else {
    ComposeFrame(machine_.vga, uint64_t(frame), image_);
    // The mode switch blanks the screen, as the VGA's does.
    if (!pictureShown_) text_ += "\x1b[0m\x1b[2J";
    pictureShown_ = true;
    screen_->Invalidate();
    writer_->WritePicture(std::move(text_), image_, screen_->top(), screen_->left(), cellWidth_, cellHeight_);
  }
}

void TerminalHost::Sleep(int timeoutMs) {
  pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {wakePipe_[0], POLLIN, 0}};
  // Keys wait while the terminal is too small or the shell's: only the pipe wakes then.
  const bool keys = screen_->Fits() && !suspended_;
  poll(keys ? fds : fds + 1, keys ? 2 : 1, timeoutMs);
  char drain[64];
  while (read(wakePipe_[0], drain, sizeof drain) > 0) {
  }
}

void TerminalHost::WaitUntil(int64_t ns) {
  for (;;) {
    PumpEvents();
    PresentIfDue();
    const int64_t now = NowNs();
    if (now >= ns) return;
    const int64_t until = std::min(ns, FrameStartNs(machine_.vga, FrameAt(machine_.vga, now) + 1));
    Sleep(int((until - now + 999999) / 1000000));
  }
}

// As the window's: sleeps until a key comes, the picture may change or a frame
// written meanwhile lets the next one go; the pass after input sleeps to the
// next frame at the latest.
void TerminalHost::Idle() {
  if (!started_) return;
  PresentIfDue();
  int timeoutMs = MsUntilDisplayMayChange();
  if (input_.Waiting()) timeoutMs = timeoutMs < 0 ? kHeldKeyPollMs : std::min(timeoutMs, kHeldKeyPollMs);
  Sleep(timeoutMs);
  PumpEvents();
}

int TerminalHost::MsUntilDisplayMayChange() {
  const bool afterInput = inputDelivered_;
  inputDelivered_ = false;
  const int64_t now = NowNs();
  const uint64_t frame = FrameAt(machine_.vga, now);
  const bool pending = afterInput || !title_.empty() || (screen_->Fits() && shown_ != DisplayKey(machine_.vga, frame));
  const uint64_t next = pending ? frame + 1 : NextChangingFrame(machine_.vga, frame);
  return MsUntilFrame(machine_.vga, next, now);
}

void TerminalHost::WaitForKey() { Idle(); }

// The title comes from the pack: escaped, so that it cannot end the sequence.
void TerminalHost::SetTitle(const std::string& itemTitle) {
  if (!started_) return;
  title_ = "\x1b]2;" + Printable(Title(itemTitle)) + "\x1b\\";
}

}  // namespace platform
