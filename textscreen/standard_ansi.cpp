// The interpreter for the scene's own ANSI art: ANSI.SYS cursor addressing,
// parameter defaults, erase functions, SGR with blink, and an immediate wrap.
// Sequences that such files carry for other terminals (private modes, ANSI
// music, VT editing functions) are read to their end and passed over.
#include "textscreen/standard_ansi.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <utility>

#include "textscreen/ansi_colours.h"
#include "textscreen/sauce.h"

namespace textscreen {

namespace {

constexpr int32_t kTabWidth = 8;
constexpr int kMaxParams = 16;
constexpr uint32_t kMaxParamValue = 9999;
constexpr uint8_t kEscape = 0x1B, kEndOfFile = 0x1A, kMusicEnd = 0x0E;
constexpr uint8_t kBell = 0x07, kBackspace = 0x08, kTab = 0x09, kLineFeed = 0x0A, kFormFeed = 0x0C,
                  kCarriageReturn = 0x0D;
constexpr int kBrightBackgroundMode = 33;

// ESC[Ps1;Ps2*r: output speeds by Ps2; 0 (or none) is no limit.
constexpr std::array<int32_t, 12> kSpeedRequests = {0,    300,   600,   1200,  2400,  4800,
                                                    9600, 19200, 38400, 57600, 76800, 115200};

enum class State { Text, Escape, Sequence, Music };

}  // namespace

struct StandardAnsiInterpreter {
  StandardAnsiInterpreter(TextCanvas& target, int32_t x, int32_t y, int32_t screenRows = 0)
      : canvas(target),
        originX(x),
        originY(y),
        lastRow(screenRows > 0 ? std::min(screenRows, target.height - y) - 1 : target.height - 1 - y),
        scrolls(screenRows > 0) {}

  TextCanvas& canvas;
  int32_t originX, originY;
  int32_t lastRow;       // the last art row that lies on the canvas (or on the terminal's screen)
  bool scrolls;          // a terminal's screen: passing its last row scrolls it up
  int32_t columns = 80;  // the art's width: more when its SAUCE record says so
  int32_t column = 0, row = 0;
  int32_t savedColumn = -1, savedRow = -1;
  State state = State::Text;
  std::array<uint32_t, kMaxParams> params{};
  int paramCount = 0;
  bool digitsPending = false, privateMode = false;
  uint8_t intermediate = 0;
  int fg = 7, bg = 0;
  bool bold = false, blink = false, reverse = false, conceal = false;
  StandardAnsiResult result;
  int32_t speedRequest = -1;  // the last ESC[*r not yet taken: bits per second, 0 for no limit

  uint8_t Attribute() const {
    int front = fg, back = bg;
    if (reverse) std::swap(front, back);
    uint8_t foreground = kAnsiColourMap[front + (bold ? 8 : 0)];
    if (conceal) foreground = kAnsiColourMap[back];
    return uint8_t(foreground | kAnsiColourMap[back] << 4 | (blink ? 0x80 : 0));
  }
  // Missing and 0 parameters both mean 1.
  int32_t Count(int i) const { return i < paramCount && params[i] > 0 ? int32_t(params[i]) : 1; }
  uint32_t Param(int i) const { return i < paramCount ? params[i] : 0; }

  void Glyph(uint8_t c);
  void NextRow();
  void ScrollUp();
  void RequestSpeed();
  void Blank(int32_t atRow, int32_t fromColumn, int32_t toColumn);
  void BlankRows(int32_t fromRow, int32_t toRow);
  void Select();
  void Execute(uint8_t final);
  void StartSequence();
  // A byte inside ESC[...: false when it breaks the sequence and acts as in the text.
  bool FeedSequence(uint8_t c);
  // A byte of the text: a control or a glyph.
  void FeedText(uint8_t c);
  void Feed(uint8_t c);
};

void StandardAnsiInterpreter::Glyph(uint8_t c) {
  const int32_t x = originX + column, y = originY + row;
  if (row >= 0 && row <= lastRow && x >= 0 && x < canvas.width && y >= 0) {
    uint8_t* cell = canvas.Cell(x, y);
    cell[0] = c;
    cell[1] = Attribute();
    canvas.lastUsedRow = std::max(canvas.lastUsedRow, y);
  }
  // The wrap is immediate: after the last column the cursor is on the next row at once.
  if (++column == columns) {
    column = 0;
    NextRow();
  }
}

void StandardAnsiInterpreter::NextRow() {
  if (scrolls && row == lastRow)
    ScrollUp();
  else
    row = std::min(row + 1, lastRow + 1);
}

// The screen's rows move up one; the new bottom row is blank in the current colours.
void StandardAnsiInterpreter::ScrollUp() {
  const int32_t left = std::max(originX, 0), right = std::min(originX + columns, canvas.width);
  if (left >= right || originY < 0) return;
  const size_t span = size_t(right - left) * 2;
  for (int32_t r = 0; r < lastRow; ++r) {
    std::memmove(canvas.Cell(left, originY + r), canvas.Cell(left, originY + r + 1), span);
  }
  Blank(lastRow, 0, columns - 1);
}

// ESC[Ps1;Ps2*r: Ps1 must be empty, 0 or 1; without Ps2 the limit is lifted.
void StandardAnsiInterpreter::RequestSpeed() {
  if (Param(0) > 1) return;
  const uint32_t code = paramCount < 2 ? 0 : params[1];
  if (code < kSpeedRequests.size()) speedRequest = kSpeedRequests[code];
}

// Erased cells take the current colours, as on a terminal; they do not make
// the art any taller.
void StandardAnsiInterpreter::Blank(int32_t atRow, int32_t fromColumn, int32_t toColumn) {
  const int32_t y = originY + atRow;
  if (atRow < 0 || atRow > lastRow || y < 0) return;
  const uint8_t attribute = Attribute();
  for (int32_t c = fromColumn; c <= toColumn; ++c) {
    const int32_t x = originX + c;
    if (x < 0 || x >= canvas.width) continue;
    uint8_t* cell = canvas.Cell(x, y);
    cell[0] = ' ';
    cell[1] = attribute;
  }
}

void StandardAnsiInterpreter::BlankRows(int32_t fromRow, int32_t toRow) {
  for (int32_t r = std::max(fromRow, 0); r <= std::min(toRow, lastRow); ++r) Blank(r, 0, columns - 1);
}

void StandardAnsiInterpreter::Select() {
  if (paramCount == 0) params[paramCount++] = 0;  // ESC[m is ESC[0m
  for (int i = 0; i < paramCount; ++i) {
    const uint32_t p = params[i];
    if (p == 0) {
      fg = 7;
      bg = 0;
      bold = blink = reverse = conceal = false;
    } else if (p == 1) {
      bold = true;
    } else if (p == 5) {
      blink = true;
    } else if (p == 7) {
      reverse = true;
    } else if (p == 8) {
      conceal = true;
    } else if (p >= 30 && p <= 37) {
      fg = int(p - 30);
    } else if (p == 39) {
      fg = 7;
    } else if (p >= 40 && p <= 47) {
      bg = int(p - 40);
    } else if (p == 49) {
      bg = 0;
    }
  }
}

void StandardAnsiInterpreter::Execute(uint8_t final) {
  if (privateMode) {
    // ESC[?33h: blink bits show as bright backgrounds. ESC[?7h and the rest: nothing to do.
    if (final == 'h' || final == 'l')
      for (int i = 0; i < paramCount; ++i)
        if (params[i] == kBrightBackgroundMode) result.brightBackgrounds = final == 'h';
    return;
  }
  if (intermediate == '*') {
    if (final == 'r') RequestSpeed();
    return;
  }
  switch (final) {
    case 'A':
      row = std::max(row - Count(0), 0);
      break;
    case 'B':
      row = std::min(row + Count(0), lastRow);
      break;
    case 'C':
      column = std::min(column + Count(0), columns - 1);
      break;
    case 'D':
      column = std::max(column - Count(0), 0);
      break;
    case 'H':
    case 'f':
      row = std::max(std::min(Count(0) - 1, lastRow), 0);
      column = std::min(Count(1) - 1, columns - 1);
      break;
    case 'J':
      if (Param(0) == 0) {
        Blank(row, column, columns - 1);
        BlankRows(row + 1, lastRow);
      } else if (Param(0) == 1) {
        BlankRows(0, row - 1);
        Blank(row, 0, column);
      } else if (Param(0) == 2) {
        BlankRows(0, lastRow);
        row = column = 0;  // as ANSI.SYS does
      }
      break;
    case 'K':
      if (Param(0) == 0)
        Blank(row, column, columns - 1);
      else if (Param(0) == 1)
        Blank(row, 0, column);
      else if (Param(0) == 2)
        Blank(row, 0, columns - 1);
      break;
    case 'm':
      Select();
      break;
    case 's':
      savedColumn = column;
      savedRow = row;
      break;
    case 'u':
      if (savedRow >= 0) {
        column = savedColumn;
        row = savedRow;
      }
      break;
    case 'M':
      // ANSI music is ESC[M (nothing between) up to 0Eh; with a count it is a
      // terminal's "delete lines", which art never means.
      if (paramCount == 0 && !digitsPending) state = State::Music;
      break;
    default:
      break;  // VT editing functions, modes, reports: nothing for a picture
  }
}

void StandardAnsiInterpreter::StartSequence() {
  paramCount = 0;
  params.fill(0);
  digitsPending = false;
  privateMode = false;
  intermediate = 0;
}

inline bool StandardAnsiInterpreter::FeedSequence(uint8_t c) {
  if (c >= '0' && c <= '9') {
    if (paramCount < kMaxParams) {
      params[paramCount] = std::min(params[paramCount] * 10 + uint32_t(c - '0'), kMaxParamValue);
      digitsPending = true;
    }
    return true;
  }
  if (c == ';') {
    if (paramCount < kMaxParams) ++paramCount;
    digitsPending = false;
    return true;
  }
  if (c >= 0x3C && c <= 0x3F) {  // "?" and the other private markers
    privateMode = true;
    return true;
  }
  if (c >= 0x20 && c <= 0x2F) {  // intermediate bytes
    intermediate = c;
    return true;
  }
  if (c >= 0x40 && c <= 0x7E) {
    // The digits after the last ";" (or the only ones) count as one more parameter.
    if (digitsPending && paramCount < kMaxParams) ++paramCount;
    state = State::Text;
    Execute(c);
    return true;
  }
  state = State::Text;  // a broken sequence: the byte acts as in the text
  return false;
}

inline void StandardAnsiInterpreter::FeedText(uint8_t c) {
  switch (c) {
    case kEscape:
      state = State::Escape;
      break;
    case 0:
    case kBell:
    case kFormFeed:
    case kEndOfFile:
      break;
    case kCarriageReturn:
      column = 0;
      break;
    case kLineFeed:
      NextRow();
      break;
    case kBackspace:
      column = std::max(column - 1, 0);
      break;
    case kTab:
      column = std::min((column / kTabWidth + 1) * kTabWidth, columns - 1);
      break;
    default:
      Glyph(c);
      break;
  }
}

void StandardAnsiInterpreter::Feed(uint8_t c) {
  switch (state) {
    case State::Text:
      break;
    case State::Escape:
      if (c == '[') {
        StartSequence();
        state = State::Sequence;
        return;
      }
      if (c >= 0x20 && c <= 0x2F) return;  // intermediates of a two-byte escape
      state = State::Text;
      if (c >= 0x30 && c <= 0x7E) return;  // ESC 7, ESC c and the like
      break;                               // a control byte ends the escape and acts
    case State::Sequence:
      if (FeedSequence(c)) return;
      break;
    case State::Music:
      if (c == kMusicEnd) {
        state = State::Text;
        return;
      }
      if (c >= 0x20 && c < 0x80) return;
      state = State::Text;  // a byte no tune holds: the tune was never closed
      break;
  }
  FeedText(c);
}

StandardAnsiResult RenderStandardAnsi(const uint8_t* data, int32_t size, TextCanvas& canvas, int32_t originX,
                                      int32_t originY, int32_t columns) {
  StandardAnsiInterpreter interpreter(canvas, originX, originY);
  interpreter.columns = std::max(columns, 1);
  canvas.lastUsedRow = originY;
  const int32_t content = ContentSize(data, size);
  for (int32_t i = 0; i < content; ++i) interpreter.Feed(data[i]);
  canvas.attribute = interpreter.Attribute();
  canvas.MoveTo(originX + interpreter.column, originY + interpreter.row);
  return interpreter.result;
}

AnsiTerminal::AnsiTerminal(TextCanvas& canvas, int32_t originX, int32_t originY, int32_t rows, int32_t columns)
    : interpreter_(std::make_unique<StandardAnsiInterpreter>(canvas, originX, originY, std::max(rows, 1))) {
  interpreter_->columns = std::max(columns, 1);
}

AnsiTerminal::~AnsiTerminal() = default;

void AnsiTerminal::Feed(uint8_t c) { interpreter_->Feed(c); }

int32_t AnsiTerminal::TakeSpeedRequest() { return std::exchange(interpreter_->speedRequest, -1); }

bool AnsiTerminal::BrightBackgrounds() const { return interpreter_->result.brightBackgrounds; }

}  // namespace textscreen
