#include "app/program.h"

#include <cstdio>
#include <new>

#include "app/viewer_state.h"
#include "platform/machine/fatal.h"
#include "platform/machine/pc.h"

namespace app {

namespace {

constexpr const char* kArchiveName = "korvale2.dat";
constexpr platform::ErrorSite kHeapSite{0x0001, 0x00CB};

constexpr uint8_t kLightGrey = 7, kWhite = 15, kYellow = 14, kBlack = 0;
// The program asks for background 12; the console keeps its low three bits (red).
constexpr uint8_t kWarningBackground = 12;

ViewerState* current = nullptr;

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
bool AskMusicQuestion() {
  ViewerState& state = Viewer();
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
  std::fprintf(stderr, "korvale2: %s\n", error.reason().c_str());
}

}  // namespace

ViewerState& Viewer() { return *current; }

bool DetectWindows() {
  uint16_t ax = 0x160A, bx = 0;
  platform::Pc().IdentifyWindows(ax, bx);
  return ax == 0 && (bx >> 8) >= 4;
}

bool RunIntro() {
  ViewerState& state = Viewer();
  state.MusicRunning = false;
  Con().SetForeground(kWhite);
  Con().WriteLine("Korvale2 by Morvik");
  Con().SetForeground(kLightGrey);
  Con().WriteLine();
  if (!AskMusicQuestion()) return false;

  state.Archive = std::make_unique<archive::ResourceArchive>();
  state.Archive->Open(kArchiveName);
  return true;
}

void RunOutro() {
  ViewerState& state = Viewer();
  state.Archive->Close();
  state.Archive.reset();
  Con().WriteLine("Arts: Kervo, Pulmak, Vestro & Ornik  Msx: Ornik  Code: Ru_Tosko");
}

int RunProgram() {
  ViewerState state;
  return RunProgram(state);
}

int RunProgram(ViewerState& state) {
  current = &state;
  int exitCode = 0;
  try {
    Con().SetForeground(kYellow);
    Con().SetBackground(kWarningBackground);
    if (DetectWindows()) ShowWindowsWarning();
    Con().SetForeground(kWhite);
    Con().SetBackground(kBlack);
    if (RunIntro()) RunOutro();
  } catch (const platform::RuntimeError& error) {
    ReportRuntimeError(error);
    exitCode = error.code();
  } catch (const std::bad_alloc&) {
    platform::RuntimeError error(platform::kErrorHeapOverflow, kHeapSite, "out of memory");
    ReportRuntimeError(error);
    exitCode = error.code();
  }
  current = nullptr;
  return exitCode;
}

}  // namespace app
