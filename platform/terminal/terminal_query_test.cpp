#include "platform/terminal/terminal_query.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "platform/machine/pc_key.h"
#include "platform/terminal/terminal_picture.h"

namespace platform {
namespace {

// A terminal that never answers: the key typed while the host waits for the
// answers still reaches the program, after the wait.
TEST(QueryTerminal, KeysTypedDuringTheWaitAreKept) {
  int results[2];
  ASSERT_EQ(pipe(results), 0);
  int master = -1;
  const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    close(results[0]);
    TerminalInput input;
    if (!input.Start()) _exit(2);
    const std::string answers = QueryTerminal(input, 500);
    std::vector<uint8_t> scanBytes;
    input.Poll(0, scanBytes);
    input.Stop();
    if (write(results[1], scanBytes.data(), scanBytes.size()) != ssize_t(scanBytes.size())) _exit(3);
    _exit(answers == "n\x1b[A" ? 0 : 4);
  }
  close(results[1]);
  // The keys go once the questions are out, so that they come during the wait.
  std::string written;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (written.find(kTerminalQuery) == std::string::npos && std::chrono::steady_clock::now() < until) {
    pollfd out{master, POLLIN, 0};
    if (poll(&out, 1, 10) <= 0) continue;
    char bytes[256];
    const ssize_t n = read(master, bytes, sizeof bytes);
    if (n <= 0) break;
    written.append(bytes, size_t(n));
  }
  ASSERT_NE(written.find(kTerminalQuery), std::string::npos) << written;
  ASSERT_EQ(write(master, "n\x1b[A", 4), 4);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  std::vector<uint8_t> got(64);
  got.resize(size_t(std::max<ssize_t>(read(results[0], got.data(), got.size()), 0)));
  std::vector<uint8_t> expected;
  AppendScanBytes(PcKey::kN, false, expected);
  AppendScanBytes(PcKey::kUp, false, expected);
  EXPECT_EQ(got, expected);
  close(results[0]);
  close(master);
}

}  // namespace
}  // namespace platform
