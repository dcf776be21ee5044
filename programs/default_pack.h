// Where the program finds its pack when none is named: korvale2.dat in the
// current folder, else the installed one under the XDG data folders.
#pragma once

#include <string>
#include <vector>

namespace programs {

// The installed pack's possible places, in the order they are tried:
// $XDG_DATA_HOME (default ~/.local/share), each folder of $XDG_DATA_DIRS (default
// /usr/local/share:/usr/share), then `installedDataDir`, each + /korvale2/korvale2.dat.
// Null or empty variables take their defaults; relative folders are skipped.
std::vector<std::string> InstalledPackPlaces(const char* xdgDataHome, const char* xdgDataDirs, const char* home,
                                             const std::string& installedDataDir);

// The pack to show without a PACK argument: empty when korvale2.dat of the
// current folder is meant (there is one, or there is none anywhere), else the
// first installed one of `places` that exists.
std::string FindDefaultPack(const std::vector<std::string>& places);

}  // namespace programs
