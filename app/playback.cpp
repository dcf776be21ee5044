#include "app/playback.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/art_item.h"
#include "app/viewer.h"
#include "platform/machine/key_codes.h"
#include "platform/machine/pc.h"

namespace app {

namespace {

constexpr int32_t kScreenColumns = 80;
constexpr int64_t kTitleEveryNs = 1000000000;
// The longest a playing view waits for its next byte, so that keys act at once.
constexpr int64_t kLongestWaitNs = 8000000;

void ShowItemArea(ViewerState& state) { state.Canvas->ShowRect(0, 0, 79, state.LastShownRow); }

// The screen in view: a wide terminal's columns in view go first to the item area,
// where the open item is drawn.
void ShowPlayback(ViewerState& state) {
  const ItemPlayback& playback = state.Playback;
  if (playback.wide) {
    textscreen::TextCanvas& canvas = *state.Canvas;
    for (int32_t row = 0; row < playback.rows && state.ArtY + row < canvas.height; ++row)
      std::memcpy(canvas.Cell(state.ArtX, state.ArtY + row), playback.wide->Cell(state.ArtColumn, row),
                  size_t(kScreenColumns) * 2);
  }
  ShowItemArea(state);
}

// Left and Right (by 40 with Ctrl) over a wide terminal while it plays, held
// keys acting once a view pass (8 ms) as they do over a piece shown whole,
// however often bytes arrive.
void ScrollWideSideways(ViewerState& state, const textscreen::KeyStateTable& keys, int64_t nowNs) {
  if (!state.Playback.wide || nowNs - state.Playback.sidewaysNs < kLongestWaitNs) return;
  if (keys[platform::kKeyLeft] || keys[platform::kKeyRight]) state.Playback.sidewaysNs = nowNs;
  state.ArtColumn = SidewaysColumn(keys, state.ArtColumn, state.Playback.wide->width);
}

bool TakeKey(textscreen::KeyStateTable& keys, uint8_t key) {
  if (!keys[key]) return false;
  keys[key] = 0;
  return true;
}

// Blinking follows the file while it plays: it may ask for bright backgrounds
// (ESC[?33h) at any point.
void FollowBlink(ViewerState& state, bool brightBackgrounds) {
  const bool blinks = !state.Playback.item.iceColours && !brightBackgrounds;
  if (blinks == state.ItemBlinks) return;
  platform::Pc().vga.SetBlink(blinks);
  state.ItemBlinks = blinks;
}

void ShowProgress(ViewerState& state, int64_t nowNs) {
  const textscreen::TerminalPlayback& playing = *state.Playback.terminal;
  platform::Pc().host().SetTitle(PlaybackTitle(state.Playback.item.title, playing.Baud(), playing.Shown(),
                                               playing.Total(), std::max<int64_t>(playing.EndNs() - nowNs, 0)));
  state.Playback.titleShownNs = nowNs;
}

// The screen at the end stays as it is unless the piece is taller than it:
// then the whole piece, read when the playback was prepared, is shown as when
// opened at once, at its bottom, where a piece that scrolled ends.
void EndPlayback(ViewerState& state) {
  ItemPlayback& playback = state.Playback;
  const bool brightBackgrounds = playback.terminal->BrightBackgrounds();
  playback.terminal.reset();
  playback.wide.reset();
  if (state.OpenArt && state.OpenArt->DrawnRows() > playback.rows) {
    ShowArtItemAgain(state, playback.item);
    textscreen::TextCanvas& canvas = *state.Canvas;
    canvas.scrollY = playback.rows - 1 - std::min(canvas.lastUsedRow, state.LastShownRow);
  } else {
    FollowBlink(state, brightBackgrounds);
    platform::Pc().host().SetTitle(playback.item.title);
  }
  ShowItemArea(state);
}

// The open item, when it is a foreign ANSI piece that B can play again.
const ForeignItem* OpenForeignAnsi(const ViewerState& state) {
  const std::string& name = state.Menu->selectedName;
  if (SplitEntryName(name).extension != ".ANS") return nullptr;
  const auto found = state.ForeignItems.find(archive::UpperCaseName(name));
  if (found == state.ForeignItems.end() || found->second.format != textscreen::ArtFormat::Ansi) return nullptr;
  return &found->second;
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

void PreparePlayback(ViewerState& state, const ForeignItem& item, const std::vector<uint8_t>& data, int32_t size,
                     int32_t x, int32_t y) {
  OpenArtItem(state, item, data, size, x, y);
  ItemPlayback& playback = state.Playback;
  textscreen::TextCanvas& canvas = *state.Canvas;
  canvas.FillRect(x, y, x + kScreenColumns - 1, y + state.ItemRows - 1, 0, 0);
  canvas.lastUsedRow = y;
  playback.rows = platform::Pc().vga.TextRows();
  const int32_t columns = state.OpenArt ? std::max(state.OpenArt->width, kScreenColumns) : kScreenColumns;
  playback.wide.reset();
  if (columns > kScreenColumns) {
    playback.wide = std::make_unique<textscreen::TextCanvas>();
    playback.wide->Resize(columns, playback.rows);
  }
  textscreen::TextCanvas& screen = playback.wide ? *playback.wide : canvas;
  playback.terminal = std::make_unique<textscreen::TerminalPlayback>(data.data(), size, screen, playback.wide ? 0 : x,
                                                                     playback.wide ? 0 : y, playback.rows,
                                                                     state.OpeningBaud, 0, columns);
  playback.item = item;
  playback.started = false;
  state.ItemBlinks = !item.iceColours;
  platform::Pc().vga.SetBlink(state.ItemBlinks);
}

bool PlaybackPass(ViewerState& state, textscreen::KeyStateTable& keys) {
  ItemPlayback& playback = state.Playback;
  platform::Machine& pc = platform::Pc();
  if (!playback.terminal) {
    if (!keys[platform::kKeyB] || !OpenForeignAnsi(state)) return false;
    keys[platform::kKeyB] = 0;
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
  if (TakeKey(keys, platform::kKeySpace)) playing.Finish();
  int32_t baud = playing.Baud();
  if (TakeKey(keys, platform::kKeyB)) baud = textscreen::NextSpeedRound(baud);
  if (TakeKey(keys, platform::kKeyEquals) || TakeKey(keys, platform::kKeyPadPlus)) baud = textscreen::FasterSpeed(baud);
  if (TakeKey(keys, platform::kKeyMinus) || TakeKey(keys, platform::kKeyPadMinus)) baud = textscreen::SlowerSpeed(baud);
  if (baud != playing.Baud()) {
    playing.SetBaud(baud, now);
    playing.AdvanceTo(now);
    state.OpeningBaud = baud;
    speedChanged = true;
  }
  ScrollWideSideways(state, keys, now);
  FollowBlink(state, playing.BrightBackgrounds());
  ShowPlayback(state);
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

void StopPlayback(ViewerState& state) {
  state.Playback.terminal.reset();
  state.Playback.wide.reset();
}

}  // namespace app
