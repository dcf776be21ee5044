// The command line's pack: mapped as it is, or built in memory first.
#include "programs/map_pack.h"

#include "archive/resource_archive.h"
#include "pack/pack_from_path.h"

namespace programs {

bool MapPack(const std::string& path, platform::DosFiles& dos, app::ViewerState& state, const std::string& program,
             std::string& error) {
  if (!pack::IsFolderOrZip(path)) {
    dos.MapFile(archive::kArchiveName, path);
    return true;
  }
  pack::BuiltPack built;
  if (!pack::BuildPackFrom(path, built, error)) return false;
  pack::PrintPackWarnings(built, path, program);
  MapBuiltPack(std::move(built), dos, state);
  return true;
}

}  // namespace programs
