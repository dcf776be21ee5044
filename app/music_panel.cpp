// Showing which F-key module plays.
#include "app/music_panel.h"

namespace app {

namespace {
constexpr uint8_t kPanelBackground = 1;  // blue
constexpr uint8_t kPanelChosen = 11;     // light cyan
constexpr uint8_t kPanelOther = 9;       // light blue
}  // namespace

void ShowMusicPanel(textscreen::TextCanvas& canvas, int current) {
  for (int i = 1; i <= 3; ++i) {
    canvas.MoveTo(16, 15 + i);
    canvas.SetBackground(kPanelBackground);
    canvas.SetForeground(i == current ? kPanelChosen : kPanelOther);
    canvas.WriteString("msx.F");
    canvas.PutChar(uint8_t('0' + i));
  }
  canvas.ShowRect(16, 15, 22, 18);
}

}  // namespace app
