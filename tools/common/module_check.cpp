/*
 * Walks a module's bytes from header to last track and names the first thing that does not fit.
 * The song header is checked first, then the pattern table, whose length gives the place of
 * TrackCount, then each track in turn, since a track's start is known only once the one before has
 * been walked. Size checks go ahead of the reads that depend on them, so their order matters.
 * CheckModule puts the path in front of the result.
 */
#include "tools/common/module_check.h"

#include "music/module_format.h"

namespace tools {

namespace {

// Low byte first: the bytes 34h 12h give 1234h. There is no bounds check, so the caller must know
// that at + 2 is within the size.
uint16_t Word(const std::vector<uint8_t>& m, size_t at) { return uint16_t(m[at] | m[at + 1] << 8); }

std::string ModuleProblem(const std::vector<uint8_t>& module) {
  using namespace music;
  const size_t size = module.size();
  if (size > kMaxModuleSize) return std::to_string(size) + " bytes, a module holds at most 65535";
  constexpr size_t kSmallest = kPatternTableOffset + kPatternTableEntrySize + 2 + 3;  // one track of one skip item
  if (size <= kLastPatternOffset)
    return std::to_string(size) + " bytes, shorter than the song header (a module has at least " +
           std::to_string(kSmallest) + ")";
  const int songLength = module[kSongLengthOffset];
  if (songLength > kOrderListSize)
    return "SongLength " + std::to_string(songLength) + " is past the 128 positions of the order list";
  // The byte holds the number of the last pattern, so the count is one more: 0 means one pattern,
  // and 255 wraps round to none.
  const int patterns = (module[kLastPatternOffset] + 1) % 256;
  const size_t countAt = kPatternTableOffset + size_t(kPatternTableEntrySize) * patterns;
  if (size < countAt + 2)
    return std::to_string(size) + " bytes, shorter than the pattern table of " + std::to_string(patterns) +
           " pattern(s) and TrackCount (" + std::to_string(countAt + 2) + " bytes)";
  const int trackCount = Word(module, countAt);
  if (trackCount == 0) return "TrackCount is 0 (at least 1)";
  size_t at = countAt + 2;
  for (int t = 1; t <= trackCount; ++t) {
    const std::string which = "track " + std::to_string(t) + " of " + std::to_string(trackCount);
    if (at + 2 > size) return which + " begins past the end of the file";
    const int number = Word(module, at);
    if (number >= kTrackNumberLimit) return which + " has the number " + std::to_string(number) + " (0 to 575)";
    at += 2;
    for (int rows = 0; rows < kRowsPerPattern;) {
      if (at >= size) return which + " (number " + std::to_string(number) + ") ends past the end of the file";
      const uint8_t b0 = module[at];
      // A skip item is one byte that passes over several rows, any other item is three bytes for
      // one row. A skip of zero rows still moves `at` forward, so the loop ends at the end of the
      // file at the latest.
      if (b0 & kSkipItem) {
        rows += b0 & kSkipRowsMask;
        at += 1;
      } else {
        rows += 1;
        at += 3;
      }
    }
    // The test inside the loop covers only the first byte of an item; this one catches a last
    // three-byte item that is cut short.
    if (at > size) return which + " (number " + std::to_string(number) + ") ends past the end of the file";
  }
  return "";
}

}  // namespace

std::string CheckModule(const std::string& path, const std::vector<uint8_t>& module) {
  const std::string problem = ModuleProblem(module);
  return problem.empty() ? problem : path + ": not a music module: " + problem;
}

}  // namespace tools
