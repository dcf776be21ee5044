// korvale2 in a web page: the same program on the same virtual PC, with the
// canvas, the browser's keys and Web Audio. The page hands over the pack: an
// archive as it is, or the entries of a ZIP (or of several art files) that the
// page unpacks on request, which the window's pack builder turns into an archive
// by the window's rules.
#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "app/program.h"
#include "app/viewer_state.h"
#include "archive/resource_archive.h"
#include "pack/cp437_names.h"
#include "pack/pack_builder.h"
#include "pack/zip_tree.h"
#include "platform/machine/pc.h"
#include "platform/web/web_host.h"
#include "programs/map_pack.h"
#include "textscreen/list_menu.h"
#include "textscreen/terminal_playback.h"
#include "textscreen/text_canvas.h"

// The entries of Module.page.entries: -1 when the pack is an archive.
EM_JS(int, KorvaleEntryCount, (), { return Module.page.entries ? Module.page.entries.length : -1; });
// An entry's name is bytes: UTF-8 when the ZIP marks it so, else CP437.
EM_JS(int, KorvaleEntryNameSize, (int i), { return Module.page.entries[i].name.length; });
EM_JS(void, KorvaleEntryName, (int i, char* name), { HEAPU8.set(Module.page.entries[i].name, name); });
EM_JS(int, KorvaleEntryIsUtf8, (int i), { return Module.page.entries[i].utf8 ? 1 : 0; });
EM_JS(int, KorvaleEntryIsLink, (int i), { return Module.page.entries[i].isLink ? 1 : 0; });
// The size the entry says it holds, or -1 when it says none.
EM_JS(double, KorvaleEntrySize, (int i),
      { return "size" in Module.page.entries[i] ? Module.page.entries[i].size : -1; });
// Unpacks at most `most` bytes of the entry and returns how many there are, or
// -1 with the reason kept for KorvaleUnpackFailure.
EM_JS(int, KorvaleUnpack, (int i, int most), {
  try {
    Module.page.unpacked = Module.page.entries[i].unpack(most);
    return Module.page.unpacked.length;
  } catch (error) {
    Module.page.unpacked = error.message;
    return -1;
  }
});
EM_JS(void, KorvaleCopyUnpacked, (uint8_t * to), {
  HEAPU8.set(Module.page.unpacked, to);
  Module.page.unpacked = null;
});
EM_JS(void, KorvaleUnpackFailure, (char* what, int size), {
  stringToUTF8(String(Module.page.unpacked), what, size);
  Module.page.unpacked = null;
});
EM_JS(int, KorvalePackNameSize, (), { return lengthBytesUTF8(Module.page.packName) + 1; });
EM_JS(void, KorvalePackName, (char* name, int size), { stringToUTF8(Module.page.packName, name, size); });
EM_JS(int, KorvaleItemSize, (), { return lengthBytesUTF8(Module.page.item || "") + 1; });
EM_JS(void, KorvaleItem, (char* name, int size), { stringToUTF8(Module.page.item || "", name, size); });
EM_JS(int, KorvaleBaud, (), { return Module.page.baud | 0; });
EM_JS(void, KorvaleWarn, (const char* text), { Module.page.warn(UTF8ToString(text)); });

namespace {

app::ViewerState* gState = nullptr;  // for the page's taps on the list

std::string PackName() {
  std::string name(size_t(KorvalePackNameSize()), '\0');
  KorvalePackName(name.data(), int(name.size()));
  name.resize(name.size() - 1);
  return name;
}

// UTF-8, as libzip gives the window a ZIP's names.
std::string WantedItem() {
  std::string name(size_t(KorvaleItemSize()), '\0');
  KorvaleItem(name.data(), int(name.size()));
  name.resize(name.size() - 1);
  return name;
}

std::string EntryName(int i) {
  std::string name(size_t(KorvaleEntryNameSize(i)), '\0');
  KorvaleEntryName(i, name.data());
  return KorvaleEntryIsUtf8(i) ? name : pack::Cp437ToUtf8(name);
}

pack::BuiltPack BuildFromEntries(const std::string& packName) {
  pack::PackFolder root;
  std::vector<std::string> warnings;
  pack::ZipTree tree(packName, root, warnings);
  const int count = KorvaleEntryCount();
  for (int i = 0; i < count; ++i) {
    pack::ZipEntry entry;
    entry.name = EntryName(i);
    entry.isLink = KorvaleEntryIsLink(i) != 0;
    const double size = KorvaleEntrySize(i);
    entry.hasSize = size >= 0;
    entry.size = entry.hasSize ? uint64_t(size) : 0;
    const pack::ZipTree::Step step = tree.Add(entry);
    if (step == pack::ZipTree::Step::kStop) break;
    if (step != pack::ZipTree::Step::kUnpack) continue;
    const int got = KorvaleUnpack(i, int(entry.size) + 1);
    if (got < 0) {
      char what[256];
      KorvaleUnpackFailure(what, sizeof what);
      tree.Failed(what);
      continue;
    }
    std::vector<uint8_t> data(static_cast<size_t>(got));
    KorvaleCopyUnpacked(data.data());
    tree.Unpacked(std::move(data));
  }
  pack::BuiltPack built = pack::BuildPack(root);
  built.warnings.insert(built.warnings.begin(), warnings.begin(), warnings.end());
  return built;
}

void ShowWarnings(const pack::BuiltPack& built, const std::string& packName) {
  for (const std::string& notice : pack::PackNotices(built, packName)) KorvaleWarn(notice.c_str());
}

// The speed of ?baud=, when it is one of the modem speeds.
int32_t OpeningBaud() {
  const int32_t baud = KorvaleBaud();
  for (int32_t speed : textscreen::kModemSpeeds)
    if (baud == speed) return baud;
  if (baud != textscreen::kAtOnce)
    KorvaleWarn(("baud=" + std::to_string(baud) + ": not a modem speed (300 ... 115200); art arrives at once").c_str());
  return textscreen::kAtOnce;
}

}  // namespace

// A tap on the screen's text cell (0-based): the list entry shown there becomes
// the selected one (1), or already was (2: the page presses Enter), or there is
// none because no entry, or no list, is there (0).
extern "C" EMSCRIPTEN_KEEPALIVE int KorvaleTapCell(int column, int row) {
  if (!gState || !gState->Menu || !gState->Canvas || gState->Canvas->scrollY != 0) return 0;
  textscreen::ListMenu& menu = *gState->Menu;
  if (column < menu.left || column > menu.right || row < menu.top || row > menu.bottom) return 0;
  const int index = menu.firstVisible + (row - menu.top);
  if (index >= menu.count) return 0;
  if (index == menu.selected) return 2;
  menu.selected = int16_t(index);
  menu.selectedName = menu.entries[size_t(index)].fileName;
  menu.dirty = true;
  return 1;
}

// The page's ?item=NAME: the top list's entry of that label or name (any case)
// becomes the selected one (1); 0 when there is none, -1 while no list is up.
extern "C" EMSCRIPTEN_KEEPALIVE int KorvaleSelectItem() {
  if (!gState || !gState->Menu || !gState->Canvas || gState->Canvas->scrollY != 0) return -1;
  textscreen::ListMenu& menu = *gState->Menu;
  const std::string wanted = archive::UpperCaseName(pack::Utf8ToCp437(WantedItem()));
  for (int i = 0; i < menu.count; ++i) {
    const textscreen::MenuEntry& entry = menu.entries[size_t(i)];
    std::string label = entry.label;
    label.erase(label.find_last_not_of(' ') + 1);
    if (archive::UpperCaseName(label) != wanted && archive::UpperCaseName(entry.fileName) != wanted) continue;
    const int shown = menu.bottom - menu.top + 1;
    menu.selected = int16_t(i);
    menu.firstVisible = int16_t(std::max(0, std::min(i, menu.count - shown)));
    menu.selectedName = entry.fileName;
    menu.dirty = true;
    return 1;
  }
  return 0;
}

// Whether an item is open: the canvas is scrolled away from the list.
extern "C" EMSCRIPTEN_KEEPALIVE int KorvaleViewing() {
  return gState && gState->Canvas && gState->Canvas->scrollY != 0 ? 1 : 0;
}

int main() {
  platform::Machine machine;
  platform::WebHost host(machine);
  platform::PcInstall install(machine);
  app::ViewerState state;
  gState = &state;
  state.OpeningBaud = OpeningBaud();
  if (KorvaleEntryCount() < 0) {
    machine.dos.MapMemoryFile(archive::kArchiveName, host.TakePack());
  } else {
    const std::string packName = PackName();
    pack::BuiltPack built = BuildFromEntries(packName);
    ShowWarnings(built, packName);
    programs::MapBuiltPack(std::move(built), machine.dos, state);
  }

  int exitCode = 0;
  try {
    exitCode = app::RunProgram(state);
  } catch (const platform::HostStopped&) {
    exitCode = 0;
  }
  gState = nullptr;
  host.Finish(exitCode);
  return exitCode;
}
