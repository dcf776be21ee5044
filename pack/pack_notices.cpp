/*
 * Turns the warnings and left-out names of a built pack into lines for the user. Each kind is cut
 * at 20 and followed by a count of the rest: 23 warnings give 20 lines and "3 more warnings".
 */
#include "pack/cp437_names.h"
#include "pack/pack_builder.h"

namespace pack {

namespace {

constexpr size_t kShown = 20;  // warnings and left-out names told at most

}  // namespace

std::vector<std::string> PackNotices(const BuiltPack& pack, const std::string& path) {
  std::vector<std::string> notices;
  for (size_t i = 0; i < pack.warnings.size() && i < kShown; ++i) notices.push_back(pack.warnings[i]);
  if (pack.warnings.size() > kShown)
    notices.push_back(path + ": " + std::to_string(pack.warnings.size() - kShown) + " more warnings");
  if (pack.leftOut.empty()) return notices;
  std::string names;
  // All names share one line, converted from CP437.
  for (size_t i = 0; i < pack.leftOut.size() && i < kShown; ++i)
    names += (i ? ", " : "") + Cp437ToUtf8(pack.leftOut[i]);
  if (pack.leftOut.size() > kShown) names += " and " + std::to_string(pack.leftOut.size() - kShown) + " more";
  notices.push_back(path + ": left out (not art, text or music): " + names);
  return notices;
}

}  // namespace pack
