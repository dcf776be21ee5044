/*
 * Teletype output and key input for the text screen. Characters written go one at a time through a
 * single path that records them in the transcript, copies them to standard output if asked, and in
 * text mode draws them at the VGA's own cursor, scrolling at the bottom row. Input comes from the
 * machine's keyboard buffer, and the host is given control whenever the console polls or waits.
 * Line input echoes through the same output path, so typed text is in the transcript too.
 */
#include "platform/machine/console.h"

#include <cstdio>

#include "platform/fonts/cp437.h"
#include "platform/machine/machine.h"

namespace platform {

namespace {

// The terminal gets what the screen shows: code page 437 as UTF-8, so that the
// bytes 80h-9Fh (letters such as Ç, ü and é here) never reach it as the C1
// controls they are elsewhere. Of the control bytes only line feed, tab and
// backspace are copied: the others would steer the terminal.
void CopyToTerminal(uint8_t c) {
  if (c < 32) {
    if (c == 10 || c == 9 || c == 8) std::fputc(c, stdout);
    return;
  }
  if (c < 0x7F) {
    std::fputc(c, stdout);
    return;
  }
  // For example, 80h is U+00C7 and leaves as the two bytes C3h 87h. Three bytes are enough for any
  // char16_t value.
  const char16_t u = fonts::Cp437ToUnicode(c);
  if (u < 0x800) {
    std::fputc(0xC0 | (u >> 6), stdout);
  } else {
    std::fputc(0xE0 | (u >> 12), stdout);
    std::fputc(0x80 | ((u >> 6) & 0x3F), stdout);
  }
  std::fputc(0x80 | (u & 0x3F), stdout);
}

}  // namespace

void Console::Write(std::string_view text) {
  for (char c : text) Put(uint8_t(c));
  if (copyToStdout_) std::fflush(stdout);
}

void Console::WriteLine(std::string_view text) {
  Write(text);
  Put(13);
  Put(10);
  if (copyToStdout_) std::fflush(stdout);
}

void Console::Put(uint8_t c) {
  transcript_ += char(c);
  if (copyToStdout_) CopyToTerminal(c);

  Vga& vga = machine_.vga;
  // In other modes the text still reaches the transcript and the terminal, but cursor and text
  // memory stay untouched.
  if (vga.mode != VideoMode::kText80x25) return;
  switch (c) {
    case 13:
      vga.cursorColumn = 0;
      return;
    case 10:
      if (++vga.cursorRow >= kTextRows) {
        vga.cursorRow = kTextRows - 1;
        ScrollUp();
      }
      return;
    case 8:
      if (vga.cursorColumn > 0) --vga.cursorColumn;
      return;
    case 7:
      return;
    default:
      break;
  }
  uint8_t* cell = vga.Cell(vga.cursorColumn, vga.cursorRow);
  cell[0] = c;
  cell[1] = attribute_;
  // The wrap happens as soon as the last column is filled, not when the next character arrives.
  if (++vga.cursorColumn >= kTextColumns) {
    vga.cursorColumn = 0;
    if (++vga.cursorRow >= kTextRows) {
      vga.cursorRow = kTextRows - 1;
      ScrollUp();
    }
  }
}

void Console::ScrollUp() {
  auto& memory = machine_.vga.textMemory;
  constexpr int kRowBytes = kTextColumns * 2;
  // The ranges overlap; a forward copy is right because the destination starts before the source.
  std::copy(memory.begin() + kRowBytes, memory.end(), memory.begin());
  for (int i = kTextMemorySize - kRowBytes; i < kTextMemorySize; i += 2) {
    memory[i] = ' ';
    memory[i + 1] = attribute_;
  }
}

bool Console::KeyPressed() {
  if (pendingScan_ >= 0) return true;
  // Gives the host a chance to deliver input, so a loop that polls this method can see a new key.
  machine_.host().Idle();
  return !machine_.keyboard.Empty();
}

void Console::WaitForKey() {
  while (pendingScan_ < 0 && machine_.keyboard.Empty()) machine_.host().WaitForKey();
}

uint8_t Console::ReadKey() {
  if (pendingScan_ >= 0) {
    uint8_t scan = uint8_t(pendingScan_);
    pendingScan_ = -1;
    return scan;
  }
  WaitForKey();
  uint16_t word = machine_.keyboard.Pop();
  uint8_t character = uint8_t(word & 0xFF);
  // A word of 4800h returns 0 now and 48h on the next call.
  if (character == 0) pendingScan_ = word >> 8;
  return character;
}

std::string Console::ReadLine() {
  std::string line;
  for (;;) {
    WaitForKey();
    uint16_t word = machine_.keyboard.Pop();
    uint8_t character = uint8_t(word & 0xFF);
    if (character == 13) break;
    if (character == 8) {
      if (!line.empty()) {
        line.pop_back();
        // Put only moves the cursor on a backspace, so a space wipes the character and a second
        // backspace returns to its cell.
        Write("\b \b");
      }
    } else if (character >= 32) {
      line += char(character);
      Put(character);
    }
  }
  WriteLine();
  return line;
}

}  // namespace platform
