// The run's state: one instance for the program's lifetime, handed to every part
// that reads it; every field false, zero or empty when the program starts.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/program_state.h"
#include "archive/resource_archive.h"
#include "music/music_control.h"
#include "picture/picture_image.h"
#include "textscreen/art_image.h"
#include "textscreen/list_menu.h"
#include "textscreen/terminal_playback.h"
#include "textscreen/text_canvas.h"

namespace app {

// An item of a pack that was not made for this program (a folder or a ZIP of
// the scene's art): drawn by the scene's ANSI conventions, its content ending
// before its SAUCE record, its title shown while it is open.
struct ForeignItem {
  bool iceColours = false;  // blink bits are bright backgrounds, as the SAUCE flag asks
  std::string title;        // UTF-8, for the window title; may be empty
  textscreen::ArtFormat format = textscreen::ArtFormat::Ansi;  // how an art item is read
};

// A foreign ANSI item playing at modem speed on the item's first screen.
struct ItemPlayback {
  std::unique_ptr<textscreen::TerminalPlayback> terminal;  // null: none plays
  ForeignItem item;
  int32_t rows = 25;  // of the terminal's screen: 50 with 8-line characters
  // A piece wider than the screen plays on a terminal of its own width, whose
  // columns in view (ArtColumn on) are copied to the item area.
  std::unique_ptr<textscreen::TextCanvas> wide;
  int64_t sidewaysNs = INT64_MIN / 2;  // when Left or Right last moved it
  bool started = false;                // the clock starts with the view's first pass
  int64_t titleShownNs = 0;
};

// A picture of such a pack, shown on the picture screen. Its file may be larger
// than an archive entry holds, so it does not go through the archive: the pack
// keeps its bytes and hands over a reader, called when the picture is opened.
struct ForeignPicture {
  std::string title;                            // UTF-8, for the window title
  std::function<bool(picture::Picture&)> read;  // false: nothing to show but the picture's note
};

struct ViewerState : music::MusicState {
  bool UseAltFont = false;  // the last text view asked for the alternate font
  // The item area below the panel: the rows a loader clears, and the last canvas
  // row a view shows. A foreign pack's items may be taller than these.
  int32_t ItemRows = 175;
  int32_t LastShownRow = 174;
  std::map<std::string, ForeignItem> ForeignItems;  // by archive name; empty for a pack of our own
  bool ItemBlinks = false;                          // the open item turned blinking on
  bool ItemTitled = false;                          // the open item set the window title
  int32_t OpeningBaud = textscreen::kAtOnce;        // foreign ANSI items play at this speed
  ItemPlayback Playback;
  // The pictures of such a pack, by the archive name of each one's stub entry.
  std::map<std::string, ForeignPicture> ForeignPictures;
  std::unique_ptr<textscreen::ArtImage> OpenArt;  // the open foreign art item, as read
  int32_t ArtX = 0, ArtY = 0, ArtColumn = 0;      // where it is drawn; its first column in view
  std::string ArtTitle;                           // its title, without the columns in view
  bool ArtLook = false;                           // it changed the VGA's font, palette or cells
  std::unique_ptr<textscreen::TextCanvas> Canvas;
  std::unique_ptr<archive::ResourceArchive> Archive;
  std::unique_ptr<textscreen::ListMenu> Menu;
  ProgramState Program;
};

}  // namespace app
