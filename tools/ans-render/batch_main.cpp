// ans-render-batch: ans-render's batch mode (ans-render -o DIR starts it), in a
// program of its own: only batches read ZIPs, and one piece starts faster
// without the ZIP library and its own libraries loaded.
#include "tools/ans-render/batch.h"

namespace {

constexpr const char* kUsage =
    "usage: ans-render INPUT... -o DIR [-j N] [--thumbnail WIDTH] [--font FILE.AFN]\n"
    "Every piece of the INPUTs (files, folders, ZIPs, and the ZIPs in the folders)\n"
    "drawn as a folder or ZIP item into DIR; ans-render --help tells more.\n";
constexpr tools::Cli kCli{"ans-render", kUsage};

}  // namespace

int main(int argc, char** argv) { return tools::ansrender::RunBatch(argc, argv, kCli); }
