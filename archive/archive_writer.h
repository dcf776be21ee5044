// Writing archives that ResourceArchive reads: the pack tool and the tests use it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace archive {

struct PackEntry {
  std::string name;
  std::vector<uint8_t> data;
};

// An empty string when the entries make a valid archive, else what is wrong with
// the first one that does not fit (name over 32 bytes, data over 65535 bytes,
// more than 1598 entries).
std::string CheckEntries(const std::vector<PackEntry>& entries);

// The archive's bytes: header, count, directory in the given order, data in the
// same order. Names are written as given.
std::vector<uint8_t> BuildArchive(const std::vector<PackEntry>& entries);

// Appends a little-endian 32-bit value.
void AppendInt32(std::vector<uint8_t>& out, int32_t value);

}  // namespace archive
