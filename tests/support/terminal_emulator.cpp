/*
 * Feeds terminal output to a libvterm screen and reads the result back cell by cell, so that tests
 * can draw it or compare it with a VGA text screen. Bytes enter through Feed; during that call
 * libvterm's callbacks record cursor visibility, the alternate screen and the replies it sends.
 * Cell turns a stored cell into a character, RGB colours and a blink flag, and both the picture
 * and the comparison are built on it. Colours are compared exactly, so the palette that
 * UseVgaColours installs affects the outcome.
 */
#include "tests/support/terminal_emulator.h"

#include <vterm.h>

#include <cstdio>
#include <map>
#include <utility>

#include "platform/machine/compose_frame.h"
#include "platform/terminal/text_cells.h"

namespace tests {

namespace {

// In ANSI order, where 1 is red and 4 is blue; a VGA attribute numbers these two the other way
// round.
constexpr platform::Rgb kVgaColours[16] = {{0, 0, 0},     {170, 0, 0},    {0, 170, 0},    {170, 85, 0},
                                           {0, 0, 170},   {170, 0, 170},  {0, 170, 170},  {170, 170, 170},
                                           {85, 85, 85},  {255, 85, 85},  {85, 255, 85},  {255, 255, 85},
                                           {85, 85, 255}, {255, 85, 255}, {85, 255, 255}, {255, 255, 255}};

void Collect(const char* bytes, size_t length, void* user) { static_cast<std::string*>(user)->append(bytes, length); }

}  // namespace

TerminalEmulator::TerminalEmulator(int rows, int columns) : vt_(vterm_new(rows, columns)) {
  vterm_set_utf8(vt_, 1);
  screen_ = vterm_obtain_screen(vt_);
  // Static because libvterm keeps the pointer, not a copy. All emulators share the table; the user
  // pointer passed with it tells them apart.
  static const VTermScreenCallbacks callbacks = [] {
    VTermScreenCallbacks c{};
    c.settermprop = [](VTermProp prop, VTermValue* value, void* self) { return OnProperty(int(prop), value, self); };
    return c;
  }();
  vterm_screen_set_callbacks(screen_, &callbacks, this);
  // Without the alternate buffer libvterm refuses the switch to it, and the property callback
  // would not report one.
  vterm_screen_enable_altscreen(screen_, 1);
  vterm_screen_reset(screen_, 1);
  vterm_output_set_callback(vt_, Collect, &replies_);
}

TerminalEmulator::~TerminalEmulator() { vterm_free(vt_); }

// Returning 1 accepts the change; on 0 libvterm would not store the new value of the property.
int TerminalEmulator::OnProperty(int prop, void* value, void* self) {
  auto* term = static_cast<TerminalEmulator*>(self);
  const auto* v = static_cast<VTermValue*>(value);
  if (prop == VTERM_PROP_CURSORVISIBLE) term->cursorVisible_ = v->boolean;
  if (prop == VTERM_PROP_ALTSCREEN) term->alternateScreen_ = v->boolean;
  return 1;
}

void TerminalEmulator::Feed(std::string_view bytes) {
  vterm_input_write(vt_, bytes.data(), bytes.size());
  vterm_screen_flush_damage(screen_);
}

void TerminalEmulator::Resize(int rows, int columns) { vterm_set_size(vt_, rows, columns); }

// Replaces the sixteen indexed colours only; the default foreground and background are separate
// settings in libvterm.
void TerminalEmulator::UseVgaColours() {
  VTermState* state = vterm_obtain_state(vt_);
  for (int i = 0; i < 16; ++i) {
    VTermColor colour;
    vterm_color_rgb(&colour, kVgaColours[i].r, kVgaColours[i].g, kVgaColours[i].b);
    vterm_state_set_palette_color(state, i, &colour);
  }
}

EmulatorCell TerminalEmulator::Cell(int row, int column) const {
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, VTermPos{row, column}, &cell);
  EmulatorCell out;
  // Only the first code point is kept, without combining marks. It is 0 in a cell never written,
  // which callers treat as a blank.
  out.character = cell.chars[0];
  auto rgb = [this](VTermColor c) {
    vterm_screen_convert_color_to_rgb(screen_, &c);
    return platform::Rgb{c.rgb.red, c.rgb.green, c.rgb.blue};
  };
  out.foreground = rgb(cell.fg);
  out.background = rgb(cell.bg);
  out.blink = cell.attrs.blink;
  return out;
}

int TerminalEmulator::CursorRow() const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.row;
}

int TerminalEmulator::CursorColumn() const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.col;
}

// Hands over the replies gathered since the last call and leaves the buffer empty.
std::string TerminalEmulator::TakeReplies() { return std::exchange(replies_, {}); }

platform::Image EmulatorPicture(const TerminalEmulator& term, int top, int left, int rows, int columns) {
  using namespace platform;
  std::map<char32_t, uint8_t> codes;
  // Counts down so that, where two codes share a character, the lower one is stored last and wins.
  for (int code = 255; code >= 0; --code) codes[CellCharacter(uint8_t(code))] = uint8_t(code);
  Image image;
  image.width = columns * kCellWidth;
  image.height = rows * kCellHeight;
  // The fill also sets alpha to opaque; the loops below write only red, green and blue.
  image.rgba.assign(size_t(image.width) * size_t(image.height) * 4, 0xFF);
  for (int row = 0; row < rows; ++row)
    for (int column = 0; column < columns; ++column) {
      const EmulatorCell cell = term.Cell(top + row, left + column);
      const auto found = codes.find(cell.character == 0 ? U' ' : cell.character);
      const uint8_t code = found == codes.end() ? uint8_t('?') : found->second;
      for (int y = 0; y < kCellHeight; ++y)
        for (int x = 0; x < kCellWidth; ++x) {
          // The ninth column repeats the eighth for the line-drawing codes.
          const int dotX = x == 8 ? (code >= 0xC0 && code <= 0xDF ? 7 : -1) : x;
          // A glyph is 16 bytes, one a row, with bit 7 leftmost: row 3 of code 41h is byte 65 * 16
          // + 3 = 1043.
          const bool dot = dotX >= 0 && (kRomFont[size_t(code) * 16 + size_t(y)] >> (7 - dotX)) & 1;
          const Rgb c = dot ? cell.foreground : cell.background;
          uint8_t* p =
              &image.rgba[(size_t(row * kCellHeight + y) * size_t(image.width) + size_t(column * kCellWidth + x)) * 4];
          p[0] = c.r;
          p[1] = c.g;
          p[2] = c.b;
        }
    }
  return image;
}

// Empty when the screens agree. Characters are checked first, then blinking if asked for, then the
// colours dot by dot against the composed frame.
std::string CompareWithTextScreen(const TerminalEmulator& term, int top, int left, const platform::Vga& vga,
                                  uint64_t frame, bool blinkAttribute) {
  using namespace platform;
  Image picture;
  // With blinkAttribute the picture is always that of frame 0, and blinking is judged by the
  // cell's flag instead of by the given frame.
  ComposeFrame(vga, blinkAttribute ? 0 : frame, picture);
  const bool cursorShows = vga.CursorVisible() && vga.cursorRow < kTextRows && vga.cursorColumn < kTextColumns;
  std::string differences;
  int count = 0;
  auto note = [&](int row, int column, const std::string& what) {
    // Counts every difference but describes the first eight: 11 give eight lines and "3 more".
    if (++count > 8) return;
    char where[64];
    std::snprintf(where, sizeof where, "cell %d,%d: ", row, column);
    differences += where + what + "\n";
  };
  auto hex = [](Rgb c) {
    char text[16];
    std::snprintf(text, sizeof text, "%02X%02X%02X", c.r, c.g, c.b);
    return std::string(text);
  };
  for (int row = 0; row < kTextRows; ++row)
    for (int column = 0; column < kTextColumns; ++column) {
      // The cell under a visible cursor is left out entirely, character and colours alike.
      if (cursorShows && row == vga.cursorRow && column == vga.cursorColumn) continue;
      const uint8_t code = vga.Cell(column, row)[0], attr = vga.Cell(column, row)[1];
      const EmulatorCell cell = term.Cell(top + row, left + column);
      // A blank the terminal never wrote shows as a blank too.
      const char32_t shown = cell.character == 0 ? U' ' : cell.character;
      if (shown != CellCharacter(code)) {
        char what[64];
        std::snprintf(what, sizeof what, "U+%04X for code %02Xh", unsigned(shown), code);
        note(row, column, what);
        // With the wrong character the glyph's dots say nothing about the colours, so those are
        // not compared.
        continue;
      }
      // Bit 7 of the attribute means blinking only while the VGA has blinking enabled.
      const bool blinks = vga.BlinkEnabled() && (attr & 0x80);
      if (blinkAttribute && cell.blink != blinks) note(row, column, blinks ? "does not blink" : "blinks");
      for (int y = 0; y < kCellHeight; ++y)
        for (int x = 0; x < 8; ++x) {
          // The loaded font decides which of the cell's two colours a dot should have. A glyph
          // without set dots therefore leaves the foreground unchecked, and the ninth column is
          // not compared.
          const bool dot = (vga.font[code * 16 + y] >> (7 - x)) & 1;
          const uint8_t* p =
              &picture
                   .rgba[(size_t(row * kCellHeight + y) * size_t(picture.width) + size_t(column * kCellWidth + x)) * 4];
          const Rgb want{p[0], p[1], p[2]}, got = dot ? cell.foreground : cell.background;
          if (want != got) {
            note(row, column,
                 std::string(dot ? "foreground " : "background ") + hex(got) + ", the screen shows " + hex(want));
            // Ends the outer loop too, so a cell reports one colour difference at most.
            y = kCellHeight;
            break;
          }
        }
    }
  if (count > 8) differences += std::to_string(count - 8) + " more\n";
  return differences;
}

}  // namespace tests
