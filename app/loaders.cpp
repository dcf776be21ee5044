// The item loaders: an archive entry fetched, handed to its renderer, released.
#include <vector>

#include "app/viewer.h"
#include "platform/machine/pc.h"
#include "textscreen/ansi_interpreter.h"

namespace app {

namespace {

constexpr int32_t kItemWidth = 80, kItemHeight = 175;
constexpr uint8_t kBlack = 0, kDarkGrey = 8, kWhite = 15;
constexpr const char* kAltFontName = "AMIGA.AFN";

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
  canvas.FillRect(x, y, x + kItemWidth - 1, y + kItemHeight - 1, kBlack, kBlack);
  canvas.MoveTo(x, y);
  std::vector<uint8_t> buffer;
  int32_t size = 0;
  if (state.Archive->LoadEntry(name, buffer, size) != 0) {
    canvas.WriteLine("Error reading ANS...");  // black on black, as the fill left it
    return;
  }
  textscreen::RenderAnsi(buffer.data(), size, canvas, int16_t(x), int16_t(y));
}

// The alternate font comes into force after the text is drawn, before it
// scrolls in, and then shows every character on the screen, the panel's too.
// A font entry shorter than a whole font changes only the glyphs it holds.
void LoadTextItem(ViewerState& state, const std::string& name, int32_t x, int32_t y) {
  textscreen::TextCanvas& canvas = *state.Canvas;
  canvas.FillRect(x, y, x + kItemWidth - 1, y + kItemHeight - 1, kWhite, kDarkGrey);
  canvas.MoveTo(x, y);
  canvas.lastUsedRow = y;
  std::vector<uint8_t> buffer;
  int32_t size = 0;
  if (state.Archive->LoadEntry(name, buffer, size) != 0) {
    canvas.WriteLine("Error reading ASC...");
    return;
  }
  for (uint8_t c : buffer) canvas.PutChar(c);
  if (!state.UseAltFont) return;
  if (state.Archive->LoadEntry(kAltFontName, buffer, size) == 0 && size > 0)
    platform::Pc().vga.LoadFont(buffer.data(), size_t(size));
}

}  // namespace app
