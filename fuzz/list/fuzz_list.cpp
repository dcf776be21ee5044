// Fuzz entry point: list files through the menu's parser, its keys and its drawing.
// The first byte picks the held navigation keys.
#include <cstdint>

#include "platform/headless/headless_host.h"
#include "tests/support/intro_layout.h"
#include "textscreen/list_menu.h"
#include "textscreen/text_canvas.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  platform::HeadlessPc pc;
  textscreen::TextCanvas canvas;
  canvas.Init(80, 175);
  textscreen::ListMenu menu;
  menu.Init(tests::kMenuLeft, tests::kMenuTop, tests::kMenuRight, tests::kMenuBottom);
  menu.Parse(data + 1, int32_t(size - 1));
  constexpr uint8_t kNavigation[] = {72, 80, 71, 75, 79, 77, 73, 81};
  textscreen::KeyStateTable keys{};
  for (int i = 0; i < 8; ++i) keys[kNavigation[i]] = (data[0] >> i) & 1;
  for (int pass = 0; pass < 3; ++pass) {
    menu.HandleKeys(keys);
    if (menu.dirty) menu.Draw(canvas);
  }
  canvas.Done();
  return 0;
}
