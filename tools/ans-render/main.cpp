// ans-render: draws an ANSI file as the viewer would and writes it as a PNG in
// the look of the VGA text mode (9 x 16 cells, bright backgrounds, its font).
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/headless/headless_host.h"
#include "platform/headless/png_writer.h"
#include "textscreen/ansi_interpreter.h"
#include "textscreen/sauce.h"
#include "textscreen/standard_ansi.h"
#include "tools/ans-render/utf8_output.h"
#include "tools/common/cli.h"
#include "tools/common/files.h"

namespace {

constexpr const char* kUsage =
    "usage: ans-render IN.ANS OUT.png [--standard] [--font FILE.AFN] [--rows N]\n"
    "       ans-render IN.ANS OUT.txt|- --utf8 [--colours 16|256|24] [--standard] [--rows N]\n"
    "Draws IN.ANS into the viewer's 80 x 225 text canvas at column 0, row 0, as the\n"
    "viewer draws an item, and writes the used rows (0 to the last row written) as\n"
    "a PNG of 720 pixels by 16 per row, as the VGA text mode shows them.\n"
    "  --standard       draw it as a folder or ZIP item: by the conventions of DOS's\n"
    "                   ANSI.SYS and the BBS terminals, on 2000 rows, without its\n"
    "                   SAUCE record, blink bits as bright backgrounds when the\n"
    "                   record's iCE flag or the file asks for them\n"
    "  --font FILE.AFN  show the text in this 8 x 16 font (256 glyphs, 4096 bytes)\n"
    "  --rows N         write rows 0 to N - 1 instead (1 to the canvas's rows)\n"
    "  --utf8           write the rows as UTF-8 text with SGR colours instead (\"-\":\n"
    "                   standard output), for `cat` in a terminal: code page 437 as\n"
    "                   Unicode, no SAUCE record, blinking cells with blink set\n"
    "  --colours N      24 (the default): 24-bit colours; 256 or 16: the nearest of\n"
    "                   a terminal's 256 or 16 colours\n"
    "  --help           show this text\n";
constexpr tools::Cli kCli{"ans-render", kUsage};

constexpr size_t kMaxEntryBytes = 65535;  // the most an archive entry holds
constexpr int kCanvasRows = 175;          // the viewer's Init(80, 175): 225 rows in all

bool ParseRows(const std::string& text, int& rows) {
  if (text.empty() || text.size() > 4 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  rows = std::stoi(text);
  return rows >= 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> paths;
  std::string fontPath;
  int rows = 0;
  bool standard = false, utf8 = false;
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
    if (arg == "--font" || arg == "--rows") {
      if (i + 1 >= argc) return kCli.Usage(arg + " needs a value");
      const std::string value = argv[++i];
      if (arg == "--font") {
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
  if (!tools::ReadFileBytes(paths[0], art, error)) return kCli.Fail(error);
  const bool toStdout = utf8 && paths[1] == "-";
  if (std::string problem = toStdout ? "" : tools::CheckOutput(paths[1], {paths[0], fontPath}); !problem.empty())
    return kCli.Fail(problem);
  if (art.size() > kMaxEntryBytes)
    return kCli.Fail(paths[0] + ": " + std::to_string(art.size()) +
                     " bytes, more than an archive entry holds (65535); the viewer could never show it");
  if (!fontPath.empty()) {
    if (!tools::ReadFileBytes(fontPath, font, error)) return kCli.Fail(error);
    if (font.size() < size_t(platform::kFontSize))
      return kCli.Fail(fontPath + ": " + std::to_string(font.size()) +
                       " bytes; a font holds 256 glyphs of 16 rows, 4096 bytes");
  }

  platform::HeadlessPc pc;
  platform::Vga& vga = pc.machine.vga;
  vga.SetTextMode();
  vga.SetBlink(false);
  vga.SetCursorShape(0x2000);
  if (!font.empty()) vga.LoadFont(font.data(), size_t(platform::kFontSize));

  // A standard piece gets the viewer's tall item area; its SAUCE flag or its own
  // request decides between blinking and bright backgrounds.
  const int canvasRows = standard ? textscreen::kStandardItemRows - 50 : kCanvasRows;
  textscreen::TextCanvas canvas;
  canvas.Init(platform::kTextColumns, canvasRows);
  canvas.FillRect(0, 0, 79, canvas.height - 1, 0, 0);
  canvas.MoveTo(0, 0);
  if (standard) {
    textscreen::Sauce sauce;
    const bool ice = textscreen::ReadSauce(art.data(), int32_t(art.size()), sauce) && sauce.IceColours();
    if (!textscreen::RenderStandardAnsi(art.data(), int32_t(art.size()), canvas, 0, 0).brightBackgrounds && !ice)
      vga.SetBlink(true);
  } else {
    textscreen::RenderAnsi(art.data(), int32_t(art.size()), canvas, 0, 0);
  }
  if (rows == 0) rows = canvas.lastUsedRow + 1;
  if (rows > canvas.height)
    return kCli.Usage("--rows takes a number of rows from 1 to " + std::to_string(canvas.height));

  // The rows go to the screen a page at a time, through the same presentation
  // and the same picture of the text mode that the viewer's display uses.
  platform::Image image;
  image.width = platform::kTextColumns * platform::kCellWidth;
  image.height = rows * platform::kCellHeight;
  image.rgba.resize(size_t(image.width) * image.height * 4);
  const size_t rowBytes = size_t(image.width) * platform::kCellHeight * 4;
  platform::Image page;
  std::vector<platform::TextCell> cells;
  platform::TextCells pageCells;
  for (int first = 0; first < rows; first += platform::kTextRows) {
    vga.textMemory.fill(0);
    canvas.scrollY = -first;
    canvas.ShowRect(0, 0, 79, canvas.height - 1);
    const int count = std::min(platform::kTextRows, rows - first);
    if (utf8) {
      platform::ReadTextCells(vga, pageCells);
      cells.insert(cells.end(), pageCells.begin(), pageCells.begin() + count * platform::kTextColumns);
      continue;
    }
    platform::ComposeFrame(vga, 0, page);
    std::memcpy(&image.rgba[size_t(first) * rowBytes], page.rgba.data(), size_t(count) * rowBytes);
  }
  canvas.Done();

  if (utf8) {
    const std::string text = tools::CellsAsUtf8(cells, depth);
    if (toStdout) return kCli.FlushStdout(std::fwrite(text.data(), 1, text.size(), stdout) == text.size() ? 0 : 1);
    if (!tools::WriteFileBytes(paths[1], text.data(), text.size(), error)) return kCli.Fail(error);
    return 0;
  }
  if (!platform::WritePng(paths[1], image, error)) return kCli.Fail(error);
  return 0;
}
