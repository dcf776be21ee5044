// The program's entry and outer sequence: console dialogue, set-up, intro,
// viewer and outro.
#include "app/program.h"

#include <cmath>
#include <cstdio>
#include <new>
#include <numbers>

#include "app/keyboard_handler.h"
#include "app/music_panel.h"
#include "app/viewer.h"
#include "app/viewer_state.h"
#include "archive/resource_archive.h"
#include "music/music_control.h"
#include "picture/intro_picture.h"
#include "picture/palette.h"
#include "platform/machine/fatal.h"
#include "platform/machine/pc.h"
#include "platform/machine/printable.h"

namespace app {

namespace {

constexpr const char* kIntroModule = "KORVALE.AMD";
constexpr const char* kPanelName = "PANEL2.ANS";
constexpr const char* kFirstList = "MAIN.AL";
constexpr int32_t kCanvasWidth = 80;
constexpr int16_t kMenuLeft = 5, kMenuTop = 1, kMenuRight = 21, kMenuBottom = 14;
constexpr int32_t kListMessageColumn = 7, kListMessageRow = 2;
constexpr uint32_t kTextModeSettleMs = 400;
constexpr uint16_t kHiddenCursor = 0x2000;
constexpr int16_t kAllBlack = -63, kAllWhite = 63;
constexpr int kFadeSteps = 64;
constexpr platform::ErrorSite kHeapSite{0x0001, 0x00CB};

constexpr uint8_t kLightGrey = 7, kWhite = 15, kYellow = 14, kBlack = 0;
// The program asks for background 12; the console keeps its low three bits (red).
constexpr uint8_t kWarningBackground = 12;

platform::Console& Con() { return platform::Pc().console; }

bool IsWaiting() { return Con().KeyPressed(); }

void DiscardWaitingKeys() {
  while (IsWaiting()) Con().ReadKey();
}

void ShowWindowsWarning() {
  Con().WriteLine();
  Con().SetForeground(kWhite);
  Con().SetBackground(kWarningBackground);
  Con().WriteLine("Uwaga! Program zostal uruchomiony pod Windowsem - wszystko bedzie");
  Con().WriteLine("prawdopodobnie dzialac ok, ale mozliwe, ze zostal on uruchomiony w oknie.");
  Con().WriteLine("Jezeli tak sie stalo to nacisnij w tej chwili LEWY ALT+ENTER.");
  Con().WriteLine("Nacisnij ENTER by kontynuowac...");
  Con().ReadLine();
  Con().WriteLine();
}

// Asks until it gets an answer; false when the answer was Esc.
bool AskMusicQuestion(ViewerState& state) {
  for (;;) {
    DiscardWaitingKeys();
    Con().Write("Uwaga: Czy chcesz slyszec Adlib-muze? [T,Y|N]: ");
    Con().WaitForKey();
    uint8_t key = Con().ReadKey();
    if (key >= 'a' && key <= 'z') key = uint8_t(key - 'a' + 'A');
    Con().Write(std::string(1, char(key)));
    Con().WriteLine();
    DiscardWaitingKeys();
    switch (key) {
      case 13:
      case 10:
      case 'T':
      case 'Y':
        state.MusicWanted = true;
        return true;
      case 'N':
        state.MusicWanted = false;
        return true;
      case 27:
        Con().WriteLine("ESC pressed...");
        return false;
      default:
        Con().WriteLine("Zla odpowiedz... do wyboru: T lub Y na Tak lub N na Nie.");
        Con().WriteLine("Sprobuj jeszcze raz! :P");
        Con().WaitForKey();  // the key only continues; the next round discards it
        break;
    }
  }
}

void ReportRuntimeError(const platform::RuntimeError& error) {
  platform::Pc().RestoreBiosVectors();
  Con().WriteLine(error.ConsoleLine());
  // The reason may carry an entry name from the archive: shown escaped.
  std::fprintf(stderr, "korvale2: %s\n", platform::Printable(error.reason()).c_str());
}

}  // namespace

bool DetectWindows() {
  uint16_t ax = 0x160A, bx = 0;
  platform::Pc().IdentifyWindows(ax, bx);
  return ax == 0 && (bx >> 8) >= 4;
}

bool RunIntro(ViewerState& state) {
  state.MusicRunning = false;
  Con().SetForeground(kWhite);
  Con().WriteLine("Korvale2 by Morvik");
  Con().SetForeground(kLightGrey);
  Con().WriteLine();
  if (!AskMusicQuestion(state)) return false;

  state.Canvas = std::make_unique<textscreen::TextCanvas>();
  state.Canvas->Init(kCanvasWidth, state.ItemRows);
  state.Archive = std::make_unique<archive::ResourceArchive>();
  state.Archive->Open(archive::kArchiveName);
  state.Menu = std::make_unique<textscreen::ListMenu>();
  state.Menu->Init(kMenuLeft, kMenuTop, kMenuRight, kMenuBottom);

  picture::ShowIntroPicture(state.Program.Picture, *state.Archive);
  music::StartMusic(state.Program.Player, state, *state.Archive, kIntroModule);
  picture::FadeIntroPicture(state.Program.Picture.PicturePalette);  // ends all white

  platform::Vga& vga = platform::Pc().vga;
  vga.SetTextMode();
  vga.SetBlink(false);  // attribute bit 7 gives the bright backgrounds
  vga.SetCursorShape(kHiddenCursor);
  platform::Pc().DelayMs(kTextModeSettleMs);
  picture::WaitRetraceStart();
  picture::SetTextPalette(kAllBlack);

  LoadAnsiItem(state, kPanelName, 0, 0);
  state.Canvas->MoveTo(kListMessageColumn, kListMessageRow);  // where a missing list says so
  LoadListItem(state, kFirstList);
  state.Menu->Draw(*state.Canvas);
  ShowMusicPanel(*state.Canvas, 1);
  state.Canvas->ShowRect(0, 0, 79, 24);
  for (int16_t level = kAllWhite; level >= 0; --level) {
    picture::WaitRetraceStart();
    picture::SetTextPalette(level);
  }
  InstallKeyboardHandler(state.Program.Keyboard);
  return true;
}

int16_t OutroPaletteOffset(int n) {
  const long double pi = std::numbers::pi_v<long double>;
  const long double x = pi + (static_cast<long double>(n) / 63.0L) * (pi / 2.0L);
  return int16_t(std::lrint(-63.0L * std::sin(x)));
}

// The music plays on through the effect and the white frame; the keyboard is
// given back only after the text mode is reset.
void RunOutro(ViewerState& state) {
  textscreen::TextCanvas& canvas = *state.Canvas;
  canvas.SplitApart(-1.0f);
  for (int n = 0; n > -kFadeSteps; --n) {
    picture::WaitRetraceStart();
    canvas.SplitApart(static_cast<float>(static_cast<long double>(n) / -63.0L));
    picture::SetTextPalette(OutroPaletteOffset(n));
  }
  canvas.SplitApart(1001.0f);
  picture::SetTextPalette(kAllWhite);  // one white frame
  picture::WaitRetraceStart();
  picture::SetTextPalette(kAllBlack);
  music::StopMusic(state.Program.Player, state);
  platform::Pc().vga.SetTextMode();
  RestoreKeyboardHandler(state.Program.Keyboard);
  canvas.Done();
  state.Canvas.reset();
  state.Archive->Close();
  state.Archive.reset();
  Con().WriteLine("Arts: Kervo, Pulmak, Vestro & Ornik  Msx: Ornik  Code: Ru_Tosko");
}

int RunProgram(ViewerState& state) {
  int exitCode = 0;
  try {
    Con().SetForeground(kYellow);
    Con().SetBackground(kWarningBackground);
    if (DetectWindows()) ShowWindowsWarning();
    Con().SetForeground(kWhite);
    Con().SetBackground(kBlack);
    if (RunIntro(state)) {
      RunViewer(state);
      RunOutro(state);
    }
  } catch (const platform::RuntimeError& error) {
    ReportRuntimeError(error);
    exitCode = error.code();
  } catch (const std::bad_alloc&) {
    platform::RuntimeError error(platform::kErrorHeapOverflow, kHeapSite, "out of memory");
    ReportRuntimeError(error);
    exitCode = error.code();
  } catch (...) {
    // The host ends the run (its window was closed, a script ran out of time):
    // the handlers go before the caller releases the module they play.
    platform::Pc().RestoreBiosVectors();
    throw;
  }
  return exitCode;
}

}  // namespace app
