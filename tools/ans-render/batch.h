// ans-render's batch mode: many pieces (files, folders, ZIPs) drawn into one
// output folder by a worker process per core, with a progress line on a
// terminal and a summary at the end.
#pragma once

#include "tools/common/cli.h"

namespace tools::ansrender {

// Reads the rest of the command line and draws every piece; the exit code: 0
// when every piece was drawn, 1 when some failed, 2 for a wrong command line.
int RunBatch(int argc, char** argv, const tools::Cli& cli);

}  // namespace tools::ansrender
