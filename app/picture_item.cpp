// A picture of a pack on the picture screen: read when opened, its own key loop,
// and the display state put back when it closes.
#include "app/picture_item.h"

#include "app/viewer.h"
#include "picture/picture_view.h"
#include "platform/machine/key_codes.h"
#include "platform/machine/pc.h"

namespace app {

namespace {

constexpr uint32_t kPassWaitMs = 8;  // as a text view's
constexpr uint32_t kEscWaitMs = 140;
constexpr int64_t kScrollStep = 8;  // pixels per pass while an arrow is held
constexpr int64_t kPageRows = 480;

// One pass of the keys; true when the picture on the screen must change.
bool HandleViewKeys(textscreen::KeyStateTable& keys, picture::PictureView& view, bool& toggled) {
  const uint32_t left = view.left, top = view.top;
  toggled = false;
  if (keys[platform::kKeyEnter] || keys[platform::kKeySpace]) {
    view.ToggleFullSize();
    keys[platform::kKeyEnter] = keys[platform::kKeySpace] = 0;
    toggled = true;
  }
  int64_t dx = 0, dy = 0;
  if (keys[platform::kKeyUp]) dy -= kScrollStep;
  if (keys[platform::kKeyDown]) dy += kScrollStep;
  if (keys[platform::kKeyLeft]) dx -= kScrollStep;
  if (keys[platform::kKeyRight]) dx += kScrollStep;
  // A page a press; the key's own repeat pages on while it is held.
  if (keys[platform::kKeyPgUp]) dy -= kPageRows;
  if (keys[platform::kKeyPgDn]) dy += kPageRows;
  keys[platform::kKeyPgUp] = keys[platform::kKeyPgDn] = 0;
  if (keys[platform::kKeyHome]) dy = -int64_t(view.Shown().height);
  if (keys[platform::kKeyEnd]) dy = int64_t(view.Shown().height);
  view.Scroll(dx, dy);
  return toggled || view.left != left || view.top != top;
}

// The window title while a picture is open: its name, size and how it is shown.
std::string PictureTitle(const ForeignPicture& item, const picture::Picture& shown, bool fullSize) {
  std::string title = item.title;
  if (shown.full.pixels.empty()) return title + ": " + shown.note;
  title += ", " + std::to_string(shown.full.width) + " x " + std::to_string(shown.full.height);
  if (!shown.fitted.pixels.empty())
    title += fullSize
                 ? ", full size"
                 : ", fitted to " + std::to_string(shown.fitted.width) + " x " + std::to_string(shown.fitted.height);
  if (!shown.note.empty()) title += " (" + shown.note + ")";
  return title;
}

}  // namespace

void ShowPictureItem(ViewerState& state, const std::string& name) {
  const auto found = state.ForeignPictures.find(archive::UpperCaseName(name));
  if (found == state.ForeignPictures.end() || !found->second.read) return;
  platform::Machine& pc = platform::Pc();
  textscreen::KeyStateTable& keys = state.Program.Keyboard.KeyStateTable;
  picture::Picture shown;
  found->second.read(shown);

  const platform::Vga saved = pc.vga.SaveState();
  picture::PictureScreen& screen = state.Program.Picture.Screen;
  screen.InitPictureMode();
  picture::PictureView view(shown);
  picture::ShowFrame(screen, view.Compose());
  picture::ShowPalette(shown.palette);
  pc.host().SetTitle(PictureTitle(found->second, shown, view.fullSize));

  keys[platform::kKeyEnter] = 0;
  while (!keys[platform::kKeyEsc]) {
    bool toggled = false;
    if (HandleViewKeys(keys, view, toggled)) picture::ShowFrame(screen, view.Compose());
    if (toggled) pc.host().SetTitle(PictureTitle(found->second, shown, view.fullSize));
    HandleMusicKeys(state, keys);
    pc.DelayMs(kPassWaitMs);
  }
  pc.DelayMs(kEscWaitMs);
  keys[platform::kKeyEsc] = 0;

  pc.vga.RestoreState(saved);
  state.Canvas->ShowRect(0, 0, 79, state.LastShownRow);  // the music panel may have changed meanwhile
  pc.host().SetTitle("");
}

}  // namespace app
