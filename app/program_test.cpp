// The program's outer sequence: the dialogue, the set-up, the fades of intro and
// outro, and the way out of a fatal error.
#include "app/program.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <new>
#include <numbers>
#include <optional>
#include <string>

#include "app/keyboard_handler.h"
#include "app/viewer_state.h"
#include "archive/archive_writer.h"
#include "music/module_player.h"
#include "platform/headless/headless_host.h"
#include "platform/machine/key_codes.h"
#include "platform/machine/ports.h"
#include "tests/support/intro_layout.h"
#include "tests/support/test_archive.h"
#include "tests/support/test_entries.h"
#include "tests/support/test_folder.h"

namespace app {
namespace {

using tests::Bytes;
using tests::kListMessageColumn;
using tests::kListMessageRow;
using tests::kMenuLeft;
using tests::kMenuTop;
using tests::kMenuWidth;
using tests::kMusicPanelColumn;
using tests::kMusicPanelFirstRow;
using tests::kMusicPanelWidth;

// The same text that AskMusicQuestion writes; it has no line end because the echo of the answer
// follows on the same row.
constexpr const char* kQuestion = "Uwaga: Czy chcesz slyszec Adlib-muze? [T,Y|N]: ";
// RunOutro writes this last, after the archive is closed, so its presence in a transcript proves
// that the run went through the whole outro.
constexpr const char* kCredits = "Arts: Kervo, Pulmak, Vestro & Ornik  Msx: Ornik  Code: Ru_Tosko\r\n";
// What the picture decoder says about an archive without the intro picture: the
// six bytes of the empty header it could not recognise.
const std::string kNoPicture = std::string(6, '\0') + "\r\n";
// The intro is over well before this: picture fades and hold, 400 ms, the panel fade.
constexpr double kViewerReadyMs = 7000;

// Esc pressed in the list sets quitRequested in RunViewer, which leads to the outro. It must come
// after RunIntro has installed the keyboard handler, or the viewer's key table would not receive
// it.
void QuitFromTheList(platform::HeadlessPc& pc) { pc.host.ScheduleKey(kViewerReadyMs, platform::kKeyEsc); }

// A panel with a title on row 0 and a line on row 20, and a list of three entries.
std::vector<archive::PackEntry> PanelEntries() {
  // The order matters: the fatal-site test counts on PANEL2.ANS at offset 0 with MAIN.AL right
  // behind it. In the panel, ESC[0;20H puts the text on row 20, column 0, so the first number is
  // the column. In the list, the text before each quote is shown and the name after it is the
  // entry that Enter opens.
  return {{"PANEL2.ANS", Bytes("\x1b[1;33;44mKORVALE PANEL\x1b[0;20H\x1b[32m====")},
          {"MAIN.AL", Bytes("Pierwszy\"ONE.ANS\r\nDrugi\"TWO.ASC\r\nTrzeci\"THREE.AL")}};
}

// Each test runs the program in a folder of its own, where no archive is on disk:
// it opens the one mapped in memory, or finds none.
class ProgramTest : public ::testing::Test {
 protected:
  int Run() { return RunProgram(state_); }
  const std::string& Transcript() { return pc_.machine.console.Transcript(); }

  // Members are built in this order and destroyed in reverse, so the folder exists before the
  // machine and outlives it.
  tests::TestFolder folder_{"program_test"};
  // Some tests build a further HeadlessPc in a loop while this one exists; the program then runs
  // on the newer one, and that one's transcript is checked.
  platform::HeadlessPc pc_;
  // Lives on after Run() returns or throws, so a test can look at the flags that the program left
  // behind.
  ViewerState state_;
};

// AskMusicQuestion turns small letters into capitals before it echoes and compares, so "t" and "T"
// give the same echo. Carriage return and line feed both count as yes.
TEST_F(ProgramTest, EveryAnswerOfTheMusicQuestion) {
  struct Case {
    const char* typed;
    bool music;
    const char* echo;
  } cases[] = {{"t", true, "T"},   {"T", true, "T"},   {"y", true, "Y"},  {"Y", true, "Y"},
               {"\r", true, "\r"}, {"\n", true, "\n"}, {"n", false, "N"}, {"N", false, "N"}};
  // A new machine and state for each case, so each transcript starts empty and can be compared
  // whole.
  for (const Case& c : cases) {
    platform::HeadlessPc pc;
    // An archive that opens but has no entries: picture, module, panel and list are all absent,
    // yet the run still ends with code 0, because an absent entry is no fatal error.
    tests::MapArchive(pc, {});
    pc.host.TypeWhenAsked(c.typed);
    QuitFromTheList(pc);
    ViewerState state;
    // Starts as the opposite of the expected answer, so the check below passes only if the
    // dialogue really set it.
    state.MusicWanted = !c.music;
    EXPECT_EQ(RunProgram(state), 0) << c.typed;
    EXPECT_EQ(state.MusicWanted, c.music) << c.typed;
    // The echo is the raw key followed by a line end, so Enter typed as "\r" leaves "\r\r\n" after
    // the question.
    const std::string expected =
        std::string("Korvale2 by Morvik\r\n\r\n") + kQuestion + c.echo + "\r\n" + kNoPicture + kCredits;
    EXPECT_EQ(pc.machine.console.Transcript(), expected) << c.typed;
  }
}

// The "x" is echoed as X and refused. WaitForKey then waits for "q" without reading it, the next
// round throws it away before asking, and "n" answers. Were "q" taken as an answer, a second
// complaint would stand in the transcript.
TEST_F(ProgramTest, AWrongAnswerComplainsAndAsksAgain) {
  tests::MapArchive(pc_, {});
  pc_.host.TypeWhenAsked("x");
  pc_.host.TypeWhenAsked("q");  // only continues, and is discarded
  pc_.host.TypeWhenAsked("n");
  QuitFromTheList(pc_);
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(Transcript(), std::string("Korvale2 by Morvik\r\n\r\n") + kQuestion + "X\r\n" +
                              "Zla odpowiedz... do wyboru: T lub Y na Tak lub N na Nie.\r\n"
                              "Sprobuj jeszcze raz! :P\r\n" +
                              kQuestion + "N\r\n" + kNoPicture + kCredits);
  EXPECT_FALSE(state_.MusicWanted);
}

// F1 has no character, so ReadKey yields 0. That is echoed as a NUL byte and matches no accepted
// answer.
TEST_F(ProgramTest, AKeyWithoutACharacterIsAWrongAnswer) {
  tests::MapArchive(pc_, {});
  // The keys are spaced out in time because each round discards whatever is waiting. If N and Y
  // came together, both would be dropped and the second question would get no answer.
  pc_.host.ScheduleKey(5, 0x3B);   // F1, after the prompt
  pc_.host.ScheduleKey(20, 0x31);  // N, only continues
  pc_.host.ScheduleKey(40, 0x15);  // Y
  QuitFromTheList(pc_);
  EXPECT_EQ(Run(), 0);
  // The NUL needs a std::string with an explicit length; inside a plain literal it would end the
  // text there and the rest would not be compared.
  EXPECT_NE(Transcript().find(std::string(kQuestion) + std::string(1, '\0') + "\r\nZla odpowiedz"), std::string::npos);
  EXPECT_TRUE(state_.MusicWanted);
}

TEST_F(ProgramTest, KeysTypedBeforeThePromptAreDiscarded) {
  tests::MapArchive(pc_, {});
  // Were this N not discarded before the question, it would be taken as the answer and MusicWanted
  // would end up false.
  pc_.host.ScheduleKey(0, 0x31);  // N, waiting before the question is written
  pc_.host.TypeWhenAsked("y");
  QuitFromTheList(pc_);
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(state_.MusicWanted);
  EXPECT_NE(Transcript().find(std::string(kQuestion) + "Y\r\n"), std::string::npos);
}

// RunIntro returns false before it creates the canvas or opens the archive, and RunProgram then
// skips viewer and outro. Opening the archive here would end in runtime error 2 instead of code 0.
TEST_F(ProgramTest, EscEndsBeforeTheArchiveIsOpened) {
  pc_.host.TypeWhenAsked("\x1b");  // and there is no archive in the folder
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(Transcript(), std::string("Korvale2 by Morvik\r\n\r\n") + kQuestion + "\x1b\r\nESC pressed...\r\n");
}

// DetectWindows wants a major version of at least 4 in the high byte of bx, so 3 and 4 lie on
// either side of the limit.
TEST_F(ProgramTest, WindowsWarningOnlyFromVersion4) {
  const std::string warning =
      "\r\nUwaga! Program zostal uruchomiony pod Windowsem - wszystko bedzie\r\n"
      "prawdopodobnie dzialac ok, ale mozliwe, ze zostal on uruchomiony w oknie.\r\n"
      "Jezeli tak sie stalo to nacisnij w tej chwili LEWY ALT+ENTER.\r\n"
      "Nacisnij ENTER by kontynuowac...\r\n";
  for (uint8_t major : {0, 3, 4, 5}) {
    platform::HeadlessPc pc;
    tests::MapArchive(pc, {});
    pc.machine.set_windows_major(major);
    // Typed text is used up in the order it was queued: ReadLine takes "ok" and its Enter, and "n"
    // is left for the music question. Without the warning, "ok" would reach the music question as
    // wrong answers.
    if (major >= 4) pc.host.TypeWhenAsked("ok\r");  // the line the warning waits for
    pc.host.TypeWhenAsked("n");
    std::string row1;
    uint8_t row1Attribute = 0;
    // The rows are copied during the run because later mode switches clear the screen. The warning
    // is on row 1, since ShowWindowsWarning first writes an empty line.
    pc.host.ScheduleAction(1, [&] {  // the console's screen, before the intro picture's fade
      row1 = pc.host.TextRow(1);
      row1Attribute = pc.machine.vga.Cell(0, 1)[1];
    });
    QuitFromTheList(pc);
    ViewerState state;
    EXPECT_EQ(RunProgram(state), 0);
    const std::string& transcript = pc.machine.console.Transcript();
    // After the warning come the echoed "ok" with its line end and the empty line that
    // ShowWindowsWarning writes last.
    const std::string intro = major >= 4 ? warning + "ok\r\n\r\n" : "";
    // 18 is the length of "Korvale2 by Morvik". Below version 4 the prefix is empty, so the title
    // must be the very first output.
    EXPECT_EQ(transcript.substr(0, intro.size() + 18), intro + "Korvale2 by Morvik") << int(major);
    if (major >= 4) {
      EXPECT_EQ(row1.substr(0, 6), "Uwaga!");
      EXPECT_EQ(row1Attribute, 0x4F);  // white on red
    }
  }
}

TEST_F(ProgramTest, ConsoleColours) {
  tests::MapArchive(pc_, {});
  pc_.host.TypeWhenAsked("n");
  std::string beforeIntro;
  std::array<uint8_t, 4> attributes{};
  pc_.host.ScheduleAction(1, [&] {
    beforeIntro = pc_.host.TextRow(0);
    // Each cell is a character byte followed by its attribute, 160 bytes to a row. Index 1 is
    // therefore the attribute of the title's first cell, and 2 * 160 + 1 = 321 that of the
    // question on row 2, below the empty row 1.
    attributes = {pc_.machine.vga.textMemory[1], pc_.machine.vga.textMemory[2 * 160 + 1]};
  });
  QuitFromTheList(pc_);
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(beforeIntro.substr(0, 18), "Korvale2 by Morvik");
  EXPECT_EQ(attributes[0], 0x0F);  // title white on black
  EXPECT_EQ(attributes[1], 0x07);  // question light grey
  // The credits stand at the top of the screen that the mode switch cleared.
  EXPECT_EQ(pc_.host.TextRow(0).substr(0, 5), "Arts:");
  // Light grey is still the console's foreground from RunIntro, which sets it after the title.
  EXPECT_EQ(pc_.machine.vga.textMemory[1], 0x07);
  EXPECT_EQ(pc_.host.TextRow(1), std::string(80, ' '));
}

TEST_F(ProgramTest, TheViewerStartsWithPanelListAndIndicator) {
  tests::MapArchive(pc_, PanelEntries());
  pc_.host.TypeWhenAsked("n");
  std::string screen;
  platform::InterruptHandler keyboardVector;
  // Both start as true, so the checks for false also prove that the scheduled action ran.
  bool cursorVisible = true, blink = true;
  // One millisecond before Esc the list is still up. The vector has to be read now, because
  // RunOutro gives the keyboard back before the run ends.
  pc_.host.ScheduleAction(kViewerReadyMs - 1, [&] {
    screen = pc_.host.TextScreenDump();
    keyboardVector = pc_.machine.GetVector(platform::kKeyboardVector);
    cursorVisible = pc_.machine.vga.CursorVisible();
    blink = pc_.machine.vga.BlinkEnabled();
  });
  QuitFromTheList(pc_);
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(keyboardVector.entry, &KeyboardHandler);
  // The dump begins with 25 text rows of 80 characters and a separator each, so row 20 starts at
  // 20 * 81 = 1620.
  auto row = [&](int r) { return screen.substr(size_t(r) * 81, 80); };
  // The attributes follow the 25 * 81 = 2025 characters of text, two hex digits a cell and 161
  // characters a row. Cell (5, 1) is thus at 2025 + 161 + 10 = 2196.
  auto attribute = [&](int x, int y) { return screen.substr(25 * 81 + size_t(y) * 161 + size_t(x) * 2, 2); };
  EXPECT_EQ(row(0).substr(0, 13), "KORVALE PANEL");
  EXPECT_EQ(attribute(0, 0), "1E");  // yellow on blue
  EXPECT_EQ(row(20).substr(0, 4), "====");
  // The name is padded to the 17 columns from 5 to 21 that RunIntro gives the menu.
  EXPECT_EQ(row(kMenuTop).substr(kMenuLeft, kMenuWidth), "Pierwszy         ");
  EXPECT_EQ(attribute(kMenuLeft, kMenuTop), "5F");  // the highlight: white on magenta
  EXPECT_EQ(row(kMenuTop + 1).substr(kMenuLeft, kMenuWidth), "Drugi            ");
  EXPECT_EQ(attribute(kMenuLeft, kMenuTop + 1), "0D");
  EXPECT_EQ(attribute(kMenuLeft, kMenuTop + 3), "00");  // below the last entry the window stays blank
  // RunIntro calls ShowMusicPanel with number 1 whatever the answer was, so the mark does not
  // depend on music playing.
  for (int i = 1; i <= 3; ++i) {
    const int panelRow = kMusicPanelFirstRow + i - 1;
    EXPECT_EQ(row(panelRow).substr(kMusicPanelColumn, kMusicPanelWidth), "msx.F" + std::to_string(i));
    EXPECT_EQ(attribute(kMusicPanelColumn, panelRow), i == 1 ? "1B" : "19") << i;  // music declined, F1 still marked
  }
  EXPECT_FALSE(cursorVisible);
  EXPECT_FALSE(blink);
}

TEST_F(ProgramTest, MissingPanelAndListLeaveTheirMessages) {
  tests::MapArchive(pc_, {});
  pc_.host.TypeWhenAsked("n");
  std::string row0, messageRow;
  pc_.host.ScheduleAction(kViewerReadyMs - 1, [&] {
    row0 = pc_.host.TextRow(0);
    messageRow = pc_.host.TextRow(kListMessageRow);
  });
  QuitFromTheList(pc_);
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(row0.substr(0, 20), "Error reading ANS...");
  // LoadListItem writes its message where the canvas cursor stands, and RunIntro moves the cursor
  // to this place just before the call.
  EXPECT_EQ(messageRow.substr(kListMessageColumn, 21), "Error reading List...");
}

// The colours of text colours 1 (blue) and 7 (light grey) and the text screen,
// sampled in the middle of every displayed frame of the text mode.
struct FrameSample {
  double ms;
  // Red, green and blue as the DAC holds them, 0 to 63 each.
  std::array<uint8_t, 3> blue, grey;
  std::array<uint8_t, platform::kTextMemorySize> text;
};

// Plans one action per frame, all before the run starts; `samples` is held by reference and must
// outlive the run. Sampling half a period into the frame keeps clear of the palette changes, which
// the program makes at the start of the retrace.
void SampleEveryFrame(platform::HeadlessPc& pc, double fromMs, double toMs, std::vector<FrameSample>& samples) {
  const double periodMs = 1000.0 / platform::kTextFrameHz;
  // The first frame is the one containing fromMs, so its sample may lie up to half a period
  // earlier.
  for (int64_t k = int64_t(fromMs / periodMs); (k + 0.5) * periodMs < toMs; ++k) {
    const double at = (double(k) + 0.5) * periodMs;
    pc.host.ScheduleAction(at, [&pc, &samples, at] {
      // Frames of the intro picture's graphics mode leave no sample, so neighbours in the vector
      // are not necessarily neighbours in time.
      if (pc.machine.vga.mode != platform::VideoMode::kText80x25) return;
      const auto& dac = pc.machine.vga.dac;
      // A text colour goes through the attribute registers to a DAC entry, so both tables are
      // followed to get the colour on the screen.
      FrameSample sample{at, dac[pc.machine.vga.attribute[1]], dac[pc.machine.vga.attribute[7]], {}};
      std::copy_n(pc.machine.vga.textMemory.begin(), sample.text.size(), sample.text.begin());  // the 25 rows shown
      samples.push_back(sample);
    });
  }
}

// The sum is formed as an int and then clamped, so it cannot wrap: blue {0, 0, 42} shifted by 30
// gives {30, 30, 63}, and by -50 gives black.
std::array<uint8_t, 3> Shifted(std::array<uint8_t, 3> base, int offset) {
  for (uint8_t& c : base) c = uint8_t(std::clamp(c + offset, 0, 63));
  return base;
}

constexpr std::array<uint8_t, 3> kBlue = {0, 0, 42}, kGrey = {42, 42, 42};

TEST_F(ProgramTest, ThePanelFadesInFromWhiteOneStepPerFrame) {
  tests::MapArchive(pc_, PanelEntries());
  pc_.host.TypeWhenAsked("n");
  std::vector<FrameSample> samples;
  SampleEveryFrame(pc_, 1000, kViewerReadyMs, samples);
  QuitFromTheList(pc_);
  ASSERT_EQ(Run(), 0);
  // Blue has no red of its own, so its red component reaches 63 only at the full offset of 63, the
  // first step of the fade.
  auto first = std::find_if(samples.begin(), samples.end(), [](const FrameSample& s) { return s.blue[0] == 63; });
  ASSERT_NE(first, samples.end());
  ASSERT_GE(first - samples.begin(), 1);
  // 64 fade steps and one frame after them, which the checks below index as 0 to 64.
  ASSERT_GE(samples.end() - first, 65);
  EXPECT_EQ(first[-1].blue, (std::array<uint8_t, 3>{0, 0, 0})) << "the frame before the fade is black";
  // RunIntro counts the level from 63 down to 0 with one retrace wait per step, so frame i has
  // offset 63 - i. Frame 0 is {63, 63, 63}, frame 42 is {21, 21, 63}, and from frame 43 the blue
  // component falls too, down to 42 at frame 63.
  for (int i = 0; i < 64; ++i) EXPECT_EQ(first[i].blue, Shifted(kBlue, 63 - i)) << "fade step " << i;
  EXPECT_EQ(first[64].blue, kBlue);
  EXPECT_EQ(first[0].text, first[63].text) << "the screen is complete before the fade";
}

TEST(OutroPaletteOffset, FallsAlongAQuarterSine) {
  EXPECT_EQ(OutroPaletteOffset(0), 0);
  EXPECT_EQ(OutroPaletteOffset(-63), -63);
  for (int n = 0; n > -64; --n) {
    const int k = -n;
    // The same curve written more simply: with n = -k, sin(pi - k pi/126) equals sin(k pi/126).
    EXPECT_EQ(OutroPaletteOffset(n), -std::lrint(63.0L * std::sin(k * std::numbers::pi_v<long double> / 126.0L)))
        << "step " << k;
    // Step 0 has no step before it to compare with.
    if (k >= 1) {
      EXPECT_LE(OutroPaletteOffset(n), OutroPaletteOffset(n + 1)) << "step " << k;
      // Before rounding, a step falls by about pi/2 cos(k pi/126), which is still about 1.1 at k =
      // 31, so the rounded value must drop by at least 1. Later neighbours may round alike, as
      // steps 62 and 63 both give -63.
      EXPECT_GE(OutroPaletteOffset(n + 1) - OutroPaletteOffset(n), k < 32 ? 1 : 0) << "step " << k;
    }
  }
  EXPECT_EQ(OutroPaletteOffset(-1), -2);    // steepest at the start
  EXPECT_EQ(OutroPaletteOffset(-62), -63);  // and flat at the end
}

TEST_F(ProgramTest, TheOutroSplitsAndFadesThenShowsOneWhiteFrame) {
  tests::MapArchive(pc_, PanelEntries());
  pc_.host.TypeWhenAsked("n");
  std::vector<FrameSample> samples;
  SampleEveryFrame(pc_, kViewerReadyMs - 100, kViewerReadyMs + 3000, samples);
  QuitFromTheList(pc_);
  ASSERT_EQ(Run(), 0);
  // Grey is normally 42 and the outro's offsets are 0 or below, so 63 can only come from the white
  // frame after the split.
  auto white = std::find_if(samples.begin(), samples.end(), [](const FrameSample& s) { return s.grey[0] == 63; });
  ASSERT_NE(white, samples.end());
  // The frame before the first outro step, white[-64], must exist for the checks below.
  ASSERT_GE(white - samples.begin(), 64);
  EXPECT_EQ(white + 1, samples.end()) << "the program ends right after the white frame";
  EXPECT_EQ(white->blue, (std::array<uint8_t, 3>{63, 63, 63}));
  // The loop makes 64 steps but only steps 0 to 62 are displayed. Step 63 is followed by the white
  // palette with no retrace wait between them, so white takes its frame, and step k is at white[k
  // - 63].
  const FrameSample* step = &white[-63];
  EXPECT_EQ(step[-1].grey, kGrey);
  EXPECT_EQ(step[0].text, step[-1].text) << "distance 0 shows the list screen as it was";
  // Step 1 has offset -2 and shows grey as 40; by step 62 the offset is -63 and grey is clamped to
  // 0.
  for (int k = 0; k < 63; ++k) EXPECT_EQ(step[k].grey, Shifted(kGrey, OutroPaletteOffset(-k))) << "fade step " << k;
  EXPECT_EQ(step[62].text, (std::array<uint8_t, platform::kTextMemorySize>{})) << "at 62/63 every copy is gone";
  EXPECT_NE(step[30].text, step[0].text);
}

// Every fatal site of the program, each with the whole console line (its own
// location), the reason on standard error and the exit code. A fault is a
// missing file, an archive made to fail, or one injected through the DOS file
// seam; the last case runs out of memory inside the viewer.
TEST_F(ProgramTest, EveryFatalSiteHasItsOwnLine) {
  const std::vector<archive::PackEntry> panel = PanelEntries();
  const std::vector<uint8_t> good = archive::BuildArchive(panel);
  // The directory still promises the full size, so Open succeeds and the panel loads; the error
  // comes only when the list is read.
  std::vector<uint8_t> cutShort = good;
  cutShort.pop_back();  // the last byte of MAIN.AL, the second entry loaded
  // Builds an archive of a single directory record with no entry data behind it, enough for the
  // checks that Open makes on the record itself.
  auto record = [](int32_t nameLength, const std::string& name, int32_t offset, int32_t size) {
    std::vector<uint8_t> bytes{'K', 'O', 'R', 'V', '2', 0x1A};
    archive::AppendInt32(bytes, 1);
    archive::AppendInt32(bytes, nameLength);
    bytes.insert(bytes.end(), name.begin(), name.end());
    archive::AppendInt32(bytes, offset);
    archive::AppendInt32(bytes, size);
    return bytes;
  };
  // Offsets count from the start of the entry data, not of the file, so the second entry's offset
  // is the size of the first.
  const std::string mainAl = "\"MAIN.AL\" (" + std::to_string(panel[1].data.size()) + " bytes at offset " +
                             std::to_string(panel[0].data.size()) + ")";
  const std::string panelAns = "\"PANEL2.ANS\" (" + std::to_string(panel[0].data.size()) + " bytes at offset 0)";
  // Reads of Open with two entries: header, count, then length, name, offset, size per record.
  constexpr int kOpenReads = 2 + 2 * 4;
  // Open uses 10 reads for two entries, so read 11 is the first of entry data. It belongs to
  // PANEL2.ANS: the intro picture and module, asked for earlier, are not in this archive and cost
  // no read or seek.
  struct Case {
    const char* what;
    std::optional<std::vector<uint8_t>> archive;  // none: no file
    int failRead, failSeek;                       // the Nth call fails; 0: none
    bool outOfMemory;
    int code;
    const char* line;
    std::string reason;
  } cases[] = {
      {"missing archive", std::nullopt, 0, 0, false, 2, "Runtime error 2 at 0003:0021.",
       "korvale2.dat: cannot open: No such file or directory"},
      {"header cut short", std::vector<uint8_t>{'K', 'O', 'R'}, 0, 0, false, 100, "Runtime error 100 at 0003:0067.",
       "korvale2.dat: the file ends inside the header"},
      {"header read fails", good, 1, 0, false, 100, "Runtime error 100 at 0003:0067.",
       "korvale2.dat: the file ends inside the header (read failed)"},
      {"count read fails", good, 2, 0, false, 100, "Runtime error 100 at 0003:0067.",
       "korvale2.dat: the file ends inside the entry count (read failed)"},
      {"directory cut short", std::vector<uint8_t>{'K', 'O', 'R', 'V', '2', 0x1A, 1, 0, 0, 0, 4}, 0, 0, false, 100,
       "Runtime error 100 at 0003:0067.", "korvale2.dat: the file ends inside directory record 1 of 1"},
      {"name longer than 32", record(33, std::string(33, 'A'), 0, 0), 0, 0, false, 100,
       "Runtime error 100 at 0003:0067.",
       "korvale2.dat: directory record 1 of 1 has a name length of 33 (0 to 32 allowed)"},
      {"entry larger than 65535", record(1, "A", 0, 65536), 0, 0, false, 100, "Runtime error 100 at 0003:0067.",
       "korvale2.dat: directory record 1 of 1 (\"A\") has offset 0 and size 65536 (offset 0 or more, size 0 to "
       "65535 allowed)"},
      {"a bad record's name is shown escaped", record(3, "a\x9B\n", 0, 65536), 0, 0, false, 100,
       "Runtime error 100 at 0003:0067.",
       "korvale2.dat: directory record 1 of 1 (\"A\\x9B\\x0A\") has offset 0 and size 65536 (offset 0 or more, size "
       "0 to 65535 allowed)"},
      {"seek to an entry fails", good, 0, 1, false, 100, "Runtime error 100 at 0003:012C.",
       "korvale2.dat: cannot seek to entry \"PANEL2.ANS\""},
      {"entry read fails", good, kOpenReads + 1, 0, false, 100, "Runtime error 100 at 0003:0158.",
       "korvale2.dat: entry " + panelAns + " cannot be read (read failed)"},
      {"entry past the end of the file", cutShort, 0, 0, false, 100, "Runtime error 100 at 0003:0158.",
       "korvale2.dat: entry " + mainAl + " ends past the end of the file"},
      {"memory runs out", good, 0, 0, true, 203, "Runtime error 203 at 0001:00CB.", "out of memory"},
  };
  for (const Case& c : cases) {
    platform::HeadlessPc pc;
    // With no archive mapped, Open looks in the test's own empty folder and finds no file.
    if (c.archive) pc.machine.dos.MapMemoryFile(archive::kArchiveName, *c.archive);
    pc.host.TypeWhenAsked("n");
    if (c.failRead) pc.machine.dos.FailRead(c.failRead);
    if (c.failSeek) pc.machine.dos.FailSeek(c.failSeek);
    // Thrown from inside the running viewer, it passes up to RunProgram, which turns it into error
    // 203 at its heap site.
    if (c.outOfMemory) pc.host.ScheduleAction(kViewerReadyMs - 1, [] { throw std::bad_alloc(); });
    // Not reached when the run fails as expected; it ends a run that wrongly goes on.
    QuitFromTheList(pc);
    ViewerState state;
    testing::internal::CaptureStderr();
    EXPECT_EQ(RunProgram(state), c.code) << c.what;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "korvale2: " + c.reason + "\n") << c.what;
    const std::string& transcript = pc.machine.console.Transcript();
    // Finds where the last line starts. Searching back from size - 3 skips the line end that
    // closes the transcript: in "ab\r\ncd\r\n", 8 characters long, the search from 5 finds 2, and
    // the last line starts at 4.
    const size_t lineStart = transcript.rfind("\r\n", transcript.size() - 3) + 2;
    EXPECT_EQ(transcript.substr(lineStart), std::string(c.line) + "\r\n") << c.what << ": " << transcript;
    // The first "Runtime error" in the transcript must also be the start of the last line, so
    // there is no earlier one.
    EXPECT_EQ(transcript.find("Runtime error"), lineStart) << c.what << ": the only one";
    EXPECT_EQ(transcript.find(kCredits), std::string::npos) << c.what;
  }
}

// A module the player takes without complaint: silence, looping for ever.
std::vector<archive::PackEntry> EntriesWithMusic() {
  std::vector<archive::PackEntry> entries = PanelEntries();
  entries.push_back({"KORVALE.AMD", std::vector<uint8_t>(1100, 0)});
  // The list's first and highlighted entry, so Enter opens it and causes a read.
  entries.push_back({"ONE.ANS", Bytes("one")});
  return entries;
}

TEST_F(ProgramTest, AFatalErrorInTheViewerTakesTheHandlersOffFirst) {
  tests::MapArchive(pc_, EntriesWithMusic());
  pc_.host.TypeWhenAsked("y");
  platform::InterruptHandler timerInViewer;
  pc_.host.ScheduleAction(kViewerReadyMs, [&] {
    timerInViewer = pc_.machine.GetVector(platform::kTimerVector);
    // The count starts here, with picture, module, panel and list already dealt with, so the first
    // read to come is the one that fails.
    pc_.machine.dos.FailRead(1);  // the read of the entry that Enter opens
  });
  pc_.host.ScheduleKey(kViewerReadyMs + 100, platform::kKeyEnter);
  testing::internal::CaptureStderr();
  EXPECT_EQ(Run(), 100);
  testing::internal::GetCapturedStderr();
  // Shows that the player's handler was installed during the viewer; without this the check that
  // it is gone afterwards would prove nothing.
  EXPECT_EQ(timerInViewer.entry, &music::TimerInterruptEntry);
  EXPECT_NE(pc_.machine.GetVector(platform::kTimerVector).entry, &music::TimerInterruptEntry);
  EXPECT_NE(pc_.machine.GetVector(platform::kKeyboardVector).entry, &KeyboardHandler);
  const std::string& transcript = Transcript();
  EXPECT_EQ(transcript.substr(transcript.rfind("Runtime error"), 17), "Runtime error 100");
}

TEST_F(ProgramTest, AHostThatEndsTheRunGetsTheHandlersBackToo) {
  tests::MapArchive(pc_, EntriesWithMusic());
  pc_.host.TypeWhenAsked("y");
  // No key is scheduled after the answer, so the program stays in the list until the limit ends
  // the run.
  pc_.host.set_time_limit_ms(kViewerReadyMs + 1000);
  try {
    Run();
    ADD_FAILURE() << "the run went on past its time limit";
  } catch (const platform::HostStopped& stopped) {
    EXPECT_EQ(stopped.reason(), platform::HostStopped::Reason::kTimeLimit);
  }
  // This way out takes the handlers off without calling StopMusic, so the flag stays set. The
  // vectors must be restored before state_ releases the module that the timer handler plays.
  EXPECT_TRUE(state_.MusicRunning);
  EXPECT_NE(pc_.machine.GetVector(platform::kTimerVector).entry, &music::TimerInterruptEntry);
  EXPECT_NE(pc_.machine.GetVector(platform::kKeyboardVector).entry, &KeyboardHandler);
}

}  // namespace
}  // namespace app
