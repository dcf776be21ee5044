// A song written as source text.
#include <algorithm>
#include <cstdio>

#include "formats/module_source.h"

namespace formats {

namespace {

// Turns a string into quoted text of printable ASCII only, working byte by byte: a quote or
// backslash gets a backslash before it, and control bytes and those from 0x7F up become a
// four-character hex escape. The byte 0xE9, for example, comes out as \xE9.
std::string Quote(const std::string& s) {
  std::string out = "\"";
  for (char ch : s) {
    // Where char is signed, 0xE9 would be negative: the range tests would misjudge it and %02X
    // would print the sign-extended int. The unsigned copy avoids both.
    const uint8_t c = uint8_t(ch);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += ch;
    } else if (c < 0x20 || c >= 0x7F) {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    } else {
      out += ch;
    }
  }
  return out + "\"";
}

// The readable form of a cell, or the raw one for what the fields cannot say.
std::string CellText(const std::optional<EventBytes>& cell, const ModuleSong& song) {
  if (!cell) return "... .. . ...";
  const music::TrackEvent e = music::DecodeEvent((*cell)[0], (*cell)[1], (*cell)[2]);
  // A cell is readable only if its text loses nothing. "---" has no place for an octave, so note 0
  // needs octave 0, and an instrument must be one that WriteModuleSource lists. The range test
  // comes first because it guards the array index.
  const bool readable =
      (e.note == 0 ? e.octave == 0 : e.note <= 12) &&
      (e.instrument == 0 || (e.instrument <= music::kInstrumentCount && song.instruments[e.instrument - 1].defined));
  char text[16];
  if (!readable) {
    // Seven characters and five spaces make 12, the width of the empty cell's text, so the columns
    // stay aligned.
    std::snprintf(text, sizeof text, "$%02X%02X%02X     ", (*cell)[0], (*cell)[1], (*cell)[2]);
    return text;
  }
  std::string note = e.note ? std::string(kNoteNames[e.note - 1]) + char('0' + e.octave) : "---";
  char instrument[4] = "..";
  if (e.instrument) std::snprintf(instrument, sizeof instrument, "%02d", e.instrument);
  // The dots for "no effect" need a note or an instrument beside them. An event with all fields
  // zero prints as "--- .. 0 000", which keeps it distinct from an absent cell.
  if (e.effect == 0 && e.param == 0 && (e.note || e.instrument))
    std::snprintf(text, sizeof text, "%s %s . ...", note.c_str(), instrument);
  else
    std::snprintf(text, sizeof text, "%s %s %X %03d", note.c_str(), instrument, e.effect, e.param);
  return text;
}

}  // namespace

std::string WriteModuleSource(const ModuleSong& song) {
  std::string out;
  char line[160];
  if (!song.title.empty()) out += "title " + Quote(song.title) + "\n\n";

  bool anyInstrument = false;
  // Slots count from 0 but are printed from 1, matching the instrument numbers in cells, where
  // CellText looks up number 1 in slot 0.
  for (int i = 0; i < music::kInstrumentCount; ++i) {
    const SourceInstrument& instrument = song.instruments[i];
    if (!instrument.defined) continue;
    if (!anyInstrument) out += ";                                 modulator        carrier          fb/con\n";
    anyInstrument = true;
    const auto& r = instrument.registers;
    std::snprintf(line, sizeof line,
                  "instrument %2d %-26s %02X %02X %02X %02X %02X | %02X %02X %02X %02X %02X | %02X\n", i + 1,
                  Quote(instrument.name).c_str(), r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7], r[8], r[9], r[10]);
    out += line;
  }
  if (anyInstrument) out += "\n";

  // At most 16 orders go on a line: 20 orders give a line of 16 and a line of 4, and an empty list
  // gives none.
  for (size_t i = 0; i < song.orders.size(); i += 16) {
    out += "order";
    for (size_t j = i; j < std::min(song.orders.size(), i + 16); ++j) out += " " + std::to_string(song.orders[j]);
    out += "\n";
  }
  // A negative length means none is set and is left out; 0 is written.
  if (song.songLength >= 0) out += "length " + std::to_string(song.songLength) + "\n";

  for (size_t p = 0; p < song.patterns.size(); ++p) {
    const SourcePattern& pattern = song.patterns[p];
    bool any = false;
    for (int row = 0; row < music::kRowsPerPattern; ++row) {
      bool rowUsed = false;
      for (int c = 0; c < music::kChannelCount; ++c) rowUsed = rowUsed || pattern.cells[c][row].has_value();
      if (!rowUsed) continue;
      // The heading waits for the first used row, so an empty pattern before the last one leaves
      // just a gap in the numbering.
      if (!any) out += "\npattern " + std::to_string(p) + "\n";
      any = true;
      std::snprintf(line, sizeof line, "%02d", row);
      out += line;
      for (int c = 0; c < music::kChannelCount; ++c) out += " " + CellText(pattern.cells[c][row], song) + " |";
      out += "\n";
    }
    // An empty last pattern leaves no gap to notice, so its bare heading is written to keep the
    // pattern count in the text.
    if (!any && p + 1 == song.patterns.size()) out += "\npattern " + std::to_string(p) + "\n";
  }
  return out;
}

}  // namespace formats
