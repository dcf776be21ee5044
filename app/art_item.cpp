// The open art item's look goes through the same VGA services and registers
// the program already uses, so every host shows it; closing the item puts the
// pack's back.
#include "app/art_item.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "picture/palette.h"
#include "platform/machine/key_codes.h"
#include "platform/machine/pc.h"
#include "platform/machine/ports.h"
#include "textscreen/art_file.h"

namespace app {

namespace {

constexpr int32_t kScreenColumns = 80, kCtrlStep = 40;
// The Amiga font in ISO-8859-1 order, as the Amiga wrote its text; a pack of
// our own may have only the alternate font, in code page 437 order.
constexpr const char* kAmigaFontNames[] = {"AMIGAL1.AFN", "AMIGA.AFN"};

// The columns in view, drawn over the item area.
void DrawColumns(ViewerState& state) {
  const textscreen::ArtImage& image = *state.OpenArt;
  textscreen::TextCanvas& canvas = *state.Canvas;
  const int32_t rows = std::min(image.height, canvas.height - state.ArtY);
  const int32_t columns = std::min(image.width - state.ArtColumn, kScreenColumns);
  for (int32_t y = 0; y < rows; ++y)
    std::memcpy(canvas.Cell(state.ArtX, state.ArtY + y), image.Cell(state.ArtColumn, y), size_t(columns) * 2);
  canvas.lastUsedRow = state.ArtY + std::max(std::min(image.DrawnRows(), rows) - 1, 0);
}

void ShowTitle(ViewerState& state) {
  const textscreen::ArtImage& image = *state.OpenArt;
  std::string title = state.ArtTitle;
  if (image.width > kScreenColumns)
    title += (title.empty() ? "" : "  ") + std::string("columns ") + std::to_string(state.ArtColumn + 1) + "-" +
             std::to_string(state.ArtColumn + kScreenColumns) + " of " + std::to_string(image.width) + " (Left, Right)";
  if (!image.note.empty()) title += std::string(title.empty() ? "" : "  ") + "[" + image.note + "]";
  platform::Pc().host().SetTitle(title);
  state.ItemTitled = true;
}

// Text colours 0 to 15 are DAC entries 0 to 15 while the program runs.
void LoadPalette(const textscreen::ArtPalette& palette) {
  platform::Machine& pc = platform::Pc();
  pc.OutPort(platform::kDacWriteIndex, 0);
  for (const textscreen::Rgb6& colour : palette)
    for (uint8_t component : colour) pc.OutPort(platform::kDacData, component);
}

void LoadLook(ViewerState& state, textscreen::ArtImage& image) {
  platform::Vga& vga = platform::Pc().vga;
  std::vector<uint8_t> amiga;
  int32_t size = 0;
  for (const char* name : kAmigaFontNames)
    if (image.amigaFont && !image.hasFont && state.Archive->LoadEntry(name, amiga, size) == 0 &&
        size >= platform::kFontSize) {
      image.font = {16, 256, std::vector<uint8_t>(amiga.begin(), amiga.begin() + platform::kFontSize)};
      image.hasFont = true;
    }
  if (image.hasFont) {
    vga.LoadUserFont(image.font.bits.data(), image.font.height, 0);
    if (image.font.glyphs == 512) {
      vga.LoadUserFont(image.font.bits.data() + size_t(256 * image.font.height), image.font.height, 1);
      vga.SelectCharSets(true);
    }
    state.ArtLook = true;
  }
  if (image.hasPalette) {
    LoadPalette(image.palette);
    state.ArtLook = true;
  }
  if (!image.nineDots) {
    vga.SetEightDotCells(true);
    state.ArtLook = true;
  }
}

}  // namespace

void OpenArtItem(ViewerState& state, const ForeignItem& item, const std::vector<uint8_t>& data, int32_t size, int32_t x,
                 int32_t y) {
  CloseArtItem(state);  // the item opened again, or another over it
  state.OpenArt = std::make_unique<textscreen::ArtImage>(textscreen::ReadArt(item.format, data.data(), size));
  textscreen::ArtImage& image = *state.OpenArt;
  state.ArtX = x;
  state.ArtY = y;
  state.ArtTitle = item.title;
  LoadLook(state, image);
  ShowArtItemAgain(state, item);
}

void ShowArtItemAgain(ViewerState& state, const ForeignItem& item) {
  state.ArtColumn = 0;
  DrawColumns(state);
  // Art drawn for blinking shows blinking; with the iCE flag (or the file's own
  // request) the same bits are the bright backgrounds its artist chose.
  state.ItemBlinks = !item.iceColours && !state.OpenArt->iceColours;
  platform::Pc().vga.SetBlink(state.ItemBlinks);
  ShowTitle(state);
}

int32_t SidewaysColumn(const textscreen::KeyStateTable& keys, int32_t column, int32_t width) {
  const int32_t step = keys[platform::kKeyCtrl] ? kCtrlStep : 1;
  if (keys[platform::kKeyLeft]) column -= step;
  if (keys[platform::kKeyRight]) column += step;
  return std::clamp(column, 0, width - kScreenColumns);
}

void ScrollArtSideways(ViewerState& state, const textscreen::KeyStateTable& keys) {
  if (!state.OpenArt || state.OpenArt->width <= kScreenColumns) return;
  const int32_t column = SidewaysColumn(keys, state.ArtColumn, state.OpenArt->width);
  if (column == state.ArtColumn) return;
  state.ArtColumn = column;
  DrawColumns(state);
  ShowTitle(state);
}

void CloseArtItem(ViewerState& state) {
  if (!state.OpenArt) return;
  state.OpenArt.reset();
  if (!state.ArtLook) return;
  platform::Vga& vga = platform::Pc().vga;
  vga.RestoreRomFont();
  vga.LoadUserFont(platform::kRomFont.data(), 16, 1);
  vga.SelectCharSets(false);
  vga.SetEightDotCells(false);
  picture::SetTextPalette(0);
  state.ArtLook = false;
}

}  // namespace app
