/*
 * Sends the query, then gathers standard input until the replies are complete, time runs out or
 * the input ends; `input` gets the typed part, while the return value holds every byte read.
 */
#include "platform/terminal/terminal_query.h"

#include <poll.h>
#include <unistd.h>

#include <chrono>

#include "platform/output/write_all.h"
#include "platform/terminal/terminal_picture.h"

namespace platform {

std::string QueryTerminal(TerminalInput& input, int waitMs) {
  WriteAll(STDOUT_FILENO, kTerminalQuery);
  std::string bytes;
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  while (!TerminalAnswerComplete(bytes)) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    if (left.count() < 0) break;
    pollfd in{STDIN_FILENO, POLLIN, 0};
    // `left` is rounded down, so one more millisecond keeps poll from spinning at 0 near the end.
    if (poll(&in, 1, int(left.count()) + 1) <= 0) continue;
    char chunk[256];
    const ssize_t n = read(STDIN_FILENO, chunk, sizeof chunk);
    if (n <= 0) break;
    bytes.append(chunk, size_t(n));
  }
  input.TypedAhead(WithoutTerminalAnswers(bytes));
  return bytes;
}

}  // namespace platform
