// Fuzz entry point: the resource archive's reader on arbitrary bytes.
#include <cstdint>

#include "archive/resource_archive.h"
#include "platform/headless/headless_host.h"
#include "platform/machine/fatal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::HeadlessPc pc;
  pc.machine.dos.MapMemoryFile(archive::kArchiveName, std::vector<uint8_t>(data, data + size));
  archive::ResourceArchive archive;
  try {
    archive.Open(archive::kArchiveName);
    std::vector<uint8_t> buffer;
    int32_t entrySize = 0;
    for (const archive::ArchiveEntry& entry : std::vector<archive::ArchiveEntry>(archive.directory))
      archive.LoadEntry(entry.name, buffer, entrySize);
    archive.LoadEntry("MAIN.AL", buffer, entrySize);
  } catch (const platform::RuntimeError&) {
    // A damaged archive ends the program with its runtime error; that is the expected way out.
  }
  archive.Close();
  return 0;
}
