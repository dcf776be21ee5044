// The host's questions to the terminal at the start: the answers, and the keys
// typed while it waits for them.
#pragma once

#include <string>

#include "platform/terminal/terminal_input.h"

namespace platform {

// Writes kTerminalQuery to standard output and reads standard input until the
// answers are complete or `waitMs` have passed; returns the answers. What else
// was read, keys typed meanwhile, goes to `input` for its next Poll.
std::string QueryTerminal(TerminalInput& input, int waitMs);

}  // namespace platform
