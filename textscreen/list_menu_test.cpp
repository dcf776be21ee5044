// The list menu: file format, label padding and cutting, navigation, drawing.
#include "textscreen/list_menu.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/headless/headless_host.h"
#include "tests/support/intro_layout.h"

namespace textscreen {
namespace {

// Checks list parsing, key navigation and drawing by running small lists through the real menu and
// comparing its public fields, the canvas cells and the emulated text screen. The cases share one
// route: a list in a string goes through Init and Parse, a table of held keys moves the selection,
// and Draw paints the result. Draw may itself move the selection, so several cases look at it both
// before and after drawing. The expected numbers rest on a window of 17 columns (5 to 21) and 14
// rows (1 to 14).
constexpr uint8_t kHome = 71, kUp = 72, kPgUp = 73, kLeft = 75, kRight = 77, kEnd = 79, kDown = 80, kPgDn = 81;

using tests::kMenuBottom;
using tests::kMenuLeft;
using tests::kMenuRight;
using tests::kMenuTop;
using tests::kMenuWidth;

// The menu in the window the program's intro gives it.
ListMenu ProgramMenu(const std::string& file) {
  ListMenu menu;
  // Init has to come before Parse, which pads the labels to the width of the window set here.
  menu.Init(kMenuLeft, kMenuTop, kMenuRight, kMenuBottom);
  // Parse copies the bytes it keeps into the entries, so the menu may outlive the string. The cast
  // makes bytes such as 80h and FFh unsigned, as Parse's range test on file names needs.
  menu.Parse(reinterpret_cast<const uint8_t*>(file.data()), int32_t(file.size()));
  return menu;
}

// The label must not be longer than the window: the subtraction is unsigned and would wrap to a
// huge count, which std::string refuses by throwing. Longer labels are therefore written out in
// the tables as they are.
std::string Padded(const std::string& label) { return label + std::string(kMenuWidth - label.size(), ' '); }

// The expected entries hold labels as Parse stores them, with their padding; their number is also
// the expected count.
struct ParseCase {
  std::string name;
  std::string file;
  std::vector<MenuEntry> entries;
};

TEST(ListMenu, ParseTable) {
  const std::vector<ParseCase> cases = {
      {"three lines give a fourth, empty entry",
       "One\"ONE.ANS\r\nTwo\"SUB\\TWO.AL\r\nThree\"3.AMD\r\n",
       {{Padded("One"), "ONE.ANS"}, {Padded("Two"), "SUB\\TWO.AL"}, {Padded("Three"), "3.AMD"}, {Padded(""), ""}}},
      {"no final line end", "A\"A.ANS", {{Padded("A"), "A.ANS"}}},
      {"a line without a quotation mark starts the next label",
       "intro\r\nLabel\"X.ANS",
       {{Padded("intro\r\nLabel"), "X.ANS"}}},
      {"a quotation mark and nothing after it", "Gap\"\r\nB\"B.ASC", {{Padded("Gap"), ""}, {Padded("B"), "B.ASC"}}},
      {"file names keep spaces and quotation marks", "Q\"A B\"C\r", {{Padded("Q"), "A B\"C"}}},
      {"file names lose tabs, high bytes and carriage returns",
       "L\"\tN\x80\xffO\x7f.\x1f"
       "A\r\r\n",
       {{Padded("L"), "NO\x7f.A"}, {Padded(""), ""}}},
      {"labels keep every byte but the quotation mark", "\t\xc9\x01x\"N", {{Padded("\t\xc9\x01x"), "N"}}},
      {"a 20-character label is kept whole", "abcdefghijklmnopqrst\"N", {{"abcdefghijklmnopqrst", "N"}}},
      {"labels and file names hold 32 bytes",
       std::string(40, 'L') + "\"" + std::string(40, 'F'),
       {{std::string(32, 'L'), std::string(32, 'F')}}},
      {"a lone quotation mark", "\"", {{Padded(""), ""}}},
  };
  for (const ParseCase& test : cases) {
    SCOPED_TRACE(test.name);
    ListMenu menu = ProgramMenu(test.file);
    // count is a field of its own beside the vector, so both are compared. Stopping here on a
    // mismatch keeps the loop below from indexing past the shorter list.
    ASSERT_EQ(menu.count, int16_t(test.entries.size()));
    ASSERT_EQ(menu.entries.size(), test.entries.size());
    for (size_t i = 0; i < test.entries.size(); ++i) {
      EXPECT_EQ(menu.entries[i].label, test.entries[i].label) << "label " << i;
      EXPECT_EQ(menu.entries[i].fileName, test.entries[i].fileName) << "file name " << i;
    }
    EXPECT_EQ(menu.selected, 0);
    EXPECT_EQ(menu.firstVisible, 0);
    EXPECT_TRUE(menu.dirty);
    EXPECT_EQ(menu.selectedName, test.entries[0].fileName);
  }
}

TEST(ListMenu, ParsingStopsAtTheLineFeedOfLine255) {
  std::string file;
  for (int i = 0; i < 300; ++i) file += "E" + std::to_string(i) + "\"F" + std::to_string(i) + ".ANS\r\n";
  ListMenu menu = ProgramMenu(file);
  ASSERT_EQ(menu.count, 255);
  EXPECT_EQ(menu.entries.back().fileName, "F254.ANS");
  EXPECT_EQ(menu.entries.back().label, Padded("E254"));

  // Line feeds inside labels end no entry and do not count.
  ListMenu labels = ProgramMenu(std::string(400, '\n') + "x\"Y");
  // The 400 line feeds come before the quotation mark and so are label bytes: the first 32 fill
  // the label, the others are dropped, and Parse still goes on to read the name Y.
  ASSERT_EQ(labels.count, 1);
  EXPECT_EQ(labels.entries[0].label.size(), 32u);
  EXPECT_EQ(labels.entries[0].fileName, "Y");
}

TEST(ListMenu, ParseReplacesTheList) {
  ListMenu menu = ProgramMenu("A\"A\nB\"B\nC\"C");
  // Values that Parse has to overwrite: left as they are, they would point past the end of the new
  // list of one entry.
  menu.selected = 2;
  menu.firstVisible = 1;
  menu.dirty = false;
  const std::string next = "D\"D.AL";
  menu.Parse(reinterpret_cast<const uint8_t*>(next.data()), int32_t(next.size()));
  EXPECT_EQ(menu.count, 1);
  EXPECT_EQ(menu.selected, 0);
  EXPECT_EQ(menu.firstVisible, 0);
  EXPECT_TRUE(menu.dirty);
  EXPECT_EQ(menu.selectedName, "D.AL");
}

// A starting position, the keys held together for one call, and the position expected after it.
// The order of the keys in held has no effect, since HandleKeys tests them in its own order.
struct KeyCase {
  std::string name;
  int startSelected, startFirstVisible;
  std::vector<uint8_t> held;
  int selected, firstVisible;
};

// A page is 14 rows, and the window scrolls just far enough to hold the selection: End gives 99
// with first row 99 - 13 = 86. Keys held together act on each other's result: from 0, End then
// PgUp gives 99 - 14 = 85 and first row 85 - 13 = 72.
TEST(ListMenu, NavigationOnAHundredEntries) {
  std::string file;
  // The last line has no line end, as that would open an empty entry 100 and move the target of
  // End.
  for (int i = 0; i < 100; ++i)
    file += "Item " + std::to_string(i) + "\"I" + std::to_string(i) + ".ANS" + (i < 99 ? "\r\n" : "");
  const std::vector<KeyCase> cases = {
      {"PgDn from the top", 0, 0, {kPgDn}, 14, 1},
      {"End", 0, 0, {kEnd}, 99, 86},
      {"Right is End", 3, 0, {kRight}, 99, 86},
      {"Home", 99, 86, {kHome}, 0, 0},
      {"Left is Home", 50, 40, {kLeft}, 0, 0},
      {"PgUp from the end", 99, 86, {kPgUp}, 85, 85},
      {"PgUp near the top", 5, 0, {kPgUp}, 0, 0},
      {"PgDn near the end", 90, 80, {kPgDn}, 99, 86},
      {"Up on the first entry", 0, 0, {kUp}, 0, 0},
      {"Down on the last entry", 99, 86, {kDown}, 99, 86},
      {"Down off the window's last row", 13, 0, {kDown}, 14, 1},
      {"Up off the window's first row", 20, 20, {kUp}, 19, 19},
      {"Up and Down cancel out", 40, 30, {kUp, kDown}, 40, 30},
      {"Home then PgDn", 60, 50, {kHome, kPgDn}, 14, 14},
      {"End then PgUp", 0, 0, {kEnd, kPgUp}, 85, 72},
      {"no key keeps everything", 42, 33, {}, 42, 33},
  };
  for (const KeyCase& test : cases) {
    SCOPED_TRACE(test.name);
    ListMenu menu = ProgramMenu(file);
    ASSERT_EQ(menu.count, 100);
    menu.selected = int16_t(test.startSelected);
    menu.firstVisible = int16_t(test.startFirstVisible);
    menu.dirty = false;
    KeyStateTable keys{};
    for (uint8_t key : test.held) keys[key] = 1;
    menu.HandleKeys(keys);
    EXPECT_EQ(menu.selected, test.selected);
    EXPECT_EQ(menu.firstVisible, test.firstVisible);
    // Any held navigation key asks for a redraw, even when the selection ends where it began, as
    // with Up and Down together.
    EXPECT_EQ(menu.dirty, !test.held.empty());
    EXPECT_EQ(menu.selectedName, "I" + std::to_string(test.selected) + ".ANS");
  }
}

// Reads the characters from the canvas, not from the screen, across the window's columns only.
std::string WindowRow(const TextCanvas& canvas, int row) {
  std::string text;
  for (int x = kMenuLeft; x <= kMenuRight; ++x) text += char(canvas.Cell(x, row)[0]);
  return text;
}

// A cell is two bytes, character then attribute, hence the doubled index plus one. The attribute
// has the background in its high four bits: white 15 on magenta 5 is 5Fh.
uint8_t WindowAttribute(const TextCanvas& canvas, int x, int row) {
  return canvas.cells[size_t(row * canvas.width + x) * 2 + 1];
}

TEST(ListMenu, DrawWritesTheVisibleEntriesAndShowsTheWindow) {
  platform::HeadlessPc pc;
  TextCanvas canvas;
  canvas.Init(80, 175);
  // Colour 7 on 1 gives attribute 17h, which differs from the menu's own 0Dh and 5Fh, so a write
  // beyond the window would show.
  canvas.FillRect(0, 0, 79, 24, 7, 1);  // the panel around the window
  ListMenu menu = ProgramMenu("Short\"S.ANS\r\nabcdefghijklmnopqr\"L.ANS\r\nThird\"T.ANS");
  canvas.FillRect(kMenuLeft, kMenuTop, kMenuRight, kMenuBottom, 0, 0);
  KeyStateTable keys{};
  keys[kDown] = 1;
  menu.HandleKeys(keys);
  menu.Draw(canvas);

  EXPECT_FALSE(menu.dirty);
  EXPECT_EQ(WindowRow(canvas, 1), "Short            ");
  // The label has 18 characters for 17 columns, so Draw keeps the first 15 and adds two dots. The
  // stored label stays whole.
  EXPECT_EQ(WindowRow(canvas, 2), "abcdefghijklmno..");
  EXPECT_EQ(WindowRow(canvas, 3), "Third            ");
  for (int x = 5; x <= 21; ++x) {
    EXPECT_EQ(WindowAttribute(canvas, x, 1), 0x0D) << "column " << x;
    EXPECT_EQ(WindowAttribute(canvas, x, 2), 0x5F) << "column " << x;
    EXPECT_EQ(WindowAttribute(canvas, x, 4), 0x00) << "rows below the list keep the cleared window";
  }
  EXPECT_EQ(WindowAttribute(canvas, 22, 2), 0x17) << "nothing beyond the window";
  EXPECT_EQ(WindowAttribute(canvas, 4, 2), 0x17);
  EXPECT_EQ(canvas.GetX(), 5);
  // Draw moves down a row after each entry: three entries from row 1 leave the cursor on row 4.
  EXPECT_EQ(canvas.GetY(), 4);

  const auto& screen = pc.machine.vga.textMemory;
  EXPECT_EQ(pc.host.TextRow(2).substr(5, 17), "abcdefghijklmno..");
  EXPECT_EQ(screen[(2 * 80 + 5) * 2 + 1], 0x5F);
  EXPECT_EQ(screen[(14 * 80 + 21) * 2 + 1], 0x00) << "the whole window is shown";
  // The canvas holds 17h here, but only the window's rectangle is copied, so the screen still has
  // its earlier 07h.
  EXPECT_EQ(screen[(0 * 80 + 5) * 2 + 1], 0x07) << "the screen outside the window is not written";
  EXPECT_EQ(screen[(2 * 80 + 22) * 2 + 1], 0x07);
}

TEST(ListMenu, TheLastRowsScrollIntoTheWindow) {
  platform::HeadlessPc pc;
  TextCanvas canvas;
  canvas.Init(80, 175);
  std::string file;
  for (int i = 0; i < 20; ++i) file += "E" + std::to_string(i) + "\"N\r\n";
  ListMenu menu = ProgramMenu(file);
  KeyStateTable keys{};
  keys[kEnd] = 1;
  // The 20 lines make 21 entries, so End selects 20 and the first row becomes 20 - 13 = 7.
  menu.HandleKeys(keys);  // entry 20, the empty one after the last line end
  EXPECT_EQ(menu.selected, 20);
  EXPECT_EQ(menu.firstVisible, 7);
  EXPECT_EQ(menu.selectedName, "");
  menu.Draw(canvas);
  // Entry 20 has no file name, so Draw steps up to 19 and leaves the first row at 7. Entry 19 is
  // then on row 1 + 19 - 7 = 13.
  EXPECT_EQ(menu.selected, 19);
  EXPECT_EQ(menu.selectedName, "N");
  EXPECT_EQ(WindowRow(canvas, 1), Padded("E7"));
  EXPECT_EQ(WindowRow(canvas, 13), Padded("E19"));
  EXPECT_EQ(WindowAttribute(canvas, 5, 13), 0x5F);
  EXPECT_EQ(WindowRow(canvas, 14), std::string(17, ' ')) << "the empty entry shows as spaces";
  EXPECT_EQ(WindowAttribute(canvas, 5, 14), 0x0D);
}

TEST(ListMenu, AnEntryWithoutFileNameGivesTheHighlightBack) {
  platform::HeadlessPc pc;
  TextCanvas canvas;
  canvas.Init(80, 175);
  ListMenu menu = ProgramMenu("A\"A.ANS\r\nGap\"\r\nC\"C.ANS");
  KeyStateTable keys{};
  keys[kDown] = 1;
  menu.HandleKeys(keys);
  EXPECT_EQ(menu.selected, 1);
  // HandleKeys publishes the empty name as it is; only Draw looks for an entry above that has one.
  EXPECT_EQ(menu.selectedName, "");
  menu.Draw(canvas);
  EXPECT_EQ(menu.selected, 0);
  EXPECT_EQ(menu.selectedName, "A.ANS");
  EXPECT_EQ(WindowAttribute(canvas, 5, 1), 0x5F);
  EXPECT_EQ(WindowAttribute(canvas, 5, 2), 0x0D);

  // Moving back above the window's first row highlights no row at all.
  std::string file = "Top\"T.ANS\r\n";
  for (int i = 0; i < 20; ++i) file += "Gap\"\r\n";
  menu = ProgramMenu(file);
  keys = {};
  keys[kPgDn] = 1;
  menu.HandleKeys(keys);
  EXPECT_EQ(menu.selected, 14);
  EXPECT_EQ(menu.firstVisible, 1);
  menu.Draw(canvas);
  // Entries 1 to 14 all lack a name, so the search runs up to entry 0, one above the first visible
  // entry. The 14 rows drawn are then all in the normal colours.
  EXPECT_EQ(menu.selected, 0);
  EXPECT_EQ(menu.firstVisible, 1);
  EXPECT_EQ(menu.selectedName, "T.ANS");
  for (int row = 1; row <= 14; ++row) EXPECT_EQ(WindowAttribute(canvas, 5, row), 0x0D) << "row " << row;
}

TEST(ListMenu, AnEmptyListReadsNoEntry) {
  platform::HeadlessPc pc;
  TextCanvas canvas;
  canvas.Init(80, 175);
  ListMenu menu = ProgramMenu("A\"A.ANS");
  menu.Parse(nullptr, 0);
  EXPECT_EQ(menu.count, 0);
  EXPECT_TRUE(menu.entries.empty());
  menu.dirty = false;
  menu.Draw(canvas);
  EXPECT_FALSE(menu.dirty) << "Draw does nothing";
  KeyStateTable keys{};
  // With no entries End gives -1. HandleKeys applies the lower limit after the upper one, which
  // brings the selection back to 0; in the other order it would stay at -1.
  keys[kEnd] = keys[kDown] = 1;
  menu.HandleKeys(keys);
  EXPECT_EQ(menu.selected, 0);
  EXPECT_EQ(menu.selectedName, "");

  ListMenu fresh;
  fresh.Init(kMenuLeft, kMenuTop, kMenuRight, kMenuBottom);
  EXPECT_EQ(fresh.selected, -1);
  // The selection is still -1 here, and Draw returns on the zero count before using it as an
  // index.
  fresh.Draw(canvas);
  fresh.HandleKeys(keys);
  EXPECT_EQ(fresh.selectedName, "");
  EXPECT_EQ(canvas.cells, std::vector<uint8_t>(canvas.cells.size(), 0));
}

}  // namespace
}  // namespace textscreen
