// The pack builder: lists generated from the tree, items under generated names
// so that the viewer opens them by the extension it knows, and the names the
// program asks for by itself.
#include "pack/pack_builder.h"

#include <algorithm>
#include <cstdio>

#include "archive/archive_writer.h"
#include "archive/resource_archive.h"
#include "pack/bundled.h"
#include "pack/cp437_names.h"
#include "pack/pack_pictures.h"
#include "textscreen/art_file.h"
#include "textscreen/sauce.h"

namespace pack {

namespace {

// The entries the program loads by name: the pack's own when its top folder has them.
constexpr const char* kProgramNames[] = {"PANEL2.ANS",   "AMIGA.AFN",    "SLONCE.AGF", "KORVALE.AMD",
                                         "1ST_TIME.AMD", "DNBFORCE.AMD", "AMIGAL1.AFN"};
constexpr const char* kMainList = "MAIN.AL";
constexpr const char* kTooLargeName = "TOO.BIG";  // no entry and no extension the viewer opens
constexpr const char* kTooLargeNote = " >64K";
constexpr const char* kPictureTooLargeNote = " >32M";
constexpr size_t kLabelCapacity = 32;
constexpr size_t kWindowWidth = 17;  // the list window's columns
constexpr size_t kPageItems = 253;   // a list holds 255 entries: the way back and "more" beside these
// Items, a list per folder, the further pages, MAIN.AL and the program's files.
static_assert(kMaxFiles + kMaxFolders + kMaxFiles / kPageItems + 1 + std::size(kProgramNames) <=
              size_t(archive::kMaxEntries));

constexpr const char* kTextExtensions[] = {".ASC", ".NFO", ".DIZ", ".TXT"};

// The part from the last dot on, dot included and in upper case: "a.tar.gz" gives ".GZ", a name
// without a dot an empty string.
std::string Extension(const std::string& name) {
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : archive::UpperCaseName(name.substr(dot));
}

template <size_t N>
bool OneOf(const std::string& extension, const char* const (&list)[N]) {
  return std::find(std::begin(list), std::end(list), extension) != std::end(list);
}

// A list line's label: no quotation mark (it ends the label) and no line ends.
std::string Label(std::string name) {
  // Each replacement is one character for one, so the cut to kLabelCapacity below does not depend
  // on them.
  for (char& c : name) {
    if (c == '"') c = '\'';
    if (c == '\r' || c == '\n') c = '?';
  }
  return name.substr(0, kLabelCapacity);
}

// "19960501" becomes "1996-05-01"; a text that is not exactly eight digits is returned as it is.
std::string Date(const std::string& date) {
  const bool digits = date.size() == 8 && date.find_first_not_of("0123456789") == std::string::npos;
  return digits ? date.substr(0, 4) + "-" + date.substr(4, 2) + "-" + date.substr(6, 2) : date;
}

// Title "Night Logo", author "Ornik", group "KRV" and date "19960501" give "Night Logo by Ornik /
// KRV, 1996-05-01". A group without an author follows " by " instead. A record that has none of
// the three names counts as no record, even if it has a date. The parts are joined in CP437 and
// converted once at the end.
std::string Title(const PackFile& file, const textscreen::Sauce* sauce) {
  if (!sauce || (sauce->title.empty() && sauce->author.empty() && sauce->group.empty())) return Cp437ToUtf8(file.name);
  std::string title = sauce->title.empty() ? file.name : sauce->title;
  if (!sauce->author.empty()) title += " by " + sauce->author;
  if (!sauce->group.empty()) title += (sauce->author.empty() ? " by " : " / ") + sauce->group;
  if (!sauce->date.empty()) title += ", " + Date(sauce->date);
  return Cp437ToUtf8(title);
}

// Compares in upper case, so "blink.ans" sorts between "BIG.ANS" and "INFO.NFO".
bool NameBefore(const std::string& a, const std::string& b) {
  return archive::UpperCaseName(a) < archive::UpperCaseName(b);
}

// One line of a list: the text shown, and the archive entry it opens.
struct Line {
  std::string label, name;
};

// Gathers the lists and items of the whole tree, while titles, pictures and left-out names go
// straight into `out_`, which must outlive the builder. The two counters run through all folders,
// so a generated name is not used twice.
class Builder {
 public:
  explicit Builder(BuiltPack& out) : out_(out) {}

  void AddList(const PackFolder& folder, const std::string& listName, const std::string& parent,
               const std::string& path);
  bool HasItems(const PackFolder& folder) const;
  void LeaveOut(const PackFolder& folder, const std::string& path);

  std::vector<archive::PackEntry> lists, items;

 private:
  // Folder lists and further pages draw on the same counter, so the second page of MAIN.AL may be
  // L0001.AL.
  std::string NewList() { return Numbered('L', nextList_++, ".AL"); }
  static std::string Numbered(char letter, int number, const char* extension) {
    char name[16];
    // The remainder keeps the number at four digits, and so the name at a fixed length: 'F', 7 and
    // ".ANS" give "F0007.ANS".
    std::snprintf(name, sizeof name, "%c%04d%s", letter, number % 10000, extension);
    return name;
  }
  void WritePages(std::vector<Line> lines, const std::string& listName, const std::string& parent);

  BuiltPack& out_;
  int nextList_ = 1, nextItem_ = 1;
};

// True if a viewable file lies at any depth. A file too large to be read counts too: it has no
// data, but its name can still classify it.
bool Builder::HasItems(const PackFolder& folder) const {
  for (const PackFile& file : folder.files)
    if (ClassifyFile(file.name, file.data) != FileKind::Other) return true;
  for (const PackFolder& sub : folder.folders)
    if (HasItems(sub)) return true;
  return false;
}

// Names the files of a whole subtree, those of the sub-folders first, each with its path from the
// pack's top.
void Builder::LeaveOut(const PackFolder& folder, const std::string& path) {
  for (const PackFolder& sub : folder.folders) LeaveOut(sub, path + sub.name + "/");
  for (const PackFile& file : folder.files) out_.leftOut.push_back(path + file.name);
}

// Sub-folders come first and are finished before this folder's own files are numbered. With one
// piece in "Zoo/", that piece is F0001 and the first file beside "Zoo/" is F0002. An empty
// `parent` marks the top list, which has no way back.
void Builder::AddList(const PackFolder& folder, const std::string& listName, const std::string& parent,
                      const std::string& path) {
  // Sorted through pointers, since the tree is const and its files may be large.
  std::vector<const PackFolder*> folders;
  for (const PackFolder& sub : folder.folders) folders.push_back(&sub);
  std::sort(folders.begin(), folders.end(),
            [](const PackFolder* a, const PackFolder* b) { return NameBefore(a->name, b->name); });
  std::vector<const PackFile*> files;
  for (const PackFile& file : folder.files) files.push_back(&file);
  std::sort(files.begin(), files.end(),
            [](const PackFile* a, const PackFile* b) { return NameBefore(a->name, b->name); });

  std::vector<Line> lines;
  for (const PackFolder* sub : folders) {
    if (!HasItems(*sub)) {
      LeaveOut(*sub, path + sub->name + "/");
      continue;
    }
    // The number is taken before the recursion, so a folder's list has a lower number than the
    // lists below it.
    const std::string subList = NewList();
    AddList(*sub, subList, listName, path + sub->name + "/");
    lines.push_back({Label(sub->name + "/"), subList});
  }
  for (const PackFile* file : files) {
    const FileKind kind = ClassifyFile(file->name, file->data);
    if (kind == FileKind::Other) {
      out_.leftOut.push_back(path + file->name);
      continue;
    }
    // Listed, but without an item: the line points to kTooLargeName. The name is cut so that the
    // note still fits the window: " >64K" takes 5 of the 17 columns and leaves 12 for the name.
    if (file->tooLarge) {
      const std::string note = kind == FileKind::Picture ? kPictureTooLargeNote : kTooLargeNote;
      lines.push_back({Label(file->name.substr(0, kWindowWidth - note.size()) + note), kTooLargeName});
      continue;
    }
    const char* extension = kind == FileKind::Ansi    ? ".ANS"
                            : kind == FileKind::Text  ? ".ASC"
                            : kind == FileKind::Music ? ".AMD"
                                                      : ".PIC";
    const std::string name = Numbered('F', nextItem_++, extension);
    lines.push_back({Label(file->name), name});
    textscreen::Sauce sauce;
    const bool hasSauce = textscreen::ReadSauce(file->data.data(), int32_t(file->data.size()), sauce);
    if (kind == FileKind::Picture) {
      items.push_back({name, {}});  // the picture itself does not go through the archive
      out_.pictures[name] = {Title(*file, hasSauce ? &sauce : nullptr), file->data};
      continue;
    }
    items.push_back({name, file->data});
    // Music gets an entry in the archive but no record in `items`, which holds art and texts.
    if (kind == FileKind::Music) continue;
    // A file classified as text has no art format, so it gets Ansi from value_or below.
    const auto format = textscreen::ArtFormatOf(file->name, file->data.data(), int32_t(file->data.size()));
    out_.items[name] = {hasSauce && sauce.IceColours(), Title(*file, hasSauce ? &sauce : nullptr),
                        format.value_or(textscreen::ArtFormat::Ansi)};
  }
  WritePages(std::move(lines), listName, parent);
}

// A list longer than the menu takes goes on in further pages, each reached by
// the last entry of the one before; every page leads back to the parent list.
void Builder::WritePages(std::vector<Line> lines, const std::string& listName, const std::string& parent) {
  std::string pageName = listName;
  size_t at = 0;
  // Runs at least once, so a pack with nothing to show still gets its MAIN.AL. With 300 lines the
  // first page takes 253 and the second 47.
  do {
    const size_t count = std::min(kPageItems, lines.size() - at);
    const bool more = at + count < lines.size();
    const std::string nextPage = more ? NewList() : std::string();
    std::string text;
    auto add = [&text](const std::string& label, const std::string& name) {
      // Line ends go between the lines, not after the last one, so a list has no empty line at its
      // end.
      if (!text.empty()) text += "\r\n";
      text += label + "\"" + name;
    };
    // The pages after a top list's first lead back to that first page.
    const std::string back = parent.empty() && pageName != listName ? listName : parent;
    // `back` is empty on the first page of the top list alone, which therefore has no ".." line.
    if (!back.empty()) add("..", back);
    for (size_t i = at; i < at + count; ++i) add(lines[i].label, lines[i].name);
    if (more) add("(more)", nextPage);
    lists.push_back({pageName, std::vector<uint8_t>(text.begin(), text.end())});
    at += count;
    pageName = nextPage;
  } while (at < lines.size());
}

}  // namespace

// The order decides: an art format wins over a SAUCE record that says ASCII, and that record wins
// over the extension. A file with an .AMD name and such a record is therefore a text. The data may
// be empty, as it is for files too large to be read.
FileKind ClassifyFile(const std::string& name, const std::vector<uint8_t>& data) {
  if (textscreen::ArtFormatOf(name, data.data(), int32_t(data.size()))) return FileKind::Ansi;
  textscreen::Sauce sauce;
  if (textscreen::ReadSauce(data.data(), int32_t(data.size()), sauce) && sauce.IsAscii()) return FileKind::Text;
  const std::string extension = Extension(name);
  if (OneOf(extension, kTextExtensions)) return FileKind::Text;
  if (extension == ".AMD") return FileKind::Music;
  if (IsPictureName(name)) return FileKind::Picture;
  return FileKind::Other;
}

// The lists are built first, because that fills the builder and `leftOut`. The program's files
// then open the archive, followed by the lists and the items.
BuiltPack BuildPack(const PackFolder& root) {
  BuiltPack out;
  Builder builder(out);
  builder.AddList(root, kMainList, "", "");

  std::vector<archive::PackEntry> entries;
  for (const char* programName : kProgramNames) {
    // Names match in any case. A file that was too large has no data, so the bundled one is taken
    // in its place.
    const auto own = std::find_if(root.files.begin(), root.files.end(), [programName](const PackFile& file) {
      return !file.tooLarge && archive::UpperCaseName(file.name) == programName;
    });
    if (own != root.files.end()) {
      // Copied, not moved: a panel or module is also viewable, so the same file can stand in the
      // lists under a generated name.
      entries.push_back({programName, own->data});
      continue;
    }
    for (const BundledFile& bundled : BundledFiles())
      if (std::string(bundled.name) == programName)
        entries.push_back({programName, std::vector<uint8_t>(bundled.data, bundled.data + bundled.size)});
  }
  // The program's own files in the top folder are used, not left out.
  std::erase_if(out.leftOut, [](const std::string& name) {
    // Names from sub-folders carry their path, so "Zoo/AMIGA.AFN" does not match and stays
    // reported.
    return std::find(std::begin(kProgramNames), std::end(kProgramNames), archive::UpperCaseName(name)) !=
           std::end(kProgramNames);
  });
  for (archive::PackEntry& list : builder.lists) entries.push_back(std::move(list));
  for (archive::PackEntry& item : builder.items) entries.push_back(std::move(item));
  out.archive = archive::BuildArchive(entries);
  return out;
}

size_t CountFiles(const PackFolder& folder) {
  size_t count = folder.files.size();
  for (const PackFolder& sub : folder.folders) count += CountFiles(sub);
  return count;
}

}  // namespace pack
