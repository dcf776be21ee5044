// The ANSI interpreter: plain bytes become glyphs, escape sequences move the
// cursor, set colours, clear the canvas and save or restore positions.
#include "textscreen/ansi_interpreter.h"

#include <array>

#include "textscreen/ansi_colours.h"

namespace textscreen {

namespace {

constexpr uint8_t kEscape = 27;
constexpr uint8_t kEndOfFile = 26;
constexpr int kMaxDigits = 7;
constexpr int kMaxParams = 32;
constexpr int kMaxSaved = 32;

struct SavedPosition {
  uint8_t column, row;
};

// The whole state of one file: fixed size, nothing allocated, nothing kept.
struct AnsiInterpreter {
  TextCanvas& canvas;
  int16_t originX, originY;
  bool inSequence = false;
  uint32_t digitsValue = 0;
  int digitCount = 0;
  std::array<uint16_t, kMaxParams> params{};
  int paramCount = 0;
  int fgIndex = 7, bgIndex = 0, boldOffset = 0;
  std::array<SavedPosition, kMaxSaved> savedPositions{};
  int savedCount = 0;

  void SetFg(int code) {
    fgIndex = code - 30;
    canvas.SetForeground(kAnsiColourMap[boldOffset + fgIndex]);
  }
  void SetBg(int code) {
    bgIndex = code - 40;
    canvas.SetBackground(kAnsiColourMap[bgIndex]);
  }
  void SetBold(bool on) {
    boldOffset = on ? 8 : 0;
    canvas.SetForeground(kAnsiColourMap[boldOffset + fgIndex]);
    canvas.SetBackground(kAnsiColourMap[bgIndex]);
  }
  // An empty parameter stores nothing, so "ESC[;5H" has one parameter, not two.
  void StoreParam() {
    if (paramCount == kMaxParams || digitCount == 0) return;
    params[paramCount++] = uint16_t(digitsValue);
  }
  void ClearDigits() {
    digitsValue = 0;
    digitCount = 0;
  }
  void ResetSequence() {
    paramCount = 0;
    ClearDigits();
    inSequence = false;
  }
  void ClearArt();
  void Execute(uint8_t letter);
  void Feed(uint8_t c);
};

// "Clear screen" clears the whole canvas, not only the art's area: the panel
// above a viewed item goes too, and so do the canvas colours, cursor and both
// scroll offsets. Art that starts with it leaves a black list screen behind,
// as the program always did. The interpreter's colour state stays, so output
// goes on in light grey until the next "m".
void AnsiInterpreter::ClearArt() {
  canvas.Clear();
  canvas.MoveTo(originX, originY);
}

void AnsiInterpreter::Execute(uint8_t letter) {
  const int32_t x = canvas.GetX(), y = canvas.GetY();
  const uint16_t p0 = params[0], p1 = params[1];
  switch (letter) {
    case 'A':
      if (paramCount == 1) canvas.MoveTo(x, y - p0);
      break;
    case 'B':
      if (paramCount == 1) canvas.MoveTo(x, y + p0);
      break;
    case 'C':
      if (paramCount == 1) canvas.Advance(p0);
      break;
    case 'D':
      if (paramCount == 1) canvas.MoveTo(x - p0, y);
      break;
    case 'H':
    case 'f':
      if (paramCount == 2) canvas.MoveTo(originX + p0, originY + p1);
      break;
    case 'J':
      if (paramCount == 1 && p0 == 2) ClearArt();
      break;
    case 'K':
      for (int32_t column = x; column <= 79; ++column) canvas.PutChar(' ');
      break;
    case 'm':
      for (int i = 0; i < paramCount; ++i) {
        const uint16_t p = params[i];
        if (p == 0) {
          SetBold(false);
          SetFg(37);
          SetBg(40);
        } else if (p == 1) {
          SetBold(true);
        } else if (p >= 30 && p <= 37) {
          SetFg(p);
        } else if (p >= 40 && p <= 47) {
          SetBg(p);
        }
      }
      break;
    case 's':
      if (savedCount < kMaxSaved) savedPositions[savedCount++] = {uint8_t(x), uint8_t(y)};
      break;
    case 'u':
      // Saved positions are absolute canvas cells: the origin is not added again.
      if (savedCount >= 1) {
        const SavedPosition p = savedPositions[--savedCount];
        canvas.MoveTo(p.column, p.row);
      }
      break;
    default:
      break;
  }
}

void AnsiInterpreter::Feed(uint8_t c) {
  if (!inSequence) {
    if (c == kEscape)
      inSequence = true;
    else if (c != kEndOfFile)  // the end-of-file mark is skipped; what follows it is drawn
      canvas.PutChar(c);
    return;
  }
  if (c >= '0' && c <= '9') {
    if (digitCount < kMaxDigits) {
      digitsValue = digitsValue * 10 + uint32_t(c - '0');
      ++digitCount;
    }
  } else if (c == ';') {
    StoreParam();
    ClearDigits();
  } else if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
    StoreParam();
    Execute(c);
    ResetSequence();
  }
  // "[" and every other byte, ESC included, are passed over inside a sequence.
}

}  // namespace

void RenderAnsi(const uint8_t* data, int32_t size, TextCanvas& canvas, int16_t originX, int16_t originY) {
  AnsiInterpreter interpreter{canvas, originX, originY};
  interpreter.ResetSequence();
  interpreter.savedCount = 0;
  canvas.lastUsedRow = originY;
  canvas.MoveTo(originX, originY);
  interpreter.boldOffset = 0;
  interpreter.SetFg(37);
  interpreter.SetBg(40);
  for (int32_t i = 0; i < size; ++i) interpreter.Feed(data[i]);
}

}  // namespace textscreen
