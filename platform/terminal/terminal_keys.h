// What a terminal sends for a key, turned back into the key: letters, digits,
// Enter, Esc, Backspace, Tab, Space, a few punctuation keys, and the escape
// sequences of the arrows, Home, End, PgUp, PgDn, Insert, Delete and F1-F12
// (xterm, VT220 and the Linux console), modifiers ignored.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/machine/pc_key.h"

namespace platform {

class TerminalKeyDecoder {
 public:
  // Takes the next byte; appends each key it completes. Bytes of no key are
  // dropped.
  void Feed(uint8_t byte, std::vector<PcKey>& keys);
  // True while an Esc waits to see whether a sequence follows.
  bool Pending() const { return !sequence_.empty(); }
  // Nothing more came soon: a waiting Esc was the Esc key itself.
  void Flush(std::vector<PcKey>& keys);

 private:
  void FeedPlain(uint8_t byte, std::vector<PcKey>& keys);
  void Finish(std::optional<PcKey> key, std::vector<PcKey>& keys);
  std::string sequence_;  // an escape sequence so far, from its Esc on
};

}  // namespace platform
