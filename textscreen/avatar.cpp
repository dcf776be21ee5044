// Avatar/0 and /0+: ^L, ^Y and the ^V commands, as the ANSI sequences that do
// the same. Operands are taken first, whatever their value (a 1Ah or 1Bh may
// be a count or an attribute).
#include <iterator>
#include <string>

#include "textscreen/art_readers.h"
#include "textscreen/to_ansi.h"

namespace textscreen {

namespace {

constexpr uint8_t kClear = 0x0C, kRepeat = 0x19, kCommand = 0x16, kEndOfFile = 0x1A;
// What a file may expand to: repeated patterns of patterns would otherwise grow without end.
constexpr size_t kMaxOutput = 4 << 20;
constexpr int kMaxDepth = 4;

struct Translator {
  std::vector<uint8_t> out;
  std::string note;
  bool full = false;

  void Glyph(uint8_t c) {
    if (c != kEndOfFile && c != 0x1B) out.push_back(c);
  }
  void Text(const std::string& text) { Append(out, text); }
  // A block of h rows of w cells from the cursor, which stays where it was.
  void Fill(uint8_t attribute, uint8_t c, int rows, int columns) {
    AppendAttribute(out, attribute);
    Text("\x1b[s");
    for (int r = 0; r < rows && out.size() < kMaxOutput; ++r) {
      if (r > 0) Text("\x1b[u\x1b[" + std::to_string(r) + "B");
      for (int i = 0; i < columns; ++i) Glyph(c);
    }
    Text("\x1b[u");
  }
  void Run(const uint8_t* data, int32_t size, int depth);
  // The ^V command whose code follows data[i]: i moves past its operands; false
  // when they are cut short.
  bool Command(const uint8_t* data, int32_t size, int32_t& i, int depth);
};

void Translator::Run(const uint8_t* data, int32_t size, int depth) {
  for (int32_t i = 0; i < size; ++i) {
    if (out.size() >= kMaxOutput) {
      if (!full)
        note = "repeats more than " + std::to_string(kMaxOutput >> 20) + " MiB of commands: the rest is not shown";
      full = true;
      return;
    }
    const uint8_t c = data[i];
    const int32_t left = size - i - 1;
    auto cut = [&] { note = "the last command is cut short"; };
    if (c == kClear) {
      Text("\x1b[0;36m\x1b[2J");  // attribute 03h, cursor home
    } else if (c == kRepeat) {
      if (left < 2) return cut();
      for (int n = 0; n < data[i + 2]; ++n) Glyph(data[i + 1]);
      i += 2;
    } else if (c == kCommand) {
      if (left < 1 || !Command(data, size, i, depth)) return cut();
    } else if (c != kEndOfFile) {
      out.push_back(c);  // text, controls and ANSI sequences, as they are
    }
  }
}

bool Translator::Command(const uint8_t* data, int32_t size, int32_t& i, int depth) {
  const uint8_t command = data[++i];
  const int32_t rest = size - i - 1;
  const uint8_t* op = data + i + 1;
  static constexpr int kOperands[] = {0, 1, 0, 0, 0, 0, 0, 0, 2, 0, 5, 5, 3, 4, 0};
  const int need = command < std::size(kOperands) ? kOperands[command] : 0;
  if (rest < need) return false;
  switch (command) {
    case 0x01:
      AppendAttribute(out, op[0] & 0x7F);
      break;
    case 0x02:
      Text("\x1b[5m");
      break;
    case 0x03:
      Text("\x1b[A");
      break;
    case 0x04:
      Text("\x1b[B");
      break;
    case 0x05:
      Text("\x1b[D");
      break;
    case 0x06:
      Text("\x1b[C");
      break;
    case 0x07:
      Text("\x1b[K");
      break;
    case 0x08:
      Text("\x1b[" + std::to_string(op[0]) + ";" + std::to_string(op[1]) + "H");
      break;
    case 0x0A:
    case 0x0B:
      if (note.empty()) note = "scrolls an area, which is not shown";
      break;
    case 0x0C:
      Fill(op[0] & 0x7F, ' ', op[1], op[2]);
      break;
    case 0x0D:
      Fill(op[0], op[1], op[2], op[3]);
      break;
    case 0x19: {
      if (rest < 1 || rest < 2 + op[0]) return false;
      const int length = op[0], times = op[1 + length];
      for (int n = 0; n < times && depth < kMaxDepth && !full; ++n) Run(op + 1, length, depth + 1);
      i += 2 + length;
      break;
    }
    default:
      break;  // insert mode, deleting a character: nothing for a picture
  }
  i += need;
  return true;
}

}  // namespace

std::vector<uint8_t> AvatarToAnsi(const uint8_t* data, int32_t size, std::string& note) {
  Translator translator;
  translator.Run(data, size, 0);
  note = translator.note;
  return std::move(translator.out);
}

}  // namespace textscreen
