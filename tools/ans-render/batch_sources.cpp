/*
 * Walks the inputs of a batch and hands out one piece at a time, with its bytes, kind and output
 * paths. Next draws from the open ZIP first, then from the innermost open folder, then from the
 * next input, so that a ZIP or folder is finished before what surrounds it goes on. Folders and
 * ZIPs record the output names they have given out, and a second piece that wants one of them is
 * refused instead of overwriting the first. TopNames does the same for the inputs themselves and
 * must run before, since its names are what the walk writes under.
 */
#include "tools/ans-render/batch_sources.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "pack/pack_builder.h"
#include "pack/pack_readers.h"
#include "pack/zip_entries.h"
#include "pack/zip_tree.h"
#include "textscreen/art_file.h"
#include "tools/common/files.h"

namespace tools::ansrender {

namespace {

// Goes by the last four characters in any case, so "PACK.ZIP" counts; the contents are not looked
// at until zip_open.
bool IsZipName(const std::string& name) {
  if (name.size() < 4) return false;
  std::string extension = name.substr(name.size() - 4);
  std::transform(extension.begin(), extension.end(), extension.begin(), [](char c) { return char(std::tolower(c)); });
  return extension == ".zip";
}

// Reads errno, so it must be called before another library call can change it.
std::string Reason() { return std::strerror(errno); }

// What a file is drawn as, as the viewer opens it: art of the scene's formats
// (by its header, name or SAUCE record) or a text; none for other files.
bool KindOf(const std::string& name, const std::vector<uint8_t>& bytes, BatchJob& job) {
  // Art is tried before text, so a file that could pass as both is drawn as art. Callers with an
  // oversized file pass no bytes, which leaves only the name to judge by.
  if (const auto format = textscreen::ArtFormatOf(name, bytes.data(), int32_t(bytes.size()))) {
    job.kind = PieceKind::Art;
    job.format = *format;
    return true;
  }
  if (pack::ClassifyFile(name, bytes) != pack::FileKind::Text) return false;
  job.kind = PieceKind::Text;
  return true;
}

std::string TooLarge(const std::string& where, uint64_t size) {
  return where + ": " + std::to_string(size) +
         " bytes, more than an archive entry holds (65535); the viewer could never show it";
}

// The entry's bytes into `job.bytes`, or the step for an entry that cannot be
// had: one too large is passed over when it is no piece anyway.
std::optional<BatchSources::Step> ReadEntry(zip_t* archive, zip_uint64_t index, const std::string& where,
                                            const std::string& leaf, BatchJob& job, std::string& message) {
  // A size is needed up front, since the limits below and the buffer both rest on it.
  zip_stat_t stat;
  if (zip_stat_index(archive, index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE)) {
    message = where + ": no size, passed over";
    return BatchSources::Step::Failed;
  }
  // The declared size is tested before anything is allocated or unpacked, whatever kind of file
  // the entry is.
  if (stat.size > pack::kMaxDeclaredBytes) {
    message = where + ": says it holds " + std::to_string(stat.size) +
              " bytes, more than any art file (a ZIP bomb?): refused";
    return BatchSources::Step::Failed;
  }
  // An oversized file that is no piece by its name is skipped with an empty message, which the
  // batch counts without a warning.
  if (stat.size > pack::kMaxEntryBytes) {
    if (!KindOf(leaf, {}, job)) return BatchSources::Step::Skipped;
    message = TooLarge(where, stat.size);
    return BatchSources::Step::Failed;
  }
  zip_file_t* entry = zip_fopen_index(archive, index, 0);
  if (!entry) {
    message = where + ": cannot be unpacked (" + zip_strerror(archive) + ")";
    return BatchSources::Step::Failed;
  }
  // One byte more than it says is enough to catch data that runs past its size.
  job.bytes.resize(size_t(stat.size) + 1);
  // An entry that says 100 gets a buffer of 101 bytes: reading 101 means longer than declared, 60
  // means shorter, and only exactly 100 is accepted.
  zip_uint64_t got = 0;
  zip_int64_t n = 0;
  while (got < job.bytes.size() && (n = zip_fread(entry, job.bytes.data() + got, job.bytes.size() - got)) > 0)
    got += zip_uint64_t(n);
  // The text belongs to the open entry, so it is copied before zip_fclose.
  const std::string damage = n < 0 ? zip_file_strerror(entry) : "";
  zip_fclose(entry);
  if (n < 0) {
    message = where + ": damaged (" + damage + ")";
    return BatchSources::Step::Failed;
  }
  if (got != stat.size) {
    message =
        where + ": its data is " + (got > stat.size ? "longer" : "shorter") + " than it says (a ZIP bomb?): refused";
    return BatchSources::Step::Failed;
  }
  job.bytes.resize(size_t(got));
  return std::nullopt;
}

}  // namespace

bool TopNames(const std::vector<std::string>& inputs, std::vector<std::string>& names, std::string& problem) {
  names.clear();
  std::map<std::string, std::string> taken;  // output name -> input
  for (const std::string& input : inputs) {
    std::error_code ignored;
    // Made absolute so that "." has a name too: in /work/art it becomes /work/art/, which names
    // "art". The root folder has none and is refused below.
    const std::filesystem::path path = std::filesystem::absolute(input, ignored).lexically_normal();
    std::string name = path.filename().string();
    if (name.empty()) name = path.parent_path().filename().string();  // "art/" names "art"
    if (name.empty() || name == "." || name == "..") {
      problem = input + ": has no name of its own to write its pictures under; name its folder instead";
      return false;
    }
    struct stat st;
    // A plain file claims its picture and its thumbnail, even when no thumbnails are asked for; a
    // folder or ZIP claims the folder of its name. So a file a.ans clashes with a folder
    // a.ans.png. An input that cannot be opened claims its bare name here, and Next reports it
    // later.
    const bool isFile = ::stat(input.c_str(), &st) == 0 && S_ISREG(st.st_mode) && !IsZipName(name);
    for (const std::string& output :
         isFile ? std::vector<std::string>{name + ".png", name + ".thumb.png"} : std::vector<std::string>{name}) {
      // emplace leaves an earlier entry as it is and returns it, which gives the other input for
      // the message. The same input named twice is refused as well.
      const auto [at, fresh] = taken.emplace(output, input);
      if (!fresh) {
        problem = input + " and " + at->second + " would both write " + output + "; give them one at a time";
        return false;
      }
    }
    names.push_back(name);
  }
  return true;
}

BatchSources::BatchSources(std::vector<std::string> inputs, std::vector<std::string> names, std::string outputDir,
                           bool thumbnails)
    : inputs_(std::move(inputs)), names_(std::move(names)), outputDir_(std::move(outputDir)), thumbnails_(thumbnails) {
  // Device and inode identify the output folder however its path is spelled. It must exist by now;
  // Prepare has made it.
  struct stat st;
  if (::stat(outputDir_.c_str(), &st) == 0) {
    outputDevice_ = uint64_t(st.st_dev);
    outputInode_ = uint64_t(st.st_ino);
  }
}

BatchSources::~BatchSources() { CloseZip(); }

// zip_discard closes the archive without writing anything back. Also fine to call with no ZIP
// open.
void BatchSources::CloseZip() {
  if (zip_ && zip_->archive) zip_discard(zip_->archive);
  zip_.reset();
}

// The helpers return a step to hand to the caller, or nothing when the walk only moved on (a
// folder entered, clutter passed), and then the loop looks again.
BatchSources::Step BatchSources::Next(BatchJob& job, std::string& message) {
  message.clear();
  for (;;) {
    if (zip_) {
      if (zip_->next == zip_->count) {
        CloseZip();
        continue;
      }
      if (const std::optional<Step> step = FromZipEntry(job, message)) return *step;
      continue;
    }
    if (!folders_.empty()) {
      if (const std::optional<Step> step = FromFolder(job, message)) return *step;
      continue;
    }
    if (nextInput_ == inputs_.size()) return Step::Done;
    const std::string& path = inputs_[nextInput_];
    const std::string& name = names_[nextInput_];
    // Advanced before the work, so an input that fails is not tried again on the next call.
    ++nextInput_;
    struct stat st;
    // stat follows links, so a link named on the command line is drawn, while FromFolder passes
    // over the links it finds.
    if (::stat(path.c_str(), &st) != 0) {
      message = path + ": cannot open: " + Reason();
      return Step::Failed;
    }
    // No folder is passed because TopNames has already settled the names at the top.
    if (S_ISREG(st.st_mode) && !IsZipName(name)) return FromFile(path, name, name, nullptr, job, message);
    if (!S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode)) {
      message = path + ": not a regular file, a folder or a ZIP";
      return Step::Failed;
    }
    if (const std::optional<Step> step = Enter(path, name, message)) return *step;
  }
}

std::optional<BatchSources::Step> BatchSources::FromFolder(BatchJob& job, std::string& message) {
  Folder& folder = *folders_.back();
  // pop_back destroys what `folder` refers to, so nothing may use it afterwards.
  if (folder.next == folder.names.size()) {
    folders_.pop_back();
    return std::nullopt;
  }
  // Advancing first lets every return below leave the folder at its next name.
  const std::string name = folder.names[folder.next++];
  const std::string path = folder.path + "/" + name, output = folder.output + "/" + name;
  if (pack::IsMacClutter(name)) return std::nullopt;
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) {
    message = path + ": cannot read: " + Reason();
    return Step::Failed;
  }
  if (S_ISLNK(st.st_mode)) {
    message = path + ": a link, not followed";
    return Step::Skipped;
  }
  if (S_ISREG(st.st_mode) && !IsZipName(name)) return FromFile(path, name, output, &folder, job, message);
  if (!S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode)) {
    message = path + ": not a regular file, passed over";
    return Step::Skipped;
  }
  // With "." as input and "-o out", the walk meets out itself; entering it would take the batch's
  // own pictures as input.
  if (S_ISDIR(st.st_mode) && uint64_t(st.st_dev) == outputDevice_ && uint64_t(st.st_ino) == outputInode_)
    return std::nullopt;  // the output folder itself
  // Shares one set with the pictures: once a.ans has claimed a.ans.png, a folder of that name
  // cannot be written beside it.
  if (!folder.claimed.insert(name).second) {
    message = path + ": its pictures' folder " + output + " is another piece's picture";
    return Step::Failed;
  }
  return Enter(path, output, message);
}

// Opens a folder or a ZIP as the next source to read from. Success returns nothing, because no
// piece has been found yet.
std::optional<BatchSources::Step> BatchSources::Enter(const std::string& path, const std::string& output,
                                                      std::string& message) {
  struct stat st;
  if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    // The size is the number of folders already open: 0 for a top folder, so kMaxDepth levels
    // below it are allowed.
    if (folders_.size() > size_t(pack::kMaxDepth)) {
      message = path + ": more than " + std::to_string(pack::kMaxDepth) + " folders deep, passed over";
      return Step::Skipped;
    }
    DIR* dir = ::opendir(path.c_str());
    if (!dir) {
      message = path + ": cannot read: " + Reason();
      return Step::Failed;
    }
    auto folder = std::make_unique<Folder>();
    folder->path = path;
    folder->output = output;
    while (const dirent* entry = ::readdir(dir)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") folder->names.push_back(name);
    }
    ::closedir(dir);
    // readdir gives no fixed order; sorted, the same piece wins a clash of names on every run.
    std::sort(folder->names.begin(), folder->names.end());
    folders_.push_back(std::move(folder));
    return std::nullopt;
  }
  int code = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &code);
  if (!archive) {
    zip_error_t reason;
    zip_error_init_with_code(&reason, code);
    message = path + ": not a readable ZIP: " + zip_error_strerror(&reason);
    zip_error_fini(&reason);
    return Step::Failed;
  }
  // zip_ owns the archive from here until CloseZip. None can be open already, since Next empties a
  // ZIP before it enters anything else.
  zip_ = std::make_unique<Zip>();
  zip_->path = path;
  zip_->output = output;
  zip_->archive = archive;
  zip_->count = zip_get_num_entries(archive, 0);
  return std::nullopt;
}

// The kind is settled before names are claimed and folders made, so a file that is passed over
// leaves no trace in the output.
BatchSources::Step BatchSources::FromFile(const std::string& path, const std::string& name, const std::string& output,
                                          Folder* folder, BatchJob& job, std::string& message) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) {
    message = path + ": cannot open: " + Reason();
    return Step::Failed;
  }
  if (uint64_t(st.st_size) > pack::kMaxEntryBytes) {
    if (!KindOf(name, {}, job)) return Step::Skipped;
    message = TooLarge(path, uint64_t(st.st_size));
    return Step::Failed;
  }
  std::string error;
  if (!tools::ReadFileBytes(path, tools::kEntryLimit, job.bytes, error)) {
    message = error;
    return Step::Failed;
  }
  if (!KindOf(name, job.bytes, job)) return Step::Skipped;
  const std::string picture = name + ".png", thumbnail = name + ".thumb.png";
  // With thumbnails on, a.ans claims a.ans.png and a.ans.thumb.png, so a file a.ans.thumb beside
  // it is refused, as its picture would be the latter.
  if (folder &&
      (!folder->claimed.insert(picture).second || (thumbnails_ && !folder->claimed.insert(thumbnail).second))) {
    message = path + ": its picture's name is another's in " + folder->output;
    return Step::Failed;
  }
  // "art/sub/x.ans" needs the folder art/sub; a name without a slash goes straight into the output
  // folder.
  const size_t slash = output.rfind('/');
  if (slash != std::string::npos && !MakeFolders(output.substr(0, slash), message)) return Step::Failed;
  job.source = path;
  job.output = outputDir_ + "/" + output + ".png";
  job.thumbnail = thumbnails_ ? outputDir_ + "/" + output + ".thumb.png" : "";
  return Step::Piece;
}

std::optional<BatchSources::Step> BatchSources::FromZipEntry(BatchJob& job, std::string& message) {
  Zip& zip = *zip_;
  const zip_uint64_t index = zip_uint64_t(zip.next++);
  const char* rawName = zip_get_name(zip.archive, index, ZIP_FL_ENC_STRICT);
  if (!rawName) return std::nullopt;
  const std::string name = rawName, where = zip.path + ": " + name;
  std::vector<std::string> parts;
  if (!pack::SplitEntryName(name, parts)) {
    message = where + ": a name outside the ZIP's own folder, refused";
    return Step::Failed;
  }
  if (parts.empty() || std::any_of(parts.begin(), parts.end(), pack::IsMacClutter)) return std::nullopt;
  if (pack::IsLink(zip.archive, index)) {
    message = where + ": a link, refused";
    return Step::Failed;
  }
  // One more than the depth, because the last part is the file's own name.
  if (parts.size() > size_t(pack::kMaxDepth) + 1) {
    message = where + ": more than " + std::to_string(pack::kMaxDepth) + " folders deep, passed over";
    return Step::Skipped;
  }
  const bool isFolder = name.back() == '/' || name.back() == '\\';
  // Every folder on the way is claimed as a folder, the picture as a file.
  std::string relative;
  // A file leaves its last part out: "a/b/c.ans" claims "a" and "a/b" and ends with `relative` as
  // "a/b". A folder entry claims its full path.
  for (size_t i = 0; i + (isFolder ? 0 : 1) < parts.size(); ++i) {
    relative += (i ? "/" : "") + parts[i];
    // True marks a folder, false a picture. Meeting a folder again is normal, as its files share
    // it; only a picture under that name is a clash.
    const auto [at, fresh] = zip.claimed.emplace(relative, true);
    if (!at->second) {
      message = where + ": its folder " + relative + " is another piece's picture";
      return Step::Failed;
    }
  }
  // Nothing is made on disk for a folder entry, so a folder without pieces does not appear in the
  // output.
  if (isFolder) return std::nullopt;

  if (const std::optional<Step> step = ReadEntry(zip.archive, index, where, parts.back(), job, message)) return step;
  if (!KindOf(parts.back(), job.bytes, job)) return Step::Skipped;

  const std::string picture = relative.empty() ? parts.back() : relative + "/" + parts.back();
  for (const std::string& claim : {picture + ".png", picture + ".thumb.png"}) {
    if (claim != picture + ".png" && !thumbnails_) continue;
    // Fails for a name taken by a folder or by a picture, which also catches two entries of the
    // same name in one ZIP.
    if (!zip.claimed.emplace(claim, false).second) {
      message = where + ": its picture's name " + claim + " is another's";
      return Step::Failed;
    }
  }
  if (!MakeFolders(relative.empty() ? zip.output : zip.output + "/" + relative, message)) return Step::Failed;
  job.source = where;
  // The ZIP's name becomes a folder: a/x.ans in pack.zip is drawn to pack.zip/a/x.ans.png below
  // the output folder.
  job.output = outputDir_ + "/" + zip.output + "/" + picture + ".png";
  job.thumbnail = thumbnails_ ? outputDir_ + "/" + zip.output + "/" + picture + ".thumb.png" : "";
  return Step::Piece;
}

// Makes the folders of `output` (relative to the output folder) one at a time;
// one that is there must be a folder, not a link or a file, so that nothing is
// ever written outside the output folder.
bool BatchSources::MakeFolders(const std::string& output, std::string& message) {
  // Pieces in a row often share a folder, and this spares them the calls for every level.
  if (output == madeFolder_) return true;
  std::string path = outputDir_;
  size_t start = 0;
  // For "a/b" the rounds take "a" and then "b"; `start` then becomes 4, past the length of 3, and
  // the loop ends.
  while (start <= output.size()) {
    const size_t slash = std::min(output.find('/', start), output.size());
    path += "/" + output.substr(start, slash - start);
    start = slash + 1;
    // An existing name is no error yet; the lstat below decides whether it may be used.
    if (::mkdir(path.c_str(), 0777) != 0 && errno != EEXIST) {
      message = path + ": cannot make the folder: " + Reason();
      return false;
    }
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
      message = path + ": is there and is not a folder; nothing written into it";
      return false;
    }
  }
  // Remembered only after every level has passed, so a failed folder is checked again for the next
  // piece.
  madeFolder_ = output;
  return true;
}

}  // namespace tools::ansrender
