// An archive for the tests, built from entries and handed to the machine's DOS
// files as the file the program opens: no file on disk, nothing to clean up.
#pragma once

#include <string>
#include <vector>

#include "archive/archive_writer.h"
#include "archive/resource_archive.h"
#include "platform/headless/headless_host.h"

namespace tests {

// Maps the archive of `entries` as `dosName` on `pc` and returns that name, for
// ResourceArchive::Open or for the program itself.
inline std::string MapArchive(platform::HeadlessPc& pc, const std::vector<archive::PackEntry>& entries,
                              const std::string& dosName = archive::kArchiveName) {
  pc.machine.dos.MapMemoryFile(dosName, archive::BuildArchive(entries));
  return dosName;
}

}  // namespace tests
