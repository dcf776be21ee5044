// ans-render: draws an ANSI file as the viewer would and writes it as a PNG in
// the look of the VGA text mode (9 x 16 cells, bright backgrounds, its font).
#include <limits.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/machine/vga.h"
#include "textscreen/art_file.h"
#include "tools/ans-render/art_piece.h"
#include "tools/ans-render/font_file.h"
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
// Usage, Fail and Help give back the exit code, which the functions below hand on unchanged to
// main.
constexpr tools::Cli kCli{"ans-render", kUsage};

// ReadInputs applies this to the piece, so the size of `art` fits the int32_t casts further on.
constexpr tools::InputLimit kArtLimit{65535, "an archive entry holds at most 65535, the viewer could never show it"};

// What the command line asks of one piece.
struct Request {
  std::string input, output, fontPath;
  // ReadRequest takes no number below 1, so 0 can stand for "not given".
  int rows = 0;  // 0: the used rows
  bool standard = false, utf8 = false;
  std::optional<textscreen::ArtFormat> format;
  // Used only by WriteUtf8.
  platform::ColourDepth depth = platform::ColourDepth::k24;
};

// The exit code when the command line is wrong (or asks for --help).
std::optional<int> ReadRequest(int argc, char** argv, Request& request) {
  // Options stay apart from `request` as optional strings until they are checked, so one that was
  // not given leaves the request's default as it is.
  std::vector<std::string> paths;
  std::optional<std::string> colours, font, rows, format;
  if (const std::optional<int> exit =
          kCli.ReadArguments(argc, argv, paths, {{"--standard", &request.standard}, {"--utf8", &request.utf8}},
                             {{"--colours", &colours}, {"--font", &font}, {"--rows", &rows}, {"--format", &format}}))
    return exit;
  if (colours) {
    if (*colours != "16" && *colours != "256" && *colours != "24") return kCli.Usage("--colours takes 16, 256 or 24");
    // 16 and 256 count colours, but 24 counts bits a colour, which is why it maps to the deepest
    // setting.
    request.depth = *colours == "16"    ? platform::ColourDepth::k16
                    : *colours == "256" ? platform::ColourDepth::k256
                                        : platform::ColourDepth::k24;
  }
  if (format) {
    request.format = textscreen::ParseArtFormat(*format);
    if (!request.format)
      return kCli.Usage("--format takes ansi, bin, xbin, adf, idf, tundra, pcboard or avatar, not \"" + *format + "\"");
  }
  // 9999 is only a first bound. The real one depends on how the piece is drawn, which is not known
  // before the file is read, so WriteItem and WriteAnsi check the number again against their own
  // canvas.
  if (rows && !tools::ParseWholeNumber(*rows, 1, 9999, request.rows))
    return kCli.Usage("--rows takes a number of rows from 1 to the canvas's rows, not \"" + *rows + "\"");
  request.fontPath = font.value_or("");
  if (paths.size() != 2) return kCli.Usage("expected an ANSI file and an output file");
  request.input = paths[0];
  request.output = paths[1];
  return std::nullopt;
}

// "-" means standard output only together with --utf8; for a PNG it is passed on as a file name
// like any other. ReadInputs and WriteUtf8 both ask here, so the output that skips CheckOutput is
// the same one that is never opened as a file.
bool ToStdout(const Request& request) { return request.utf8 && request.output == "-"; }

// The piece and the font, once the output is known to be one that may be
// written; the exit code when one of them fails.
std::optional<int> ReadInputs(const Request& request, std::vector<uint8_t>& art, std::vector<uint8_t>& font) {
  // The order decides which problem is reported when there are several: the piece first, then the
  // output, then the font. Nothing has been written when one of them fails. Without --font, `font`
  // stays as the caller passed it, which is empty.
  std::string error;
  if (!tools::ReadFileBytes(request.input, kArtLimit, art, error)) return kCli.Fail(error);
  if (std::string problem =
          ToStdout(request) ? "" : tools::CheckOutput(request.output, {request.input, request.fontPath});
      !problem.empty())
    return kCli.Fail(problem);
  if (!request.fontPath.empty() && !tools::ansrender::ReadFontFile(request.fontPath, font, error))
    return kCli.Fail(error);
  return std::nullopt;
}

// The format of the pack item the piece is drawn as, or none for the program's
// own ANSI on the viewer's canvas.
std::optional<textscreen::ArtFormat> ItemFormat(const Request& request, const std::vector<uint8_t>& art) {
  // A format named on the command line wins over what the file's name and bytes say, so --format
  // ansi draws even a file that would be recognised as something else as ANSI.
  if (request.format) return request.format;
  // A file in one of the scene's other formats is always drawn as a pack item.
  const auto found = textscreen::ArtFormatOf(request.input, art.data(), int32_t(art.size()));
  // Recognised ANSI is not enough to make a pack item, so it falls through to the options.
  // LOGO.ANS alone ends with none and goes to WriteAnsi; with --standard it becomes Ansi and goes
  // to WriteItem; with --standard and --utf8 it is none again, since only WriteAnsi can write
  // text.
  if (found && *found != textscreen::ArtFormat::Ansi) return found;
  // A pack item's ANSI art in the width, font and cells its SAUCE record asks for.
  if (request.standard && !request.utf8) return textscreen::ArtFormat::Ansi;
  return std::nullopt;
}

// Draws the piece as a pack item: ReadArt turns the bytes into an image, ChooseFont settles its
// font and WriteArtPiece writes the PNG. The canvas kinds of WriteAnsi play no part here.
int WriteItem(const Request& request, const std::vector<uint8_t>& art, textscreen::ArtFormat format,
              const std::vector<uint8_t>& font) {
  textscreen::ArtImage image = textscreen::ReadArt(format, art.data(), int32_t(art.size()));
  // A note is only a remark on standard error; the piece is still drawn and the exit code does not
  // change.
  if (!image.note.empty()) std::fprintf(stderr, "ans-render: %s: %s\n", request.input.c_str(), image.note.c_str());
  if (request.rows > textscreen::kMaxArtHeight)
    return kCli.Usage("--rows takes a number of rows from 1 to " + std::to_string(textscreen::kMaxArtHeight));
  tools::ansrender::ChooseFont(image, font);
  tools::ansrender::PieceOptions options;
  options.rows = request.rows;
  std::string error;
  if (!tools::ansrender::WriteArtPiece(image, options, request.output, "", error)) return kCli.Fail(error);
  return 0;
}

// The piece's rows as the text screen holds them, 25 at a time.
std::vector<platform::TextCell> ScreenCells(tools::ansrender::DrawnPiece& piece) {
  // Each page goes through the text memory of the piece's own Vga, which serves as scratch space,
  // while the canvas is only read. DrawPiece must have filled `piece` before. The result holds
  // piece.rows times 80 cells, row after row.
  std::vector<platform::TextCell> cells;
  platform::TextCells page;
  platform::Vga& vga = piece.vga;
  constexpr size_t kRowBytes = platform::kTextColumns * 2;
  for (int first = 0; first < piece.rows; first += platform::kTextRows) {
    // The last page may be short: 60 rows give pages of 25, 25 and 10.
    const int count = std::min(platform::kTextRows, piece.rows - first);
    // Clears what the page before left, so that the rows below a short last page are not filled
    // with old text.
    vga.textMemory.fill(0);
    std::memcpy(vga.textMemory.data(), &piece.canvas.cells[size_t(first) * kRowBytes], size_t(count) * kRowBytes);
    platform::ReadTextCells(vga, page);
    // Takes only the rows that belong to the piece: for a last page of 10 rows, 800 of its cells.
    cells.insert(cells.end(), page.begin(), page.begin() + count * platform::kTextColumns);
  }
  return cells;
}

int WriteUtf8(const Request& request, const std::vector<uint8_t>& art, const tools::ansrender::PieceOptions& options) {
  tools::ansrender::DrawnPiece piece;
  tools::ansrender::DrawPiece(art, options, piece);
  const std::string text = tools::CellsAsUtf8(ScreenCells(piece), request.depth);
  // fwrite may only have filled the buffer, so an error such as a full disk can show up as late as
  // the flush. A short write is passed on as code 1, a full one as 0.
  if (ToStdout(request))
    return kCli.FlushStdout(std::fwrite(text.data(), 1, text.size(), stdout) == text.size() ? 0 : 1);
  std::string error;
  if (!tools::WriteFileBytes(request.output, text.data(), text.size(), error)) return kCli.Fail(error);
  return 0;
}

// ANSI on the viewer's canvas, or by the BBS conventions for --standard, as a
// PNG or as UTF-8 text.
int WriteAnsi(const Request& request, const std::vector<uint8_t>& art, std::vector<uint8_t> font) {
  tools::ansrender::PieceOptions options;
  // StandardAnsi comes up only with --utf8 here, because ItemFormat sends --standard without it to
  // WriteItem.
  options.kind = request.standard ? tools::ansrender::PieceKind::StandardAnsi : tools::ansrender::PieceKind::Ansi;
  options.font = std::move(font);
  options.rows = request.rows;
  // The two kinds have canvases of different heights, so the limit for --rows is asked for after
  // the kind is set. A request of 0, the used rows, passes.
  const int32_t canvasRows = tools::ansrender::CanvasRows(options.kind);
  if (request.rows > canvasRows)
    return kCli.Usage("--rows takes a number of rows from 1 to " + std::to_string(canvasRows));
  if (request.utf8) return WriteUtf8(request, art, options);
  std::string error;
  if (!tools::ansrender::RenderPiece(art, options, request.output, "", error)) return kCli.Fail(error);
  return 0;
}

// -o DIR: the batch program beside this one (in the build) or in the
// installation's libexec folder takes over with the same command line.
int RunBatchProgram(char** argv) {
  // The link names the running executable itself, so the batch program is found whatever the
  // current folder or PATH is. readlink writes no closing zero, hence the string is built from
  // `length`.
  char self[PATH_MAX];
  const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (length > 0) {
    const std::filesystem::path here = std::filesystem::path(std::string(self, size_t(length))).parent_path();
    // For /usr/bin/ans-render this tries /usr/bin/ans-render-batch, then
    // /usr/bin/../libexec/korvale2/ans-render-batch. execv returns only when it fails, so the loop
    // goes on to the second path just when the first could not be started.
    for (const std::filesystem::path& program :
         {here / "ans-render-batch", here / ".." / "libexec" / "korvale2" / "ans-render-batch"})
      ::execv(program.c_str(), argv);
  }
  // Reached only when no program took over; errno comes from the last call that failed.
  return kCli.Fail(std::string("cannot start ans-render-batch: ") + std::strerror(errno));
}

// Looks for whole arguments at any position, before any parsing: "-o" is found after the inputs
// too, but "-oDIR" is not a match. argv[0] is passed over.
bool Given(int argc, char** argv, std::initializer_list<const char*> names) {
  for (int i = 1; i < argc; ++i)
    for (const char* name : names)
      if (std::strcmp(argv[i], name) == 0) return true;
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  // Asked before -o, so --help together with -o shows the text here and starts no batch.
  if (Given(argc, argv, {"--help", "-h"})) return kCli.Help();
  // Must come before ReadRequest, which does not know -o or -j and insists on exactly two paths.
  if (Given(argc, argv, {"-o"})) return RunBatchProgram(argv);
  Request request;
  if (const std::optional<int> exit = ReadRequest(argc, argv, request)) return *exit;
  std::vector<uint8_t> art, font;
  if (const std::optional<int> exit = ReadInputs(request, art, font)) return *exit;
  const std::optional<textscreen::ArtFormat> format = ItemFormat(request, art);
  // With --utf8 a format does not lead to WriteItem, which writes only PNGs.
  if (format && !request.utf8) return WriteItem(request, art, *format, font);
  // Only --utf8 requests with a format get this far. Ansi goes on to WriteAnsi; a BinaryText file,
  // for example, is refused, whether it was recognised or named with --format.
  if (format && *format != textscreen::ArtFormat::Ansi)
    return kCli.Usage("--utf8 writes ANSI art only, not " + std::string(textscreen::ArtFormatName(*format)));
  return WriteAnsi(request, art, std::move(font));
}
