// ans-render: draws an ANSI file as the viewer would and writes it as a PNG in
// the look of the VGA text mode (9 x 16 cells, bright backgrounds, its font).
#include <limits.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/machine/vga.h"
#include "textscreen/art_file.h"
#include "tools/ans-render/art_piece.h"
#include "tools/ans-render/piece.h"
#include "tools/ans-render/utf8_output.h"
#include "tools/common/cli.h"
#include "tools/common/files.h"

namespace {

constexpr const char* kUsage =
    "usage: ans-render IN.ANS OUT.png [--standard] [--format NAME] [--font FILE.AFN] [--rows N]\n"
    "       ans-render IN.ANS OUT.txt|- --utf8 [--colours 16|256|24] [--standard] [--rows N]\n"
    "       ans-render INPUT... -o DIR [-j N] [--thumbnail WIDTH] [--font FILE.AFN]\n"
    "Draws IN.ANS into the viewer's 80 x 225 text canvas at column 0, row 0, as the\n"
    "viewer draws an item, and writes the used rows (0 to the last row written) as\n"
    "a palette PNG (1, 2 or 4 bits a pixel, by the colours shown) of 720 pixels\n"
    "by 16 per row, as the VGA text mode shows them.\n"
    "  --standard       draw it as a folder or ZIP item: by the conventions of DOS's\n"
    "                   ANSI.SYS and the BBS terminals, on 2000 rows, without its\n"
    "                   SAUCE record, blink bits as bright backgrounds when the\n"
    "                   record's iCE flag or the file asks for them\n"
    "  --format NAME    draw it as a folder or ZIP item of this format: ansi, bin,\n"
    "                   xbin, adf, idf, tundra, pcboard or avatar; without it a\n"
    "                   BinaryText, XBin, ArtWorx, iCE Draw, TundraDraw, PCBoard or\n"
    "                   Avatar file is known by its header, extension or SAUCE\n"
    "                   record. Such items are drawn as wide as they are, in the\n"
    "                   font, palette and 8- or 9-dot cells that the file and its\n"
    "                   SAUCE record ask for\n"
    "  --font FILE.AFN  show the text in this 8 x 16 font (256 glyphs, 4096 bytes)\n"
    "  --rows N         write rows 0 to N - 1 instead (1 to the canvas's rows)\n"
    "  --utf8           write the rows as UTF-8 text with SGR colours instead (\"-\":\n"
    "                   standard output), for `cat` in a terminal: code page 437 as\n"
    "                   Unicode, no SAUCE record, blinking cells with blink set\n"
    "  --colours N      24 (the default): 24-bit colours; 256 or 16: the nearest of\n"
    "                   a terminal's 256 or 16 colours\n"
    "With -o, every piece of the INPUTs (files, folders, ZIPs, and the ZIPs in the\n"
    "folders) is drawn as a folder or ZIP item into DIR: FILE as DIR/FILE.png, a\n"
    "folder's or a ZIP's pieces under DIR/NAME/ at their own paths, by a worker per\n"
    "core, with a summary at the end (exit code 1 when a piece failed).\n"
    "  -j N             N workers instead\n"
    "  --thumbnail W    also a copy W pixels wide (at most its own width) beside\n"
    "                   each, NAME.thumb.png\n"
    "  --help           show this text\n";
constexpr tools::Cli kCli{"ans-render", kUsage};

constexpr tools::InputLimit kArtLimit{65535, "an archive entry holds at most 65535, the viewer could never show it"};

bool ParseRows(const std::string& text, int& rows) {
  if (text.empty() || text.size() > 4 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  rows = std::stoi(text);
  return rows >= 1;
}

// The piece's rows as the text screen holds them, 25 at a time.
std::vector<platform::TextCell> ScreenCells(tools::ansrender::DrawnPiece& piece) {
  std::vector<platform::TextCell> cells;
  platform::TextCells page;
  platform::Vga& vga = piece.vga;
  constexpr size_t kRowBytes = platform::kTextColumns * 2;
  for (int first = 0; first < piece.rows; first += platform::kTextRows) {
    const int count = std::min(platform::kTextRows, piece.rows - first);
    vga.textMemory.fill(0);
    std::memcpy(vga.textMemory.data(), &piece.canvas.cells[size_t(first) * kRowBytes], size_t(count) * kRowBytes);
    platform::ReadTextCells(vga, page);
    cells.insert(cells.end(), page.begin(), page.begin() + count * platform::kTextColumns);
  }
  return cells;
}

// -o DIR: the batch program beside this one (in the build) or in the
// installation's libexec folder takes over with the same command line.
int RunBatchProgram(char** argv) {
  char self[PATH_MAX];
  const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (length > 0) {
    const std::filesystem::path here = std::filesystem::path(std::string(self, size_t(length))).parent_path();
    for (const std::filesystem::path& program :
         {here / "ans-render-batch", here / ".." / "libexec" / "korvale2" / "ans-render-batch"})
      ::execv(program.c_str(), argv);
  }
  return kCli.Fail(std::string("cannot start ans-render-batch: ") + std::strerror(errno));
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) return kCli.Help();
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "-o") == 0) return RunBatchProgram(argv);
  std::vector<std::string> paths;
  std::string fontPath;
  int rows = 0;
  bool standard = false, utf8 = false;
  std::optional<textscreen::ArtFormat> format;
  platform::ColourDepth depth = platform::ColourDepth::k24;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") return kCli.Help();
    if (arg == "--standard") {
      standard = true;
      continue;
    }
    if (arg == "--utf8") {
      utf8 = true;
      continue;
    }
    if (arg == "--colours") {
      const std::string value = i + 1 < argc ? argv[++i] : "";
      if (value != "16" && value != "256" && value != "24") return kCli.Usage("--colours takes 16, 256 or 24");
      depth = value == "16"    ? platform::ColourDepth::k16
              : value == "256" ? platform::ColourDepth::k256
                               : platform::ColourDepth::k24;
      continue;
    }
    if (arg == "--font" || arg == "--rows" || arg == "--format") {
      if (i + 1 >= argc) return kCli.Usage(arg + " needs a value");
      const std::string value = argv[++i];
      if (arg == "--format") {
        format = textscreen::ParseArtFormat(value);
        if (!format)
          return kCli.Usage("--format takes ansi, bin, xbin, adf, idf, tundra, pcboard or avatar, not \"" + value +
                            "\"");
      } else if (arg == "--font") {
        fontPath = value;
      } else if (!ParseRows(value, rows)) {
        return kCli.Usage("--rows takes a number of rows from 1 to the canvas's rows, not \"" + value + "\"");
      }
    } else if (arg.size() > 1 && arg[0] == '-') {
      return kCli.Usage("unknown option " + arg);
    } else {
      paths.push_back(arg);
    }
  }
  if (paths.size() != 2) return kCli.Usage("expected an ANSI file and an output file");

  std::string error;
  std::vector<uint8_t> art, font;
  if (!tools::ReadFileBytes(paths[0], kArtLimit, art, error)) return kCli.Fail(error);
  const bool toStdout = utf8 && paths[1] == "-";
  if (std::string problem = toStdout ? "" : tools::CheckOutput(paths[1], {paths[0], fontPath}); !problem.empty())
    return kCli.Fail(problem);
  if (!fontPath.empty()) {
    if (!tools::ReadFileBytes(fontPath, tools::kEntryLimit, font, error)) return kCli.Fail(error);
    if (font.size() < size_t(platform::kFontSize))
      return kCli.Fail(fontPath + ": " + std::to_string(font.size()) +
                       " bytes; a font holds 256 glyphs of 16 rows, 4096 bytes");
  }

  // A file in one of the scene's other formats is always drawn as a pack item.
  if (!format) {
    const auto found = textscreen::ArtFormatOf(paths[0], art.data(), int32_t(art.size()));
    if (found && *found != textscreen::ArtFormat::Ansi) format = found;
  }
  // A pack item's ANSI art in the width, font and cells its SAUCE record asks for.
  if (standard && !format && !utf8) format = textscreen::ArtFormat::Ansi;
  if (format && !utf8) {
    textscreen::ArtImage image = textscreen::ReadArt(*format, art.data(), int32_t(art.size()));
    if (!image.note.empty()) std::fprintf(stderr, "ans-render: %s: %s\n", paths[0].c_str(), image.note.c_str());
    if (rows > textscreen::kMaxArtHeight)
      return kCli.Usage("--rows takes a number of rows from 1 to " + std::to_string(textscreen::kMaxArtHeight));
    tools::ansrender::ChooseFont(image, font);
    tools::ansrender::PieceOptions options;
    options.rows = rows;
    if (!tools::ansrender::WriteArtPiece(image, options, paths[1], "", error)) return kCli.Fail(error);
    return 0;
  }
  if (format && *format != textscreen::ArtFormat::Ansi)
    return kCli.Usage("--utf8 writes ANSI art only, not " + std::string(textscreen::ArtFormatName(*format)));

  tools::ansrender::PieceOptions options;
  options.kind = standard ? tools::ansrender::PieceKind::StandardAnsi : tools::ansrender::PieceKind::Ansi;
  options.font = std::move(font);
  options.rows = rows;
  const int32_t canvasRows = tools::ansrender::CanvasRows(options.kind);
  if (rows > canvasRows) return kCli.Usage("--rows takes a number of rows from 1 to " + std::to_string(canvasRows));
  if (utf8) {
    tools::ansrender::DrawnPiece piece;
    tools::ansrender::DrawPiece(art, options, piece);
    const std::string text = tools::CellsAsUtf8(ScreenCells(piece), depth);
    if (toStdout) return kCli.FlushStdout(std::fwrite(text.data(), 1, text.size(), stdout) == text.size() ? 0 : 1);
    if (!tools::WriteFileBytes(paths[1], text.data(), text.size(), error)) return kCli.Fail(error);
    return 0;
  }
  if (!tools::ansrender::RenderPiece(art, options, paths[1], "", error)) return kCli.Fail(error);
  return 0;
}
