// PCBoard's colour codes and macros, as the ANSI sequences that do the same.
#include <algorithm>
#include <cstring>
#include <string>

#include "textscreen/art_readers.h"
#include "textscreen/to_ansi.h"

namespace textscreen {

namespace {

// Macros that prompt, wait or show the caller's data: nothing in a viewer.
constexpr const char* kSilentMacros[] = {
    "BEEP",      "MORE",      "PAUSE",  "WAIT",       "AUTOMORE",   "PON",       "POFF",      "QON",      "QOFF",
    "HANGUP",    "USER",      "FIRST",  "FIRSTU",     "USERU",      "BPS",       "TIMELEFT",  "SYSDATE",  "SYSTIME",
    "BOARDNAME", "CITY",      "NODE",   "SECURITY",   "EXPDATE",    "TIMELIMIT", "TIMEUSED",  "NUMCALLS", "NUMTIMESON",
    "CONFNAME",  "CONFNUM",   "INCONF", "LASTDATEON", "LASTTIMEON", "HOMEPHONE", "DATAPHONE", "UPBYTES",  "DNBYTES",
    "UPLOADS",   "DOWNLOADS", "OPTEXT", "SYSOPIN",    "SYSOPOUT",   "XON",       "XOFF",      "ENV",      "ENVOFF"};

// Returns -1 for a character that is not a hex digit, so callers must test the result before
// shifting it into an attribute.
int HexDigit(uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Accepts one to three decimal digits, which keeps std::stoi from throwing or overflowing; on
// false, value is left as it was.
bool Number(const std::string& text, int& value) {
  if (text.empty() || text.size() > 3 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  value = std::stoi(text);
  return true;
}

}  // namespace

std::vector<uint8_t> PcBoardToAnsi(const uint8_t* data, int32_t size) {
  std::vector<uint8_t> out;
  for (int32_t i = 0; i < size; ++i) {
    if (data[i] == 0x1A) continue;  // never drawn; the interpreter would stop at it
    if (data[i] != '@') {
      out.push_back(data[i]);
      continue;
    }
    // "@X1F" becomes attribute 0x1F. The bound on i + 3 comes first so that both digits lie inside
    // the data; i += 3 and the loop's own step then pass all four bytes.
    if (i + 3 < size && (data[i + 1] == 'X' || data[i + 1] == 'x') && HexDigit(data[i + 2]) >= 0 &&
        HexDigit(data[i + 3]) >= 0) {
      AppendAttribute(out, uint8_t(HexDigit(data[i + 2]) << 4 | HexDigit(data[i + 3])));
      i += 3;
      continue;
    }
    // "@NAME@" or "@NAME:n@"; anything else (an e-mail address) is text.
    const uint8_t* close =
        static_cast<const uint8_t*>(std::memchr(data + i + 1, '@', size_t(std::min(size - i - 1, 20))));
    // The search spans at most 20 bytes, so a name with its argument has up to 19 characters. An
    // '@' on the last byte searches zero bytes and is kept as text.
    if (!close) {
      out.push_back('@');
      continue;
    }
    const std::string macro(reinterpret_cast<const char*>(data + i + 1), size_t(close - data - i - 1));
    const size_t colon = macro.find(':');
    const std::string name = macro.substr(0, colon),
                      argument = colon == std::string::npos ? "" : macro.substr(colon + 1);
    int value = 0;
    bool known = true;
    if (macro == "CLS") {
      Append(out, "\x1b[2J");
    } else if (macro == "CLREOL") {
      Append(out, "\x1b[K");
    } else if (name == "POS" && Number(argument, value)) {
      // Columns count from 1: "@POS:10@" returns to the left edge and moves 9 right. For 0 and 1
      // the move is left out, since terminals take a count of 0 as 1.
      Append(out, "\r");
      if (value > 1) Append(out, "\x1b[" + std::to_string(value - 1) + "C");
    } else if (name == "DELAY" && Number(argument, value)) {
    } else {
      known = std::find(std::begin(kSilentMacros), std::end(kSilentMacros), name) != std::end(kSilentMacros);
    }
    // Just the '@' is written and i stays put, so the following bytes are scanned again and the
    // closing '@' may itself open a macro, as in "a@b@CLS@".
    if (!known) {
      out.push_back('@');
      continue;
    }
    i = int32_t(close - data);
  }
  return out;
}

}  // namespace textscreen
