// Draws ANSI art made for DOS's ANSI.SYS and the BBS terminals, as those drew
// it: art that comes from a folder or a ZIP of the scene's packs rather than
// from an archive made for this program.
#pragma once

#include <cstdint>
#include <memory>

#include "textscreen/text_canvas.h"

namespace textscreen {

// Rows of the item area that such art may use in the viewer (its canvas has
// 25 + kStandardItemRows rows then); a taller piece shows its top part.
constexpr int32_t kStandardItemRows = 2000;

struct StandardAnsiResult {
  bool brightBackgrounds = false;  // the file asked for them itself (ESC[?33h)
};

// Interprets the content of `size` bytes of `data` (up to the end-of-file mark
// before a SAUCE record, or the first one) into `canvas` from (originX,
// originY), and sets lastUsedRow from originY on. Positions are 1-based, row
// first, missing or 0 parameters mean 1; the wrap is immediate; the cursor
// stays on the art's `columns` columns and between originY and the canvas's last row.
// The blink bit (attribute bit 7) is set for SGR 5. Nothing is an error.
StandardAnsiResult RenderStandardAnsi(const uint8_t* data, int32_t size, TextCanvas& canvas, int32_t originX,
                                      int32_t originY, int32_t columns = 80);

struct StandardAnsiInterpreter;

// The same conventions on a terminal's screen, fed a byte at a time as a modem
// brought them: `rows` canvas rows of `columns` columns from (originX, originY)
// are the screen, and the cursor passing its last row (a line feed, the wrap)
// scrolls it up, the new row blank in the current colours. Feed every byte of
// the content, SAUCE record excluded.
class AnsiTerminal {
 public:
  AnsiTerminal(TextCanvas& canvas, int32_t originX, int32_t originY, int32_t rows, int32_t columns = 80);
  ~AnsiTerminal();
  AnsiTerminal(const AnsiTerminal&) = delete;
  AnsiTerminal& operator=(const AnsiTerminal&) = delete;

  void Feed(uint8_t c);
  // The output speed the file asked for (ESC[Ps1;Ps2*r) since the last call:
  // -1 none, 0 no limit, else bits per second.
  int32_t TakeSpeedRequest();
  // The file asked for bright backgrounds (ESC[?33h) and did not take them back.
  bool BrightBackgrounds() const;

 private:
  std::unique_ptr<StandardAnsiInterpreter> interpreter_;
};

}  // namespace textscreen
