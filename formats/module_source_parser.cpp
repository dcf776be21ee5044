// Module source text read into a song, with errors and warnings by line.
#include <cctype>
#include <utility>

#include "formats/module_source.h"
#include "formats/script_lines.h"

namespace formats {

namespace {

// Reads module source text line by line into a ModuleSong. Parser::Run strips the comment from a
// line and hands it to Line, which picks a handler by the first word; the handlers take their
// fields from a LineScanner and write straight into the song. Row lines depend on state left by
// earlier lines, namely the current pattern and the last row. The first failure clears ok_, which
// stops the loop, while warnings let it go on. What can be judged only with the whole song at hand
// waits for Finish.
bool AllDots(std::string_view s) { return !s.empty() && s.find_first_not_of('.') == std::string_view::npos; }

// The digit's value in either letter case, or -1 for any other character, which callers test as "<
// 0".
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = char(std::toupper(uint8_t(c)));
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Splits on spaces and tabs; a quoted string (with \" \\ \xHH) is one token, kept quoted.
class LineScanner {
 public:
  explicit LineScanner(std::string_view line) : line_(line) {}

  bool AtEnd() {
    SkipSpace();
    return pos_ >= line_.size();
  }
  // Gives an empty view at the end of the line, which callers use as their stop sign. Quotes mean
  // nothing here: a name with a space in it would come back in pieces, so names go through Quoted.
  std::string_view Word() {
    SkipSpace();
    const size_t start = pos_;
    while (pos_ < line_.size() && !IsSpace(line_[pos_])) ++pos_;
    return line_.substr(start, pos_ - start);
  }
  // False with `problem` set when the next token is not a well-formed quoted string.
  bool Quoted(std::string& out, std::string& problem) {
    SkipSpace();
    out.clear();
    if (pos_ >= line_.size() || line_[pos_] != '"') {
      problem = "expected a name in double quotes";
      return false;
    }
    ++pos_;
    while (pos_ < line_.size() && line_[pos_] != '"') {
      char c = line_[pos_++];
      if (c == '\\') {
        // A backslash as the last character leaves the loop and is reported below as a missing
        // closing quote.
        if (pos_ >= line_.size()) break;
        c = line_[pos_++];
        if (c == 'x') {
          // Both positions are checked against the end before they are read. \x41 gives 4 * 16 + 1
          // = 65, the letter A.
          const int hi = pos_ < line_.size() ? HexDigit(line_[pos_]) : -1;
          const int lo = pos_ + 1 < line_.size() ? HexDigit(line_[pos_ + 1]) : -1;
          if (hi < 0 || lo < 0) {
            problem = "\\x needs two hex digits";
            return false;
          }
          c = char(hi * 16 + lo);
          pos_ += 2;
        } else if (c != '"' && c != '\\') {
          problem = std::string("unknown escape \\") + c;
          return false;
        }
      }
      out += c;
    }
    if (pos_ >= line_.size()) {
      problem = "the name has no closing quote";
      return false;
    }
    ++pos_;
    return true;
  }

 private:
  static bool IsSpace(char c) { return c == ' ' || c == '\t'; }
  void SkipSpace() {
    while (pos_ < line_.size() && IsSpace(line_[pos_])) ++pos_;
  }
  std::string_view line_;
  size_t pos_ = 0;
};

// The line without its comment: from a ';' outside quotes to the end.
std::string_view StripComment(std::string_view line) {
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    if (quoted && line[i] == '\\') {
      // The character after a backslash is passed over, so that \" does not end the string: in
      // "a\";b" the semicolon still counts as quoted and stays.
      ++i;
    } else if (line[i] == '"') {
      quoted = !quoted;
    } else if (!quoted && line[i] == ';') {
      return line.substr(0, i);
    }
  }
  return line;
}

class Parser {
 public:
  Parser(const std::string& name, ModuleSong& song, std::vector<std::string>& warnings)
      : name_(name), song_(song), warnings_(warnings) {}

  bool Run(std::string_view text, std::string& error) {
    ScriptLines lines(text);
    // ok_ is tested first, so no further line is fetched after a failure.
    for (std::string_view line; ok_ && lines.Next(line);) {
      lineNumber_ = lines.Number();
      Line(StripComment(line));
    }
    if (ok_) Finish();
    if (!ok_) error = error_;
    return ok_;
  }

 private:
  // The first problem is the one reported; it ends the parse.
  void FailWith(std::string error) {
    if (!ok_) return;
    ok_ = false;
    error_ = std::move(error);
  }
  void Fail(const std::string& problem) { FailAt(lineNumber_, problem); }
  void FailAt(int line, const std::string& problem) { FailWith(LineProblem(name_, line, problem)); }
  void FailFile(const std::string& problem) { FailWith(name_ + ": " + problem); }
  void Warn(int line, const std::string& problem) { warnings_.push_back(LineProblem(name_, line, problem)); }

  // Reads the next word as a decimal number from low to high, both included. On false the failure
  // is already recorded, so the caller just returns.
  bool Number(LineScanner& scan, const char* what, int low, int high, int& value) {
    const std::string_view word = scan.Word();
    if (word.empty()) {
      Fail(std::string("expected ") + what);
      return false;
    }
    if (!ParseNumber(word, 10, value) || value < low || value > high) {
      Fail(std::string(what) + " must be a number from " + std::to_string(low) + " to " + std::to_string(high) +
           ", not '" + std::string(word) + "'");
      return false;
    }
    return true;
  }
  bool NothingMore(LineScanner& scan) {
    if (scan.AtEnd()) return true;
    Fail("unexpected '" + std::string(scan.Word()) + "' at the end of the line");
    return false;
  }

  // The probe looks at the first word without using up anything: a row line is passed on whole,
  // because RowLine cuts it at the bars itself, while a statement gets a scanner standing just
  // past its keyword.
  void Line(std::string_view line) {
    LineScanner probe(line);
    if (probe.AtEnd()) return;
    const std::string_view first = probe.Word();
    if (std::isdigit(uint8_t(first[0]))) return RowLine(line);
    LineScanner scan(line);
    scan.Word();
    if (first == "title") return Title(scan);
    if (first == "instrument") return Instrument(scan);
    if (first == "order") return Order(scan);
    if (first == "length") return Length(scan);
    if (first == "pattern") return Pattern(scan);
    Fail("unknown statement '" + std::string(first) + "' (title, instrument, order, length, pattern or a row)");
  }

  void Title(LineScanner& scan) {
    std::string problem;
    // Quoted clears its output first, so a second title statement replaces the first.
    if (!scan.Quoted(song_.title, problem)) return Fail(problem);
    if (song_.title.size() > kMaxTitleBytes)
      return Fail("the title has " + std::to_string(song_.title.size()) + " bytes, at most 47 fit");
    NothingMore(scan);
  }

  void Instrument(LineScanner& scan) {
    int n = 0;
    if (!Number(scan, "the instrument number", 1, music::kInstrumentCount, n)) return;
    SourceInstrument& instrument = song_.instruments[n - 1];
    if (instrument.defined)
      return Fail("instrument " + std::to_string(n) + " is already defined on line " +
                  std::to_string(instrumentLines_[n - 1]));
    std::string problem;
    if (!scan.Quoted(instrument.name, problem)) return Fail(problem);
    if (instrument.name.size() > kMaxInstrumentNameBytes)
      return Fail("the name has " + std::to_string(instrument.name.size()) + " bytes, at most 22 fit");
    int count = 0;
    for (std::string_view word = scan.Word(); !word.empty(); word = scan.Word()) {
      // A bar standing alone may group the bytes and is not counted. It needs blanks around it,
      // since "01|10" is one word of five characters and fails the check below.
      if (word == "|") continue;
      int value = 0;
      if (word.size() != 2 || !ParseNumber(word, 16, value))
        return Fail("register bytes are two hex digits, not '" + std::string(word) + "'");
      // Tested before the write, so a twelfth byte is refused rather than stored past the end of
      // the array.
      if (count == music::kInstrumentRegisterCount)
        return Fail("an instrument has 11 register bytes, this one has more");
      instrument.registers[count++] = uint8_t(value);
    }
    if (count != music::kInstrumentRegisterCount)
      return Fail("an instrument has 11 register bytes, this one has " + std::to_string(count));
    instrument.defined = true;
    instrumentLines_[n - 1] = lineNumber_;
  }

  // Several order statements add up to one list. orderLines_ grows in step with song_.orders,
  // which lets Finish name the line of a bad position.
  void Order(LineScanner& scan) {
    if (scan.AtEnd()) return Fail("expected pattern numbers after 'order'");
    while (!scan.AtEnd()) {
      int p = 0;
      if (!Number(scan, "a pattern number", 0, kMaxPatternNumber, p)) return;
      if (song_.orders.size() == music::kOrderListSize) return Fail("the order list holds at most 128 positions");
      song_.orders.push_back(uint8_t(p));
      orderLines_.push_back(lineNumber_);
    }
  }

  void Length(LineScanner& scan) {
    // songLength stays at -1 until a length is given, so a length of 0 also counts as given.
    if (song_.songLength >= 0) return Fail("the length is already given");
    int n = 0;
    if (!Number(scan, "the length", 0, 255, n) || !NothingMore(scan)) return;
    if (n > music::kOrderListSize) Warn(lineNumber_, "a length above 128 plays positions past the order list");
    song_.songLength = n;
  }

  void Pattern(LineScanner& scan) {
    int p = 0;
    if (!Number(scan, "the pattern number", 0, kMaxPatternNumber, p) || !NothingMore(scan)) return;
    if (size_t(p) < patternLines_.size() && patternLines_[p] != 0)
      return Fail("pattern " + std::to_string(p) + " is already defined on line " + std::to_string(patternLines_[p]));
    if (song_.patterns.size() <= size_t(p)) {
      song_.patterns.resize(p + 1);
      patternLines_.resize(p + 1, 0);
    }
    patternLines_[p] = lineNumber_;
    pattern_ = p;
    // Lets the new pattern begin at row 0 again, as rows are compared with lastRow_.
    lastRow_ = -1;
  }

  // The first piece holds the row number and channel 0's cell together; the pieces after it are
  // channels 1, 2 and so on. Rows and channels that are not written stay empty.
  void RowLine(std::string_view line) {
    if (pattern_ < 0) return Fail("a row line before the first 'pattern'");
    std::vector<std::string_view> cells;
    size_t start = 0;
    for (;;) {
      const size_t bar = line.find('|', start);
      cells.push_back(line.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start));
      if (bar == std::string_view::npos) break;
      start = bar + 1;
    }
    // Nine cells with a bar after each split into ten pieces, and without this the row would be
    // refused as too long.
    if (LineScanner(cells.back()).AtEnd() && cells.size() > 1) cells.pop_back();  // after the last '|'

    LineScanner first(cells[0]);
    int row = 0;
    if (!Number(first, "the row number", 0, music::kRowsPerPattern - 1, row)) return;
    if (row <= lastRow_)
      return Fail("row " + std::to_string(row) + " comes after row " + std::to_string(lastRow_) +
                  "; rows go in rising order");
    lastRow_ = row;
    // Finds the blank that ends the row number; what follows is channel 0's cell. In "5|C-4 1 . ."
    // there is none, so channel 0 is empty and the note goes to channel 1.
    const size_t rowNumberEnd = cells[0].find_first_of(" \t", cells[0].find_first_not_of(" \t"));
    cells[0] = rowNumberEnd == std::string_view::npos ? std::string_view() : cells[0].substr(rowNumberEnd);
    if (cells.size() > music::kChannelCount)
      return Fail("a row has at most 9 cells, this one has " + std::to_string(cells.size()));
    for (size_t c = 0; c < cells.size() && ok_; ++c) song_.patterns[pattern_].cells[c][row] = Cell(cells[c], int(c));
  }

  // Returns no event both for an empty cell and after a failure; RowLine tells them apart by ok_.
  // A field of dots leaves its default in the event.
  std::optional<EventBytes> Cell(std::string_view text, int channel) {
    const std::string where = "channel " + std::to_string(channel) + ": ";
    const std::vector<std::string_view> fields = Words(text);
    if (fields.empty()) return std::nullopt;
    if (fields.size() == 1 && fields[0][0] == '$') return RawCell(fields[0], where);
    if (fields.size() != 4) {
      Fail(where + "a cell has 4 fields (note, instrument, effect, parameter), this one has " +
           std::to_string(fields.size()));
      return std::nullopt;
    }
    music::TrackEvent e;
    const std::string_view note = fields[0], instrument = fields[1], effect = fields[2], param = fields[3];
    bool any = false;
    if (note != "---" && !AllDots(note)) {
      if (!NoteField(note, e)) {
        Fail(where + "'" + std::string(note) + "' is not a note (C-4, C#4 .. B-7, or --- for none)");
        return std::nullopt;
      }
      any = true;
    }
    if (!AllDots(instrument)) {
      int n = 0;
      if (!ParseNumber(instrument, 10, n) || n > music::kInstrumentCount) {
        Fail(where + "the instrument must be a number from 1 to 26 or '..', not '" + std::string(instrument) + "'");
        return std::nullopt;
      }
      // Instrument 0 is accepted as none and does not make the cell an event, so "--- 0 . ." is an
      // empty row.
      if (n != 0) {
        // Definitions may come after the patterns that use them, so the use is noted here with its
        // line and checked in Finish.
        instrumentUses_.push_back({lineNumber_, n});
        e.instrument = uint8_t(n);
        any = true;
      }
    }
    const bool hasEffect = !AllDots(effect);
    if (hasEffect) {
      if (effect.size() != 1 || HexDigit(effect[0]) < 0) {
        Fail(where + "the effect is one hex digit 0..F or '.', not '" + std::string(effect) + "'");
        return std::nullopt;
      }
      e.effect = uint8_t(HexDigit(effect[0]));
      // Effect 0 counts as an effect when written out: "--- .. 0 0" is an event, "--- .. . ." is
      // not.
      any = true;
    }
    if (!AllDots(param)) {
      int value = 0;
      if (!ParseNumber(param, 10, value) || value > 127) {
        Fail(where + "the parameter must be a number from 0 to 127, not '" + std::string(param) + "'");
        return std::nullopt;
      }
      // Holds for a written 0 as well; without an effect the parameter must be dots.
      if (!hasEffect) {
        Fail(where + "a parameter needs an effect");
        return std::nullopt;
      }
      e.param = uint8_t(value);
    }
    if (!any) return std::nullopt;
    if (e.note != 0 && e.instrument == 0 && e.effect != 8)
      Warn(lineNumber_, where + "a note without an instrument is not heard");
    return music::EncodeEvent(e);
  }

  // The letter may be in either case, but the second character must match the table exactly. C#4
  // matches entry 1 and gives note 2, octave 4; notes count from 1 because 0 means no note.
  static bool NoteField(std::string_view s, music::TrackEvent& e) {
    if (s.size() != 3 || s[2] < '0' || s[2] > '7') return false;
    for (int n = 0; n < 12; ++n) {
      if (std::toupper(uint8_t(s[0])) == kNoteNames[n][0] && s[1] == kNoteNames[n][1]) {
        e.note = uint8_t(n + 1);
        e.octave = uint8_t(s[2] - '0');
        return true;
      }
    }
    return false;
  }

  // Takes the bytes as they are, first byte highest: $012345 gives 01h, 23h, 45h. An instrument
  // inside them is not noted for Finish.
  std::optional<EventBytes> RawCell(std::string_view s, const std::string& where) {
    int value = 0;
    if (s.size() != 7 || !ParseNumber(s.substr(1), 16, value)) {
      Fail(where + "raw event bytes are '$' and six hex digits, not '" + std::string(s) + "'");
      return std::nullopt;
    }
    // This is the top bit of the first byte, by which the reader tells a skip item from an event.
    if (value & 0x800000) {
      Fail(where + "the first raw byte is the parameter, 00..7F");
      return std::nullopt;
    }
    return EventBytes{uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value)};
  }

  // Checks that need the whole song. With those made on the way, they give BuildModule the 1 to
  // 128 orders and 1 to 255 patterns it asks for. An order may name a pattern that was left out
  // below the last one, as it exists and is empty; with 3 patterns, order 3 is the first refused.
  void Finish() {
    for (const auto& [line, n] : instrumentUses_)
      if (!song_.instruments[n - 1].defined) return FailAt(line, "instrument " + std::to_string(n) + " is not defined");
    if (song_.orders.empty()) return FailFile("the song has no 'order' statement");
    if (song_.patterns.empty()) return FailFile("the song has no pattern");
    for (size_t i = 0; i < song_.orders.size(); ++i)
      if (song_.orders[i] >= song_.patterns.size())
        return FailAt(orderLines_[i], "order position " + std::to_string(i) + " names pattern " +
                                          std::to_string(song_.orders[i]) + ", past the last pattern " +
                                          std::to_string(song_.patterns.size() - 1));
  }

  // The caller's objects, held by reference: they must outlive the parser.
  const std::string& name_;
  ModuleSong& song_;
  std::vector<std::string>& warnings_;
  bool ok_ = true;
  std::string error_;
  int lineNumber_ = 0;
  int pattern_ = -1;
  int lastRow_ = -1;
  // Line of each definition, meaningful only where the instrument is defined.
  std::array<int, music::kInstrumentCount> instrumentLines_{};
  std::vector<int> orderLines_;
  std::vector<int> patternLines_;
  std::vector<std::pair<int, int>> instrumentUses_;  // line, instrument
};

}  // namespace

// The song is reset first, so after a failure it holds what was read up to the problem. New
// warnings are added to those already in the list, and error is written only on failure.
bool ParseModuleSource(std::string_view text, const std::string& name, ModuleSong& song, std::string& error,
                       std::vector<std::string>& warnings) {
  song = ModuleSong{};
  return Parser(name, song, warnings).Run(text, error);
}

}  // namespace formats
