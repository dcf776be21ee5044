#include "platform/terminal/terminal_keys.h"

#include <cctype>
#include <cstdlib>

namespace platform {

namespace {

constexpr uint8_t kEsc = 0x1B;
constexpr size_t kLongestSequence = 16;

// The keys of the number in "Esc [ n ~" (VT220 and xterm).
const char* TildeKey(int number) {
  switch (number) {
    case 1:
    case 7:
      return "Home";
    case 2:
      return "Insert";
    case 3:
      return "Delete";
    case 4:
    case 8:
      return "End";
    case 5:
      return "PgUp";
    case 6:
      return "PgDn";
    case 11:
      return "F1";
    case 12:
      return "F2";
    case 13:
      return "F3";
    case 14:
      return "F4";
    case 15:
      return "F5";
    case 17:
      return "F6";
    case 18:
      return "F7";
    case 19:
      return "F8";
    case 20:
      return "F9";
    case 21:
      return "F10";
    case 23:
      return "F11";
    case 24:
      return "F12";
    default:
      return nullptr;
  }
}

// The key of a sequence's last byte, for "Esc [ ... X" and "Esc O X".
const char* FinalKey(char final) {
  switch (final) {
    case 'A':
      return "Up";
    case 'B':
      return "Down";
    case 'C':
      return "Right";
    case 'D':
      return "Left";
    case 'H':
      return "Home";
    case 'F':
      return "End";
    case 'P':
      return "F1";
    case 'Q':
      return "F2";
    case 'R':
      return "F3";
    case 'S':
      return "F4";
    case 'M':
      return "Enter";  // the keypad's Enter in application mode
    default:
      return nullptr;
  }
}

// Punctuation keys by their unshifted character.
const char* PunctuationKey(uint8_t byte) {
  switch (byte) {
    case '-':
      return "Minus";
    case '=':
      return "Equals";
    case '[':
      return "LBracket";
    case ']':
      return "RBracket";
    case ';':
      return "Semicolon";
    case '\'':
      return "Quote";
    case '`':
      return "Backquote";
    case '\\':
      return "Backslash";
    case ',':
      return "Comma";
    case '.':
      return "Period";
    case '/':
      return "Slash";
    default:
      return nullptr;
  }
}

}  // namespace

void TerminalKeyDecoder::Finish(const char* name, std::vector<std::string>& keys) {
  if (name) keys.emplace_back(name);
  sequence_.clear();
}

void TerminalKeyDecoder::FeedPlain(uint8_t byte, std::vector<std::string>& keys) {
  if (byte == kEsc) {
    sequence_ = char(kEsc);
  } else if (byte == '\r' || byte == '\n') {
    keys.emplace_back("Enter");
  } else if (byte == 0x7F || byte == 0x08) {
    keys.emplace_back("Backspace");
  } else if (byte == '\t') {
    keys.emplace_back("Tab");
  } else if (byte == ' ') {
    keys.emplace_back("Space");
  } else if (std::isalnum(byte)) {
    keys.emplace_back(1, char(byte));
  } else if (const char* name = PunctuationKey(byte)) {
    keys.emplace_back(name);
  }
}

void TerminalKeyDecoder::Feed(uint8_t byte, std::vector<std::string>& keys) {
  if (sequence_.empty()) return FeedPlain(byte, keys);
  if (sequence_.size() == 1) {
    if (byte == '[' || byte == 'O') {
      sequence_ += char(byte);
      return;
    }
    // Esc and then anything else: the Esc key, then that byte (Alt+key).
    Finish("Esc", keys);
    return FeedPlain(byte, keys);
  }
  sequence_ += char(byte);
  if (sequence_[1] == 'O') return Finish(FinalKey(char(byte)), keys);
  if (sequence_ == "\x1b[[") return;  // the Linux console's F1-F5: Esc [ [ A..E
  if (sequence_.size() == 4 && sequence_[2] == '[') {
    static const char* const kConsoleF[] = {"F1", "F2", "F3", "F4", "F5"};
    return Finish(byte >= 'A' && byte <= 'E' ? kConsoleF[byte - 'A'] : nullptr, keys);
  }
  if (byte >= 0x40 && byte <= 0x7E) {  // the final byte; parameters come before it
    const char* name = byte == '~' ? TildeKey(std::atoi(sequence_.c_str() + 2)) : FinalKey(char(byte));
    return Finish(sequence_.size() > kLongestSequence ? nullptr : name, keys);
  }
  // Parameters past any real sequence's length are not kept; the final byte still ends it.
  if (sequence_.size() > kLongestSequence) sequence_.resize(kLongestSequence + 1);
}

void TerminalKeyDecoder::Flush(std::vector<std::string>& keys) {
  if (sequence_ == "\x1b") keys.emplace_back("Esc");
  sequence_.clear();
}

}  // namespace platform
