// The real program in a terminal (a pty read through libvterm, which also
// answers the program's queries): the music question, the list compared cell
// for cell with the headless machine's, a resize followed, a terminal too
// small, the way out with the credits left on the terminal's own screen, and the
// terminal's modes and settings given back after SIGTERM and on Ctrl+Z.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "app/program.h"
#include "app/viewer_state.h"
#include "platform/headless/headless_host.h"
#include "platform/machine/key_codes.h"
#include "tests/support/terminal_emulator.h"
#include "tests/support/test_folder.h"

namespace {

using platform::kTextColumns;
using platform::kTextRows;

// How long a screen is waited for, in ms: only a program that never gets there
// takes this long; a loaded machine or a sanitizer build may take many seconds.
constexpr int kPatience = 60000;

class Terminal {
 public:
  // With `asJob` the program runs as a shell runs a job: in a process group of
  // its own in the terminal's foreground, under a parent in the terminal's
  // session that waits for it. Only such a group stops on Ctrl+Z.
  Terminal(int columns, int rows, bool asJob = false) : term_(rows, columns) {
    winsize size{};
    size.ws_col = uint16_t(columns);
    size.ws_row = uint16_t(rows);
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      if (asJob) RunAsJob();
      setenv("TERM", "xterm-256color", 1);
      setenv("COLORTERM", "truecolor", 1);
      unsetenv("DISPLAY");
      unsetenv("WAYLAND_DISPLAY");
      execl(KORVALE2, KORVALE2, "--terminal", "--no-sound", static_cast<char*>(nullptr));
      _exit(127);
    }
    tcgetattr(master_, &before_);
  }
  ~Terminal() {
    if (job_ > 0) kill(job_, SIGKILL);
    if (pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
  }

  // Reads what the program writes for `ms`, answering as a terminal does.
  bool Read(int ms) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    bool got = false;
    while (std::chrono::steady_clock::now() < until) {
      pollfd in{master_, POLLIN, 0};
      if (poll(&in, 1, 10) <= 0) continue;
      char bytes[65536];
      const ssize_t n = read(master_, bytes, sizeof bytes);
      if (n <= 0) return got;  // the program has ended
      term_.Feed({bytes, size_t(n)});
      const std::string replies = term_.TakeReplies();
      if (!replies.empty()) {
        [[maybe_unused]] const ssize_t w = write(master_, replies.data(), replies.size());
      }
      got = true;
    }
    return got;
  }
  // Reads until `done` holds (false after `ms`), then until the program is quiet.
  bool ReadUntil(const std::function<bool()>& done, int ms) {
    for (int waited = 0; !done(); waited += 50) {
      if (waited > ms) return false;
      Read(50);
    }
    while (Read(600)) {
    }
    return true;
  }
  std::string Row(int row) const {
    std::string text;
    for (int column = 0; column < columns_; ++column) {
      const char32_t c = term_.Cell(row, column).character;
      text += c >= 32 && c < 127 ? char(c) : ' ';
    }
    return text;
  }
  bool Shows(const std::string& text) const {
    for (int row = 0; row < rows_; ++row)
      if (Row(row).find(text) != std::string::npos) return true;
    return false;
  }
  void Signal(int signal) { kill(pid_, signal); }
  // The job's group is the terminal's foreground group.
  void SignalJob(int signal) {
    job_ = tcgetpgrp(master_);
    ASSERT_GT(job_, 0);
    ASSERT_NE(job_, pid_);
    kill(-job_, signal);
  }
  bool JobStopped() const {
    std::ifstream stat("/proc/" + std::to_string(job_) + "/stat");
    const std::string line((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t end = line.rfind(')');
    return end != std::string::npos && line.compare(end + 1, 3, " T ") == 0;
  }
  void Type(const std::string& keys) { ASSERT_EQ(write(master_, keys.data(), keys.size()), ssize_t(keys.size())); }
  void Resize(int columns, int rows) {
    columns_ = columns;
    rows_ = rows;
    term_.Resize(rows, columns);
    winsize size{};
    size.ws_col = uint16_t(columns);
    size.ws_row = uint16_t(rows);
    ioctl(master_, TIOCSWINSZ, &size);
  }
  // The exit status, after reading what is left.
  // Reads on meanwhile: a terminal that is not read stops the program's writes.
  int Wait() {
    int status = 0;
    while (waitpid(pid_, &status, WNOHANG) == 0) Read(50);
    while (Read(100)) {
    }
    pid_ = -1;
    return status;
  }
  bool SettingsAsBefore() const {
    termios now{};
    tcgetattr(master_, &now);
    return now.c_lflag == before_.c_lflag && now.c_iflag == before_.c_iflag && now.c_oflag == before_.c_oflag;
  }

  tests::TerminalEmulator term_;
  int columns_ = kTextColumns, rows_ = kTextRows;

 private:
  // In the child: forks the job, which goes on to start the program, and waits
  // for it as a shell does, ending as it ended.
  static void RunAsJob() {
    const pid_t job = fork();
    if (job > 0) {
      setpgid(job, job);
      int status = 0;
      while (waitpid(job, &status, 0) < 0 && errno == EINTR) {
      }
      if (WIFSIGNALED(status)) {
        signal(WTERMSIG(status), SIG_DFL);
        raise(WTERMSIG(status));
      }
      _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 127);
    }
    signal(SIGTTOU, SIG_IGN);
    setpgid(0, 0);
    tcsetpgrp(STDIN_FILENO, getpgrp());
    signal(SIGTTOU, SIG_DFL);
  }

  int master_ = -1;
  pid_t pid_ = -1, job_ = -1;
  termios before_{};
};

// The list as the headless machine shows it after the same answer.
platform::Vga HeadlessList() {
  platform::HeadlessPc pc;
  app::ViewerState state;
  pc.host.ScheduleKey(200, 0x31);  // N
  platform::Vga list;
  pc.host.ScheduleAction(9000, [&] { list = pc.machine.vga; });
  pc.host.ScheduleKey(9100, platform::kKeyEsc);
  app::RunProgram(state);
  return list;
}

class TerminalHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::copy_file(KORVALE_DEMO_PACK, "korvale2.dat", std::filesystem::copy_options::overwrite_existing);
  }
  tests::TestFolder folder_{"terminal_host"};
};

TEST_F(TerminalHostTest, ASessionInAPty) {
  const platform::Vga list = HeadlessList();
  Terminal t(kTextColumns, kTextRows);
  ASSERT_TRUE(t.ReadUntil([&] { return t.Shows("Czy chcesz slyszec Adlib-muze?"); }, kPatience)) << t.Row(2);
  EXPECT_TRUE(t.term_.AlternateScreen());
  EXPECT_TRUE(t.term_.CursorVisible());
  t.Type("n");
  // The list's name comes while the panel still fades in: the screen is waited
  // for until it is the headless one, however slowly the fade goes.
  EXPECT_TRUE(t.ReadUntil(
      [&] { return t.Shows("Read me first") && tests::CompareWithTextScreen(t.term_, 0, 0, list, 0).empty(); },
      kPatience));
  EXPECT_FALSE(t.term_.CursorVisible());
  EXPECT_EQ(tests::CompareWithTextScreen(t.term_, 0, 0, list, 0), "");
  const size_t column = t.Row(1).find("Read me first");
  ASSERT_NE(column, std::string::npos);
  const platform::Rgb highlight = t.term_.Cell(1, int(column)).background;

  t.Resize(100, 31);
  ASSERT_TRUE(t.ReadUntil(
      [&] {
        return t.Row(4).find("Read me first") == column + 10 &&
               tests::CompareWithTextScreen(t.term_, 3, 10, list, 0).empty();
      },
      kPatience))
      << t.Row(4);
  EXPECT_EQ(tests::CompareWithTextScreen(t.term_, 3, 10, list, 0), "");
  t.Resize(60, 20);
  ASSERT_TRUE(t.ReadUntil(
      [&] {
        return t.Row(0).starts_with("Korvale2 needs at least 80 x 25") &&
               t.Row(1).starts_with("This terminal is 60 x 20");
      },
      kPatience))
      << t.Row(0);
  t.Type("\x1b[B");  // keys wait while nothing can be seen
  t.Resize(kTextColumns, kTextRows);
  EXPECT_TRUE(t.ReadUntil([&] { return t.term_.Cell(2, int(column)).background == highlight; }, kPatience))
      << "the Down key did not move the highlight";
  EXPECT_NE(t.term_.Cell(1, int(column)).background, highlight);

  t.Type("\x1b");
  const int status = t.Wait();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_FALSE(t.term_.AlternateScreen());
  EXPECT_TRUE(t.term_.CursorVisible());
  EXPECT_TRUE(t.Shows("Arts: Kervo, Pulmak, Vestro & Ornik")) << "the credits stay on the terminal's screen";
  EXPECT_TRUE(t.SettingsAsBefore());
}

TEST_F(TerminalHostTest, SigtermGivesTheTerminalBack) {
  Terminal t(kTextColumns, kTextRows);
  ASSERT_TRUE(t.ReadUntil([&] { return t.Shows("Czy chcesz slyszec Adlib-muze?"); }, kPatience));
  EXPECT_TRUE(t.term_.AlternateScreen());
  EXPECT_FALSE(t.SettingsAsBefore()) << "the program reads single keys";
  t.Signal(SIGTERM);
  const int status = t.Wait();
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  EXPECT_FALSE(t.term_.AlternateScreen());
  EXPECT_TRUE(t.term_.CursorVisible());
  EXPECT_TRUE(t.SettingsAsBefore());
}

// Ctrl+Z gives the shell the terminal as it was; fg brings the program back
// in single-key mode with its whole screen drawn again, and its keys work.
TEST_F(TerminalHostTest, CtrlZGivesTheTerminalBackAndFgDrawsItAgain) {
  const std::string question = "Czy chcesz slyszec Adlib-muze?";
  Terminal t(kTextColumns, kTextRows, true);
  ASSERT_TRUE(t.ReadUntil([&] { return t.Shows(question); }, kPatience));
  ASSERT_FALSE(t.SettingsAsBefore());
  t.SignalJob(SIGTSTP);
  ASSERT_TRUE(t.ReadUntil([&] { return t.JobStopped(); }, kPatience)) << "the program did not stop";
  EXPECT_TRUE(t.SettingsAsBefore());
  EXPECT_FALSE(t.term_.AlternateScreen());
  EXPECT_TRUE(t.term_.CursorVisible());
  EXPECT_FALSE(t.Shows(question)) << "the shell's screen is shown";

  t.SignalJob(SIGCONT);
  EXPECT_TRUE(t.ReadUntil([&] { return t.term_.AlternateScreen() && t.Shows(question); }, kPatience))
      << "the screen was not drawn again";
  EXPECT_FALSE(t.JobStopped());
  EXPECT_FALSE(t.SettingsAsBefore()) << "single-key mode again";

  // Stopped by SIGSTOP, while the shell draws on the screen: drawn again too.
  t.SignalJob(SIGSTOP);
  ASSERT_TRUE(t.ReadUntil([&] { return t.JobStopped(); }, kPatience));
  t.term_.Feed("\x1b[2Jjob 1 stopped");
  t.SignalJob(SIGCONT);
  EXPECT_TRUE(t.ReadUntil([&] { return t.Shows(question) && !t.Shows("job 1 stopped"); }, kPatience));
  t.Type("\x1b");
  const int status = t.Wait();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_FALSE(t.term_.AlternateScreen());
  EXPECT_TRUE(t.Shows("ESC pressed...")) << "the answer reached the program";
  EXPECT_TRUE(t.SettingsAsBefore());
}

}  // namespace
