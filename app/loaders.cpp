// The item loaders: an archive entry fetched, handed to its renderer, released.
#include <vector>

#include "app/art_item.h"
#include "app/playback.h"
#include "app/viewer.h"
#include "platform/machine/pc.h"
#include "textscreen/ansi_interpreter.h"
#include "textscreen/sauce.h"

namespace app {

namespace {

constexpr int32_t kItemWidth = 80;
constexpr uint8_t kBlack = 0, kDarkGrey = 8, kWhite = 15;
constexpr const char* kAltFontName = "AMIGA.AFN";

const ForeignItem* FindForeignItem(const ViewerState& state, const std::string& name) {
  const auto found = state.ForeignItems.find(archive::UpperCaseName(name));
  return found == state.ForeignItems.end() ? nullptr : &found->second;
}

void ShowItemTitle(ViewerState& state, const ForeignItem& item) {
  platform::Pc().host().SetTitle(item.title);
  state.ItemTitled = true;
}

}  // namespace

void LoadListItem(ViewerState& state, const std::string& name) {
  textscreen::ListMenu& menu = *state.Menu;
  std::vector<uint8_t> buffer;
  int32_t size = 0;
  if (state.Archive->LoadEntry(name, buffer, size) != 0) {
    state.Canvas->WriteLine("Error reading List...");
    return;
  }
  menu.Parse(buffer.data(), size);
  state.Canvas->FillRect(menu.left, menu.top, menu.right, menu.bottom, kBlack, kBlack);
}

void LoadAnsiItem(ViewerState& state, const std::string& name, int32_t x, int32_t y) {
  textscreen::TextCanvas& canvas = *state.Canvas;
  canvas.FillRect(x, y, x + kItemWidth - 1, y + state.ItemRows - 1, kBlack, kBlack);
  canvas.MoveTo(x, y);
  std::vector<uint8_t> buffer;
  int32_t size = 0;
  if (state.Archive->LoadEntry(name, buffer, size) != 0) {
    canvas.WriteLine("Error reading ANS...");  // black on black, as the fill left it
    return;
  }
  const ForeignItem* foreign = FindForeignItem(state, name);
  if (!foreign) {
    textscreen::RenderAnsi(buffer.data(), size, canvas, int16_t(x), int16_t(y));
    return;
  }
  // ANSI art may arrive at modem speed; the other formats were never sent so.
  if (state.OpeningBaud != textscreen::kAtOnce && foreign->format == textscreen::ArtFormat::Ansi) {
    PreparePlayback(state, *foreign, buffer, size, x, y);
    return;
  }
  OpenArtItem(state, *foreign, buffer, size, x, y);
}

// The alternate font comes into force after the text is drawn, before it
// scrolls in, and then shows every character on the screen, the panel's too.
// A font entry shorter than a whole font changes only the glyphs it holds.
void LoadTextItem(ViewerState& state, const std::string& name, int32_t x, int32_t y) {
  textscreen::TextCanvas& canvas = *state.Canvas;
  canvas.FillRect(x, y, x + kItemWidth - 1, y + state.ItemRows - 1, kWhite, kDarkGrey);
  canvas.MoveTo(x, y);
  canvas.lastUsedRow = y;
  std::vector<uint8_t> buffer;
  int32_t size = 0;
  if (state.Archive->LoadEntry(name, buffer, size) != 0) {
    canvas.WriteLine("Error reading ASC...");
    return;
  }
  // A foreign text ends before its end-of-file mark and SAUCE record.
  const ForeignItem* foreign = FindForeignItem(state, name);
  const int32_t shown = foreign ? textscreen::ContentSize(buffer.data(), size) : size;
  for (int32_t i = 0; i < shown; ++i) canvas.PutChar(buffer[size_t(i)]);
  if (foreign) ShowItemTitle(state, *foreign);
  if (!state.UseAltFont) return;
  if (state.Archive->LoadEntry(kAltFontName, buffer, size) == 0 && size > 0)
    platform::Pc().vga.LoadFont(buffer.data(), size_t(size));
}

}  // namespace app
