#include "app/playback.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/viewer.h"
#include "platform/machine/pc.h"
#include "platform/machine/pc_key.h"
#include "textscreen/standard_ansi.h"

namespace app {

namespace {

using platform::PcKey, platform::ScanCode;
constexpr uint8_t kKeySpace = ScanCode(PcKey::kSpace), kKeyB = ScanCode(PcKey::kB), kKeyMinus = ScanCode(PcKey::kMinus),
                  kKeyEquals = ScanCode(PcKey::kEquals), kKeyPadMinus = ScanCode(PcKey::kKeypadMinus),
                  kKeyPadPlus = ScanCode(PcKey::kKeypadPlus);
constexpr int32_t kScreenRows = 25;
constexpr int64_t kTitleEveryNs = 1000000000;
// The longest a playing view waits for its next byte, so that keys act at once.
constexpr int64_t kLongestWaitNs = 8000000;

void ShowItemArea(ViewerState& state) { state.Canvas->ShowRect(0, 0, 79, state.LastShownRow); }

bool TakeKey(textscreen::KeyStateTable& keys, uint8_t key) {
  if (!keys[key]) return false;
  keys[key] = 0;
  return true;
}

// Blinking follows the file while it plays: it may ask for bright backgrounds
// (ESC[?33h) at any point.
void FollowBlink(ViewerState& state, bool brightBackgrounds) {
  const bool blinks = !state.Playback.iceColours && !brightBackgrounds;
  if (blinks == state.ItemBlinks) return;
  platform::Pc().vga.SetBlink(blinks);
  state.ItemBlinks = blinks;
}

void ShowProgress(ViewerState& state, int64_t nowNs) {
  const textscreen::TerminalPlayback& playing = *state.Playback.terminal;
  platform::Pc().host().SetTitle(PlaybackTitle(state.Playback.title, playing.Baud(), playing.Shown(), playing.Total(),
                                               std::max<int64_t>(playing.EndNs() - nowNs, 0)));
  state.Playback.titleShownNs = nowNs;
}

// The screen at the end stays as it is unless the piece is taller than it:
// then the whole piece is drawn as if opened at once, and shown at its bottom,
// where a piece that scrolled ends.
void EndPlayback(ViewerState& state) {
  ItemPlayback& playback = state.Playback;
  textscreen::TextCanvas& canvas = *state.Canvas;
  const int32_t x = playback.x, y = playback.y;
  const std::vector<uint8_t> content = playback.terminal->Content();
  const bool brightBackgrounds = playback.terminal->BrightBackgrounds();
  playback.terminal.reset();

  const size_t first = size_t(y) * size_t(canvas.width) * 2, screenBytes = size_t(kScreenRows * canvas.width) * 2;
  const std::vector<uint8_t> screen(canvas.cells.begin() + long(first),
                                    canvas.cells.begin() + long(first + screenBytes));
  const int32_t cursorX = canvas.cursorX, cursorY = canvas.cursorY;
  canvas.FillRect(x, y, x + 79, y + state.ItemRows - 1, 0, 0);
  const textscreen::StandardAnsiResult drawn =
      textscreen::RenderStandardAnsi(content.data(), int32_t(content.size()), canvas, x, y);
  if (canvas.lastUsedRow < y + kScreenRows) {
    std::copy(screen.begin(), screen.end(), canvas.cells.begin() + long(first));
    canvas.cursorX = cursorX;
    canvas.cursorY = cursorY;
    FollowBlink(state, brightBackgrounds);
  } else {
    canvas.scrollY = kScreenRows - 1 - std::min(canvas.lastUsedRow, state.LastShownRow);
    FollowBlink(state, drawn.brightBackgrounds);
  }
  platform::Pc().host().SetTitle(playback.title);
  ShowItemArea(state);
}

// The open item, when it is a foreign ANSI piece that B can play again.
const ForeignItem* OpenForeignAnsi(const ViewerState& state) {
  const std::string& name = state.Menu->selectedName;
  if (SplitEntryName(name).extension != ".ANS") return nullptr;
  const auto found = state.ForeignItems.find(archive::UpperCaseName(name));
  return found == state.ForeignItems.end() ? nullptr : &found->second;
}

}  // namespace

std::string PlaybackTitle(const std::string& title, int32_t baud, int32_t shown, int32_t total, int64_t leftNs) {
  const int64_t seconds = (leftNs + 999999999) / 1000000000;
  char progress[96];
  if (baud == textscreen::kAtOnce)
    std::snprintf(progress, sizeof progress, " - at once, %d of %d bytes", int(shown), int(total));
  else
    std::snprintf(progress, sizeof progress, " - %d baud, %d of %d bytes, %d:%02d left", int(baud), int(shown),
                  int(total), int(seconds / 60), int(seconds % 60));
  return title + progress;
}

void PreparePlayback(ViewerState& state, const std::string& name, const ForeignItem& item, const uint8_t* data,
                     int32_t size, int32_t x, int32_t y) {
  ItemPlayback& playback = state.Playback;
  playback.terminal = std::make_unique<textscreen::TerminalPlayback>(data, size, *state.Canvas, x, y, kScreenRows,
                                                                     state.OpeningBaud, 0);
  playback.name = name;
  playback.title = item.title;
  playback.iceColours = item.iceColours;
  playback.x = x;
  playback.y = y;
  playback.started = false;
  state.Canvas->lastUsedRow = y;
  state.ItemBlinks = !item.iceColours;
  platform::Pc().vga.SetBlink(state.ItemBlinks);
  platform::Pc().host().SetTitle(item.title);
  state.ItemTitled = true;
}

bool PlaybackPass(ViewerState& state, textscreen::KeyStateTable& keys) {
  ItemPlayback& playback = state.Playback;
  platform::Machine& pc = platform::Pc();
  if (!playback.terminal) {
    if (!keys[kKeyB] || !OpenForeignAnsi(state)) return false;
    keys[kKeyB] = 0;
    state.OpeningBaud = textscreen::NextSpeedRound(state.OpeningBaud);
    if (state.OpeningBaud == textscreen::kAtOnce) return false;
    LoadAnsiItem(state, state.Menu->selectedName, kItemColumn, kItemRow);
    state.Canvas->scrollY = kItemTopScroll;
    if (!playback.terminal) return false;
  }
  textscreen::TerminalPlayback& playing = *playback.terminal;
  const int64_t now = pc.host().NowNs();
  bool speedChanged = false;
  if (!playback.started) {
    playing.SetBaud(playing.Baud(), now);
    playback.started = speedChanged = true;
  }
  // What came before a key came at the old speed.
  playing.AdvanceTo(now);
  if (TakeKey(keys, kKeySpace)) playing.Finish();
  int32_t baud = playing.Baud();
  if (TakeKey(keys, kKeyB)) baud = textscreen::NextSpeedRound(baud);
  if (TakeKey(keys, kKeyEquals) || TakeKey(keys, kKeyPadPlus)) baud = textscreen::FasterSpeed(baud);
  if (TakeKey(keys, kKeyMinus) || TakeKey(keys, kKeyPadMinus)) baud = textscreen::SlowerSpeed(baud);
  if (baud != playing.Baud()) {
    playing.SetBaud(baud, now);
    playing.AdvanceTo(now);
    state.OpeningBaud = baud;
    speedChanged = true;
  }
  FollowBlink(state, playing.BrightBackgrounds());
  ShowItemArea(state);
  if (playing.Done()) {
    EndPlayback(state);
    return true;
  }
  if (speedChanged || now - playback.titleShownNs >= kTitleEveryNs) ShowProgress(state, now);
  pc.WaitUntilNs(std::min(playing.NextMomentNs(), now + kLongestWaitNs));
  return true;
}

bool FinishPlayback(ViewerState& state) {
  if (!state.Playback.terminal) return false;
  state.Playback.terminal->Finish();
  return true;
}

void StopPlayback(ViewerState& state) { state.Playback.terminal.reset(); }

}  // namespace app
