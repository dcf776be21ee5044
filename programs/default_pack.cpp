/*
 * Builds the ordered list of absolute paths where an installed pack may lie, then picks the
 * default from it. The environment's values come in as parameters, so only the picking step looks
 * at the disk.
 */
#include "programs/default_pack.h"

#include <algorithm>
#include <filesystem>
#include <string_view>

#include "archive/resource_archive.h"

namespace programs {

namespace {

void AddPlace(std::vector<std::string>& places, const std::string& folder) {
  if (folder.empty() || folder[0] != '/') return;
  // A folder with or without its closing slash gives the same string, so the search below drops
  // the repeat and the earlier place keeps its rank.
  const std::string place = folder + (folder.back() == '/' ? "" : "/") + "korvale2/" + archive::kArchiveName;
  if (std::find(places.begin(), places.end(), place) == places.end()) places.push_back(place);
}

}  // namespace

std::vector<std::string> InstalledPackPlaces(const char* xdgDataHome, const char* xdgDataDirs, const char* home,
                                             const std::string& installedDataDir) {
  std::vector<std::string> places;
  if (xdgDataHome && *xdgDataHome)
    AddPlace(places, xdgDataHome);
  else if (home && *home)
    AddPlace(places, std::string(home) + "/.local/share");
  std::string_view dirs = xdgDataDirs && *xdgDataDirs ? xdgDataDirs : "/usr/local/share:/usr/share";
  while (!dirs.empty()) {
    const size_t colon = dirs.find(':');
    // Without a colon the length is npos and substr takes the whole rest. An empty entry, as in
    // "/a::/b", reaches AddPlace and is dropped there.
    AddPlace(places, std::string(dirs.substr(0, colon)));
    dirs = colon == std::string_view::npos ? std::string_view() : dirs.substr(colon + 1);
  }
  AddPlace(places, installedDataDir);
  return places;
}

std::string FindDefaultPack(const std::vector<std::string>& places) {
  // The error_code overloads report a failure through their result instead of throwing.
  std::error_code error;
  // Anything by that name here is meant, even a folder: the program then says what is wrong with it.
  if (std::filesystem::symlink_status(archive::kArchiveName, error).type() != std::filesystem::file_type::not_found)
    return {};
  for (const std::string& place : places)
    if (std::filesystem::is_regular_file(place, error)) return place;
  return {};
}

}  // namespace programs
