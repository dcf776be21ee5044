/*
 * Builds in memory the bytes of an archive that ResourceArchive can open. BuildArchive passes over
 * the entries twice, first for the directory and then for the data. It does not call CheckEntries,
 * so a caller that needs the limits kept runs that check first.
 */
#include "archive/archive_writer.h"

#include "archive/resource_archive.h"

namespace archive {

namespace {
constexpr char kSignature[kHeaderSize] = {'K', 'O', 'R', 'V', '2', 0x1A};
}

std::string CheckEntries(const std::vector<PackEntry>& entries) {
  if (entries.size() > size_t(kMaxEntries))
    return std::to_string(entries.size()) + " entries: an archive holds at most " + std::to_string(kMaxEntries);
  for (const PackEntry& entry : entries) {
    if (entry.name.size() > size_t(kMaxNameLength))
      return "\"" + entry.name + "\": the name has " + std::to_string(entry.name.size()) +
             " bytes, at most 32 are allowed";
    if (entry.data.size() > size_t(kMaxEntrySize))
      return "\"" + entry.name + "\": " + std::to_string(entry.data.size()) + " bytes, an entry holds at most 65535";
  }
  return {};
}

void AppendInt32(std::vector<uint8_t>& out, int32_t value) {
  // Shifting the unsigned value keeps the bits of a negative one; 258 is written as 02 01 00 00.
  for (int shift = 0; shift < 32; shift += 8) out.push_back(uint8_t(uint32_t(value) >> shift));
}

std::vector<uint8_t> BuildArchive(const std::vector<PackEntry>& entries) {
  std::vector<uint8_t> out(kSignature, kSignature + kHeaderSize);
  AppendInt32(out, int32_t(entries.size()));
  int32_t offset = 0;
  for (const PackEntry& entry : entries) {
    AppendInt32(out, int32_t(entry.name.size()));
    out.insert(out.end(), entry.name.begin(), entry.name.end());
    AppendInt32(out, offset);
    AppendInt32(out, int32_t(entry.data.size()));
    // Offsets count from the start of the data area: sizes 2 and 3 give offsets 0 and 2.
    offset += int32_t(entry.data.size());
  }
  // Must keep the order of the first pass, or the offsets would point at other entries' data.
  for (const PackEntry& entry : entries) out.insert(out.end(), entry.data.begin(), entry.data.end());
  return out;
}

}  // namespace archive
