/*
 * Turns a terminal's byte stream into keys with a small state machine whose whole state is the
 * escape sequence collected so far. While that is empty, bytes are looked up one by one; an Esc
 * starts a sequence, and later bytes extend it until one ends it. A sequence that matches no key
 * is swallowed whole, so its bytes don't show up as typed characters. Since a lone Esc looks like
 * the start of a sequence, the caller must flush after a pause.
 */
#include "platform/terminal/terminal_keys.h"

#include <cstdlib>

namespace platform {

namespace {

constexpr uint8_t kEsc = 0x1B;
// Counts the whole sequence, Esc and final byte included. Longer ones are cut to 17 bytes, one
// past the limit, so that the final byte still finds them too long and yields no key.
constexpr size_t kLongestSequence = 16;

// The keys of the number in "Esc [ n ~" (VT220 and xterm).
std::optional<PcKey> TildeKey(int number) {
  // The numbering has gaps: 16 and 22, for instance, stand for no key.
  switch (number) {
    case 1:
    case 7:
      return PcKey::kHome;
    case 2:
      return PcKey::kInsert;
    case 3:
      return PcKey::kDelete;
    case 4:
    case 8:
      return PcKey::kEnd;
    case 5:
      return PcKey::kPageUp;
    case 6:
      return PcKey::kPageDown;
    case 11:
      return PcKey::kF1;
    case 12:
      return PcKey::kF2;
    case 13:
      return PcKey::kF3;
    case 14:
      return PcKey::kF4;
    case 15:
      return PcKey::kF5;
    case 17:
      return PcKey::kF6;
    case 18:
      return PcKey::kF7;
    case 19:
      return PcKey::kF8;
    case 20:
      return PcKey::kF9;
    case 21:
      return PcKey::kF10;
    case 23:
      return PcKey::kF11;
    case 24:
      return PcKey::kF12;
    default:
      return std::nullopt;
  }
}

// The key of a sequence's last byte, for "Esc [ ... X" and "Esc O X".
std::optional<PcKey> FinalKey(char final) {
  switch (final) {
    case 'A':
      return PcKey::kUp;
    case 'B':
      return PcKey::kDown;
    case 'C':
      return PcKey::kRight;
    case 'D':
      return PcKey::kLeft;
    case 'H':
      return PcKey::kHome;
    case 'F':
      return PcKey::kEnd;
    case 'P':
      return PcKey::kF1;
    case 'Q':
      return PcKey::kF2;
    case 'R':
      return PcKey::kF3;
    case 'S':
      return PcKey::kF4;
    case 'M':
      return PcKey::kEnter;  // the keypad's Enter in application mode
    default:
      return std::nullopt;
  }
}

// Punctuation keys by their unshifted character.
std::optional<PcKey> PunctuationKey(uint8_t byte) {
  switch (byte) {
    case '-':
      return PcKey::kMinus;
    case '=':
      return PcKey::kEquals;
    case '[':
      return PcKey::kLeftBracket;
    case ']':
      return PcKey::kRightBracket;
    case ';':
      return PcKey::kSemicolon;
    case '\'':
      return PcKey::kQuote;
    case '`':
      return PcKey::kBackquote;
    case '\\':
      return PcKey::kBackslash;
    case ',':
      return PcKey::kComma;
    case '.':
      return PcKey::kPeriod;
    case '/':
      return PcKey::kSlash;
    default:
      return std::nullopt;
  }
}

}  // namespace

void TerminalKeyDecoder::Finish(std::optional<PcKey> key, std::vector<PcKey>& keys) {
  if (key) keys.push_back(*key);
  sequence_.clear();
}

void TerminalKeyDecoder::FeedPlain(uint8_t byte, std::vector<PcKey>& keys) {
  if (byte == kEsc) {
    sequence_ = char(kEsc);
  } else if (byte == '\r' || byte == '\n') {
    keys.push_back(PcKey::kEnter);
  } else if (byte == 0x7F || byte == 0x08) {
    keys.push_back(PcKey::kBackspace);
  } else if (byte == '\t') {
    keys.push_back(PcKey::kTab);
  } else if (byte == ' ') {
    keys.push_back(PcKey::kSpace);
  } else if (const std::optional<PcKey> key = CharacterKey(char(byte))) {
    keys.push_back(*key);
  } else if (const std::optional<PcKey> punctuation = PunctuationKey(byte)) {
    keys.push_back(*punctuation);
  }
}

void TerminalKeyDecoder::Feed(uint8_t byte, std::vector<PcKey>& keys) {
  if (sequence_.empty()) return FeedPlain(byte, keys);
  // Only the Esc is held so far. Finish must clear it before the byte is handled as plain: in Esc
  // Esc the second one then starts a sequence of its own.
  if (sequence_.size() == 1) {
    if (byte == '[' || byte == 'O') {
      sequence_ += char(byte);
      return;
    }
    // Esc and then anything else: the Esc key, then that byte (Alt+key).
    Finish(PcKey::kEscape, keys);
    return FeedPlain(byte, keys);
  }
  sequence_ += char(byte);
  if (sequence_[1] == 'O') return Finish(FinalKey(char(byte)), keys);
  // Must come before the final-byte test: '[' is 0x5B, inside that range, and would end the
  // sequence here.
  if (sequence_ == "\x1b[[") return;  // the Linux console's F1-F5: Esc [ [ A..E
  if (sequence_.size() == 4 && sequence_[2] == '[') {
    constexpr PcKey kConsoleF[] = {PcKey::kF1, PcKey::kF2, PcKey::kF3, PcKey::kF4, PcKey::kF5};
    return Finish(byte >= 'A' && byte <= 'E' ? std::optional(kConsoleF[byte - 'A']) : std::nullopt, keys);
  }
  if (byte >= 0x40 && byte <= 0x7E) {  // the final byte; parameters come before it
    // The number starts after "Esc [" and atoi stops at a ';', which drops the modifiers: "Esc [ 3
    // ; 5 ~" gives 3, Delete.
    const std::optional<PcKey> key = byte == '~' ? TildeKey(std::atoi(sequence_.c_str() + 2)) : FinalKey(char(byte));
    return Finish(sequence_.size() > kLongestSequence ? std::nullopt : key, keys);
  }
  // Parameters past any real sequence's length are not kept; the final byte still ends it.
  if (sequence_.size() > kLongestSequence) sequence_.resize(kLongestSequence + 1);
}

void TerminalKeyDecoder::Flush(std::vector<PcKey>& keys) {
  // A sequence broken off further on, such as "Esc [", is dropped without a key.
  if (sequence_ == "\x1b") keys.push_back(PcKey::kEscape);
  sequence_.clear();
}

}  // namespace platform
