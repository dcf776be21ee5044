// The viewer's main loop: Esc, Enter and the music keys once per press, the
// navigation keys on every pass while they are held.
#include "app/viewer.h"

#include <algorithm>

#include "app/art_item.h"
#include "app/music_panel.h"
#include "app/picture_item.h"
#include "app/playback.h"
#include "music/music_control.h"
#include "platform/machine/key_codes.h"
#include "platform/machine/pc.h"

namespace app {

namespace {

enum class ViewMode { List, View };

constexpr uint32_t kEscWaitMs = 140;
constexpr uint32_t kMenuRedrawWaitMs = 110;
constexpr uint32_t kViewPassWaitMs = 8;
constexpr uint32_t kScrollStepWaitMs = 3;
constexpr int32_t kScreenRows = 25;
constexpr size_t kBaseNameLength = 8, kExtensionLength = 4;

struct MusicKey {
  uint8_t key;
  const char* module;
  int number;
};
constexpr MusicKey kMusicKeys[] = {
    {platform::kKeyF1, "KORVALE.AMD", 1}, {platform::kKeyF2, "1ST_TIME.AMD", 2}, {platform::kKeyF3, "DNBFORCE.AMD", 3}};

void ShowItemArea(ViewerState& state) { state.Canvas->ShowRect(0, 0, 79, state.LastShownRow); }

// A foreign item's blinking, title and look last while it is open.
void LeaveItem(ViewerState& state) {
  StopPlayback(state);
  CloseArtItem(state);
  if (state.ItemBlinks) platform::Pc().vga.SetBlink(false);
  if (state.ItemTitled) platform::Pc().host().SetTitle("");
  state.ItemBlinks = state.ItemTitled = false;
}

// The extension test is exact: "PIC.ans" opens nothing, although the archive
// itself would find the entry whatever its case.
void OpenSelected(ViewerState& state, ViewMode& mode) {
  const std::string name = state.Menu->selectedName;
  const EntryName parts = SplitEntryName(name);
  if (parts.extension == ".AL") {
    LoadListItem(state, name);
  } else if (parts.extension == ".ANS") {
    LoadAnsiItem(state, name, kItemColumn, kItemRow);
    mode = ViewMode::View;
    SmoothScroll(state, kItemTopScroll);
  } else if (parts.extension == ".ASC" || parts.extension == ".AMC") {
    // An .AMC entry shows the .ASC entry of its base name, in the alternate font.
    state.UseAltFont = parts.extension == ".AMC";
    LoadTextItem(state, parts.baseName + ".ASC", kItemColumn, kItemRow);
    mode = ViewMode::View;
    SmoothScroll(state, kItemTopScroll);
  } else if (parts.extension == ".AMD") {
    music::StopMusic(state.Program.Player, state);
    music::StartMusic(state.Program.Player, state, *state.Archive, name);
  } else if (parts.extension == ".PIC") {
    ShowPictureItem(state, name);
  }
}

}  // namespace

void HandleMusicKeys(ViewerState& state, textscreen::KeyStateTable& keys) {
  for (const MusicKey& music : kMusicKeys) {
    if (!keys[music.key]) continue;
    music::StopMusic(state.Program.Player, state);
    music::StartMusic(state.Program.Player, state, *state.Archive, music.module);
    ShowMusicPanel(*state.Canvas, music.number);
    keys[music.key] = 0;
    return;
  }
}

EntryName SplitEntryName(std::string_view name) {
  EntryName parts;
  const size_t cut = name.find_last_of("\\:");
  const size_t restStart = cut == std::string_view::npos ? 0 : cut + 1;
  parts.directory = std::string(name.substr(0, restStart));
  const std::string_view rest = name.substr(restStart);
  const size_t dot = rest.find('.');
  parts.baseName = std::string(rest.substr(0, std::min(dot, kBaseNameLength)));
  if (dot != std::string_view::npos) parts.extension = std::string(rest.substr(dot, kExtensionLength));
  return parts;
}

// Every pass shows canvas rows 0 to lastShownRow only, so an item that reaches
// further down stops scrolling when that row is on the screen's last row: below
// it the screen would keep whatever it showed before, rows that no pass draws.
int32_t ScrollForKeys(const textscreen::KeyStateTable& keys, int32_t scrollY, int32_t lastUsedRow, int32_t lastShownRow,
                      int32_t screenRows) {
  const int32_t bottom = screenRows - 1 - std::min(lastUsedRow, lastShownRow);
  if (keys[platform::kKeyUp]) scrollY += 1;
  if (keys[platform::kKeyDown]) scrollY -= 1;
  if (keys[platform::kKeyPgUp]) scrollY += kScreenRows;
  if (keys[platform::kKeyPgDn]) scrollY -= kScreenRows;
  if (keys[platform::kKeyHome]) scrollY = kItemTopScroll;
  if (keys[platform::kKeyEnd]) scrollY = bottom;
  if (scrollY < bottom) scrollY = bottom;
  if (scrollY > kItemTopScroll) scrollY = kItemTopScroll;
  return scrollY;
}

void SmoothScroll(ViewerState& state, int16_t target) {
  textscreen::TextCanvas& canvas = *state.Canvas;
  const int32_t to = target;
  while (to > canvas.scrollY) {
    ++canvas.scrollY;
    ShowItemArea(state);
    platform::Pc().DelayMs(kScrollStepWaitMs);
  }
  while (to < canvas.scrollY) {
    --canvas.scrollY;
    ShowItemArea(state);
    platform::Pc().DelayMs(kScrollStepWaitMs);
  }
}

// Only Esc, Enter and F1-F3 are cleared after use. The navigation keys act on
// every pass while held; the menu is paced by the wait after each redraw, a
// view by the wait of each pass. Esc held in a view leaves it, and the next
// repeated make code, arriving in the list, ends the program.
void RunViewer(ViewerState& state) {
  textscreen::KeyStateTable& keys = state.Program.Keyboard.KeyStateTable;
  textscreen::TextCanvas& canvas = *state.Canvas;
  textscreen::ListMenu& menu = *state.Menu;
  platform::Machine& pc = platform::Pc();
  ViewMode mode = ViewMode::List;
  bool quitRequested = false;

  while (keys[platform::kKeyEnter]) pc.Idle();  // the Enter that answered a question is still down
  do {
    if (keys[platform::kKeyEsc]) {
      if (mode == ViewMode::List) {
        quitRequested = true;
      } else {
        if (state.UseAltFont) pc.vga.RestoreRomFont();
        LeaveItem(state);
        SmoothScroll(state, 0);
        mode = ViewMode::List;
      }
      pc.DelayMs(kEscWaitMs);
      keys[platform::kKeyEsc] = 0;
    }
    if (keys[platform::kKeyEnter]) {
      if (!FinishPlayback(state)) OpenSelected(state, mode);
      keys[platform::kKeyEnter] = 0;
    }
    HandleMusicKeys(state, keys);
    if (mode == ViewMode::List) {
      menu.HandleKeys(keys);
      if (menu.dirty) {
        menu.Draw(canvas);
        pc.DelayMs(kMenuRedrawWaitMs);
      }
      pc.Idle();
    } else if (!PlaybackPass(state, keys)) {
      ScrollArtSideways(state, keys);
      canvas.scrollY = ScrollForKeys(keys, canvas.scrollY, canvas.lastUsedRow, state.LastShownRow, pc.vga.TextRows());
      pc.DelayMs(kViewPassWaitMs);
      ShowItemArea(state);
    }
  } while (!quitRequested);
}

}  // namespace app
