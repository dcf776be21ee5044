// Fuzz entry point: the plain-text loader and the alternate font loader. The
// input is split at its first byte's position into the text and the font entry.
#include <cstdint>
#include <vector>

#include "app/viewer.h"
#include "platform/headless/headless_host.h"
#include "tests/support/test_archive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 65000) return 0;
  const size_t split = std::min<size_t>(size - 1, size_t(data[0]) * 64);
  const std::vector<uint8_t> text(data + 1, data + 1 + split), font(data + 1 + split, data + size);

  platform::HeadlessPc pc;
  app::ViewerState state;
  state.Canvas = std::make_unique<textscreen::TextCanvas>();
  state.Canvas->Init(80, 175);
  state.Archive = std::make_unique<archive::ResourceArchive>();
  state.Archive->Open(tests::MapArchive(pc, {{"ITEM.ASC", text}, {"AMIGA.AFN", font}}));
  state.UseAltFont = true;
  app::LoadTextItem(state, "ITEM.ASC", app::kItemColumn, app::kItemRow);
  state.Canvas->ShowRect(0, 0, 79, 174);
  state.Archive->Close();
  state.Canvas->Done();
  return 0;
}
