// The real program in a terminal (a pty read through libvterm, which also
// answers the program's queries): the music question, the list compared cell
// for cell with the headless machine's, a resize followed, a terminal too
// small, the way out with the credits left on the terminal's own screen, and the
// terminal's modes and settings given back after SIGTERM.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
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
  Terminal(int columns, int rows) : term_(rows, columns) {
    winsize size{};
    size.ws_col = uint16_t(columns);
    size.ws_row = uint16_t(rows);
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) {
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
  int master_ = -1;
  pid_t pid_ = -1;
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

}  // namespace
