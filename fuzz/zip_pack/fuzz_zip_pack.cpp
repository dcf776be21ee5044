// Fuzz entry for the ZIP-to-archive path: any file read as a ZIP, built into an
// archive, and that archive's every entry read back with the program's reader.
#include <cstdint>
#include <cstdio>

#include "archive/resource_archive.h"
#include "fuzz/fuzz_file.h"
#include "pack/pack_from_path.h"
#include "platform/headless/headless_host.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = WriteFuzzFile("fuzz_zip_pack", data, size);
  pack::BuiltPack built;
  std::string error;
  const bool read = pack::BuildPackFrom(path, built, error);
  std::remove(path.c_str());
  if (!read) return 0;
  platform::HeadlessPc pc;
  pc.machine.dos.MapMemoryFile(archive::kArchiveName, std::move(built.archive));
  archive::ResourceArchive archive;
  archive.Open(archive::kArchiveName);
  std::vector<uint8_t> buffer;
  int32_t entrySize = 0;
  for (const archive::ArchiveEntry& entry : std::vector<archive::ArchiveEntry>(archive.directory))
    archive.LoadEntry(entry.name, buffer, entrySize);
  archive.Close();
  return 0;
}
