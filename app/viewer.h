// The viewer's main loop, its smooth scroll and the item loaders.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "app/viewer_state.h"
#include "textscreen/list_menu.h"

namespace app {

// Where an item is drawn, and the view's position at its top.
constexpr int32_t kItemColumn = 0, kItemRow = 25;
constexpr int32_t kItemTopScroll = -25;

// A list entry's file name taken apart the way the viewer chooses what to open.
struct EntryName {
  std::string directory;  // up to and including the last "\" or ":"
  std::string baseName;   // before the first ".", at most 8 characters
  std::string extension;  // from that "." on, at most 4 characters; empty without a dot
};
EntryName SplitEntryName(std::string_view name);

// scrollY in a view after one pass of the held scroll keys (Up, Down, PgUp,
// PgDn, Home, End in that order), clamped to -25 .. 24 - lastUsedRow with the
// top winning when the item is shorter than a screen; the bottom limit goes no
// further than the last canvas row a view shows (row 174 for a pack of our own).
// A screen of 50 rows (an item in 8-line characters) moves the bottom limit.
int32_t ScrollForKeys(const textscreen::KeyStateTable& keys, int32_t scrollY, int32_t lastUsedRow,
                      int32_t lastShownRow = 174, int32_t screenRows = 25);

// The main loop; returns when Esc is pressed in the list.
void RunViewer(ViewerState& state);
// Moves the canvas's scrollY one row at a time to `target`, showing every step.
void SmoothScroll(ViewerState& state, int16_t target);
// F1, F2, F3: the first of them held switches the music and is cleared.
void HandleMusicKeys(ViewerState& state, textscreen::KeyStateTable& keys);

// Parses a list entry into the menu and blanks the menu window; the next List
// pass draws it. A missing entry writes "Error reading List..." at the cursor.
void LoadListItem(ViewerState& state, const std::string& name);
// Clears 80 x ItemRows cells from (x, y) black and renders ANSI art there (a
// foreign item by the scene's conventions, with its colours and title).
void LoadAnsiItem(ViewerState& state, const std::string& name, int32_t x, int32_t y);
// Clears 80 x ItemRows cells from (x, y) white on dark grey and writes a plain
// text there; then loads the alternate font if UseAltFont.
void LoadTextItem(ViewerState& state, const std::string& name, int32_t x, int32_t y);

}  // namespace app
