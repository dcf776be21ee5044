// The pieces of a batch, one at a time: files named on the command line, the
// files of folders (and of the ZIPs in them) and of ZIPs, each with the output
// names it gets under the output folder. Nothing is listed ahead, so memory
// does not grow with the number of files.
#pragma once

#include <zip.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "textscreen/art_image.h"
#include "tools/ans-render/piece.h"

namespace tools::ansrender {

struct BatchJob {
  std::string source;  // the file, or "ZIP: entry", for messages
  std::string output, thumbnail;
  PieceKind kind = PieceKind::Art;
  textscreen::ArtFormat format = textscreen::ArtFormat::Ansi;
  std::vector<uint8_t> bytes;
};

// The names the outputs of a batch's inputs get under the output folder: a
// file's name with ".png", a folder's or a ZIP's name for the folder of its
// pieces. False with `problem` when two inputs would get the same name, or an
// input has no name of its own (such as "/").
bool TopNames(const std::vector<std::string>& inputs, std::vector<std::string>& names, std::string& problem);

class BatchSources {
 public:
  // `inputs` and their TopNames; `outputDir` exists. Thumbnails are named
  // beside the outputs when `thumbnails`.
  BatchSources(std::vector<std::string> inputs, std::vector<std::string> names, std::string outputDir, bool thumbnails);
  ~BatchSources();

  enum class Step {
    Piece,    // `job` is to be drawn
    Failed,   // a piece that cannot be drawn: `message` says which and why
    Skipped,  // a file that is no piece (or a link); `message` is a warning when not empty
    Done,
  };
  Step Next(BatchJob& job, std::string& message);

 private:
  struct Folder {
    std::string path, output;  // on disk, and under the output folder
    std::vector<std::string> names;
    size_t next = 0;
    std::set<std::string> claimed;  // output names taken in this folder
  };
  struct Zip {
    std::string path, output;
    zip_t* archive = nullptr;
    int64_t next = 0, count = 0;
    std::map<std::string, bool> claimed;  // output paths, and whether a folder
  };

  Step FromFile(const std::string& path, const std::string& name, const std::string& output, Folder* folder,
                BatchJob& job, std::string& message);
  // The next name of the innermost open folder; none when it is done or the
  // name is passed over without a word.
  std::optional<Step> FromFolder(BatchJob& job, std::string& message);
  // None for an entry that is no file (a folder, a Mac's clutter).
  std::optional<Step> FromZipEntry(BatchJob& job, std::string& message);
  // Opens a folder or a ZIP for the next steps; none when it is open.
  std::optional<Step> Enter(const std::string& path, const std::string& output, std::string& message);
  bool MakeFolders(const std::string& output, std::string& message);
  void CloseZip();

  std::vector<std::string> inputs_, names_;
  std::string outputDir_;
  bool thumbnails_;
  size_t nextInput_ = 0;
  std::vector<std::unique_ptr<Folder>> folders_;
  std::unique_ptr<Zip> zip_;
  std::string madeFolder_;  // the last output folder made, to spare the checks
  uint64_t outputDevice_ = 0, outputInode_ = 0;
};

}  // namespace tools::ansrender
