// Fuzz entry for the module player and the module tools' reader. The first byte picks
// the mode (bit 0: the player's own timer, else external ticks), the rest is the module.
// The player starts on it and runs a few thousand ticks, stops, and starts for a short
// second run (the statics that outlive a stop);
// then the module is read back as source text, and whatever of it compiles must dump
// and compile to the same bytes again.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "formats/module_source.h"
#include "music/module_player.h"
#include "platform/headless/headless_host.h"

namespace {

// At the possible timer rates, 18.2 to 127 ticks a second.
constexpr int64_t kTickNs = 20'000'000;

void Play(music::PlayerStatics& player, music::PlayerMode mode, const std::vector<uint8_t>& module,
          music::PlayerWorkArea& work, int ticks) {
  music::StartPlayer(player, mode, module.data(), uint16_t(module.size()), &work);
  if (mode == music::OwnTimer) {
    platform::Pc().host().WaitUntil(platform::Pc().host().NowNs() + ticks * kTickNs);
  } else {
    for (int i = 0; i < ticks; ++i) music::PlayerTick(player);
  }
  music::StopPlayer(player);
}

std::vector<uint8_t> Compile(const std::string& text, bool& ok) {
  formats::ModuleSong song;
  std::string error;
  std::vector<std::string> warnings;
  std::vector<uint8_t> module;
  ok = formats::ParseModuleSource(text, "fuzz", song, error, warnings) && formats::BuildModule(song, module, error);
  return module;
}

std::string Dump(const std::vector<uint8_t>& module) {
  std::vector<std::string> warnings;
  return formats::WriteModuleSource(formats::ReadModule(module.data(), module.size(), warnings));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const music::PlayerMode mode = (data[0] & 1) ? music::OwnTimer : music::ExternalTick;
  // Exactly the module's bytes, so that any read past them is caught.
  const std::vector<uint8_t> module(data + 1, data + std::min<size_t>(size, music::kMaxModuleSize + 1));

  platform::HeadlessPc pc;
  music::PlayerStatics player;
  music::PlayerWorkArea work{};
  Play(player, mode, module, work, 3000);
  Play(player, mode, module, work, 100);

  bool ok = false;
  const std::vector<uint8_t> compiled = Compile(Dump(module), ok);
  if (ok) {
    const std::vector<uint8_t> again = Compile(Dump(compiled), ok);
    if (!ok || again != compiled) std::abort();
  }
  Compile(std::string(module.begin(), module.end()), ok);
  return 0;
}
