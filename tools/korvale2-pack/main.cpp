// korvale2-pack: builds, lists and extracts the program's resource archives.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "archive/archive_writer.h"
#include "archive/resource_archive.h"
#include "platform/headless/headless_host.h"
#include "platform/machine/fatal.h"
#include "platform/machine/printable.h"
#include "textscreen/art_file.h"
#include "textscreen/sauce.h"
#include "tools/common/cli.h"
#include "tools/common/files.h"

namespace {

// Packs files into a resource archive, lists an archive's entries, or writes entries back out as
// files. The main function parses the options, checks that they fit the command, and passes the
// rest to Create, List or Extract, whose result becomes the exit status by way of FlushStdout.
// Create gathers and checks all its input before it writes the output. List and Extract both go
// through OpenArchive and turn the reader's RuntimeError exceptions into messages. Names are put
// in upper case on the way in and again on lookup, so a name typed in lower case still finds its
// entry.
constexpr const char* kUsage =
    "usage: korvale2-pack create OUT.dat FILE...\n"
    "       korvale2-pack list ARCHIVE [--sauce]\n"
    "       korvale2-pack extract ARCHIVE [NAME...] [-C DIR]\n"
    "\n"
    "create   writes an archive of the files; each entry is named by its file's\n"
    "         base name in upper case (at most 32 bytes, 65535 bytes of data,\n"
    "         1598 entries)\n"
    "list     prints name, size and offset of every entry; with --sauce also the\n"
    "         format and size in cells of each piece of art (as a folder or ZIP\n"
    "         item would show it) and the title, author, group and date of its\n"
    "         SAUCE record\n"
    "extract  writes the named entries (all when none is named) into DIR\n"
    "         (default: the current directory); entry names that are not plain\n"
    "         file names are refused, nothing is written outside DIR\n";
constexpr tools::Cli kCli{"korvale2-pack", kUsage};

int Create(const std::string& out, const std::vector<std::string>& files) {
  // Runs before any input is read; an empty string means there is no problem, the convention
  // CheckEntries follows too.
  if (std::string problem = tools::CheckOutput(out, files); !problem.empty()) return kCli.Fail(problem);
  std::vector<archive::PackEntry> entries;
  for (const std::string& file : files) {
    archive::PackEntry entry;
    // The folder part is dropped, so "a/logo.bin" and "b/LOGO.BIN" both become "LOGO.BIN" and the
    // second is refused below. Entries are added in the order of the files, one for each, which is
    // why files[i] names the source of entries[i].
    entry.name = archive::UpperCaseName(std::filesystem::path(file).filename().string());
    // The reader finds only the first of two entries of one name.
    for (size_t i = 0; i < entries.size(); ++i)
      if (entries[i].name == entry.name)
        return kCli.Fail(file + ": its entry name \"" + entry.name + "\" is also that of " + files[i] +
                         " (names compare with a..z in upper case)");
    std::string error;
    if (!tools::ReadFileBytes(file, tools::kEntryLimit, entry.data, error)) return kCli.Fail(error);
    entries.push_back(std::move(entry));
  }
  // Checks the entries as a set, once all are loaded; BuildArchive is reached only when this finds
  // nothing wrong.
  if (std::string problem = archive::CheckEntries(entries); !problem.empty()) return kCli.Fail(problem);
  const std::vector<uint8_t> bytes = archive::BuildArchive(entries);
  std::string error;
  if (!tools::WriteFileBytes(out, bytes.data(), bytes.size(), error)) return kCli.Fail(error);
  std::printf("%s: %zu entries, %zu bytes\n", platform::Printable(out).c_str(), entries.size(), bytes.size());
  return 0;
}

// Opens the archive with the program's own reader; its runtime errors become
// messages here.
bool OpenArchive(const std::string& path, archive::ResourceArchive& archive, std::string& error) {
  try {
    archive.Open(path);
    return true;
  } catch (const platform::RuntimeError& e) {
    error = e.reason();
    return false;
  }
}

// The SAUCE column: "format W x H" for art, then "title / author / group /
// date", the parts the record has.
std::string SauceColumn(archive::ResourceArchive& archive, const std::string& name) {
  std::vector<uint8_t> data;
  int32_t size = 0;
  // A nonzero result means the entry was not loaded, and the column stays empty. A RuntimeError is
  // not caught here but in List.
  if (archive.LoadEntry(name, data, size) != 0) return "";
  std::string column;
  if (const auto format = textscreen::ArtFormatOf(name, data.data(), size)) {
    const textscreen::ArtImage image = textscreen::ReadArt(*format, data.data(), size);
    column = std::string(textscreen::ArtFormatName(*format)) + " " + std::to_string(image.width) + " x " +
             std::to_string(image.DrawnRows()) + (image.note.empty() ? "" : " (" + image.note + ")") + "  ";
  }
  textscreen::Sauce sauce;
  // Without a SAUCE record the column is the art part alone, or empty if the entry is not art
  // either.
  if (!textscreen::ReadSauce(data.data(), size, sauce)) return column;
  // While the column still has this length no SAUCE part has been added, so the first part present
  // gets no separator. With an empty title, author "A" and group "B" the result is "A / B".
  const size_t art = column.size();
  for (const std::string* part : {&sauce.title, &sauce.author, &sauce.group, &sauce.date})
    if (!part->empty()) column += (column.size() == art ? "" : " / ") + *part;
  return column;
}

int List(const std::string& path, bool withSauce) {
  // Declared before the archive so that it is destroyed after it; Extract keeps the same order.
  platform::HeadlessPc pc;
  archive::ResourceArchive archive;
  std::string error;
  if (!OpenArchive(path, archive, error)) return kCli.Fail(error);
  std::printf("%-32s %8s %10s%s\n", "name", "size", "offset", withSauce ? "  sauce" : "");
  // SauceColumn loads entry data and may throw midway; the rows printed before that remain on the
  // output.
  try {
    for (const archive::ArchiveEntry& entry : archive.directory) {
      const std::string sauce = withSauce ? "  " + SauceColumn(archive, entry.name) : "";
      // The column widths match those of the heading. Names and SAUCE text come out of the
      // archive, so they pass through Printable before they reach the terminal.
      std::printf("%-32s %8d %10d%s\n", platform::Printable(entry.name).c_str(), entry.size, entry.offset,
                  platform::Printable(sauce).c_str());
    }
  } catch (const platform::RuntimeError& e) {
    return kCli.Fail(e.reason());
  }
  archive.Close();
  return 0;
}

// A name that is safe as a file name on its own: no separators, no "." or "..".
bool PlainFileName(const std::string& name) {
  // The two dot names contain no separator, so the loop below would accept them; an empty name
  // would make the output path the folder itself.
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name)
    if (c == '/' || c == '\\' || c == '\0') return false;
  return true;
}

int Extract(const std::string& path, const std::vector<std::string>& names, const std::string& dir) {
  platform::HeadlessPc pc;
  archive::ResourceArchive archive;
  std::string error;
  if (!OpenArchive(path, archive, error)) return kCli.Fail(error);
  std::vector<std::string> wanted;
  if (names.empty())
    for (const archive::ArchiveEntry& entry : archive.directory) wanted.push_back(entry.name);
  else
    wanted = names;

  // Counts the entries that could not be extracted. Such a failure skips only its own entry: of
  // three names with one missing, two are still written and the exit status is 1.
  int failures = 0;
  for (const std::string& name : wanted) {
    const std::string upper = archive::UpperCaseName(name);
    const std::string out = (std::filesystem::path(dir) / upper).string();
    // Must come before any use of the output path, because joining a folder with an absolute name
    // such as "/X" discards the folder.
    if (!PlainFileName(upper)) {
      kCli.Fail("entry \"" + upper + "\": not a plain file name, not extracted");
      ++failures;
      continue;
    }
    // The archive counts as the input here, as it is still being read while entries are written.
    if (std::string problem = tools::CheckOutput(out, {path}); !problem.empty()) {
      kCli.Fail(problem);
      ++failures;
      continue;
    }
    std::vector<uint8_t> data;
    int32_t size = 0;
    try {
      if (archive.LoadEntry(upper, data, size) != 0) {
        kCli.Fail(path + ": no entry named \"" + upper + "\"");
        ++failures;
        continue;
      }
    } catch (const platform::RuntimeError& e) {
      // Unlike the failures counted above, a reader error ends the whole run; entries already
      // written stay in place.
      return kCli.Fail(e.reason());
    }
    if (!tools::WriteFileBytes(out, data.data(), data.size(), error)) {
      kCli.Fail(error);
      ++failures;
      continue;
    }
    std::printf("%s\n", platform::Printable(upper).c_str());
  }
  archive.Close();
  return failures ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return kCli.Usage("expected a command: create, list or extract");
  const std::string command = argv[1];
  // Handled here because the argument reading below starts after the command word.
  if (command == "--help" || command == "-h") return kCli.Help();
  // The command's own arguments, read as a command line of their own.
  std::vector<std::string> args;
  bool sauce = false;
  std::optional<std::string> dir;
  // Shifted by one so that the command word stands where the program name would. For "list a.dat
  // --sauce", args holds just "a.dat" and the sauce flag is set.
  if (const std::optional<int> exit =
          kCli.ReadArguments(argc - 1, argv + 1, args, {{"--sauce", &sauce}}, {{"-C", &dir}}))
    return *exit;
  // Both options are accepted by the shared parsing whatever the command, so a misplaced one has
  // to be refused here.
  if (sauce && command != "list") return kCli.Usage("--sauce is an option of list");
  if (dir && command != "extract") return kCli.Usage("-C is an option of extract");
  if (command == "create") {
    if (args.size() < 2) return kCli.Usage("create needs an output file and at least one file to put in it");
    return kCli.FlushStdout(Create(args[0], std::vector<std::string>(args.begin() + 1, args.end())));
  }
  if (command == "list") {
    if (args.size() != 1) return kCli.Usage("list needs one archive");
    return kCli.FlushStdout(List(args[0], sauce));
  }
  if (command == "extract") {
    if (args.empty()) return kCli.Usage("extract needs an archive");
    const std::string folder = dir.value_or(".");
    // The target folder must already exist; it is not created.
    if (!std::filesystem::is_directory(folder)) return kCli.Fail(folder + ": not a directory");
    return kCli.FlushStdout(Extract(args[0], std::vector<std::string>(args.begin() + 1, args.end()), folder));
  }
  return kCli.Usage("unknown command \"" + command + "\"");
}
