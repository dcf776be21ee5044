// sdl-audio-check: plays a test tone, or a music module, through the SDL host's
// sound path while the main thread is busy, and reports whether the audio
// callback kept up: its longest run against the buffer's duration, and the timer
// ticks per second.
//
//   SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=out.raw sdl-audio-check [SECONDS [MODULE.AMD]]
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "music/module_player.h"
#include "platform/machine/compose_frame.h"
#include "platform/machine/pc.h"
#include "platform/machine/ports.h"
#include "platform/sdl/sdl_host.h"

namespace {

// The counting handler's context: the ticks so far and the handler it wraps.
struct TickCount {
  std::atomic<uint64_t> ticks{0};      // counted on the audio thread, read on the main thread
  platform::InterruptHandler wrapped;  // none: the end of interrupt only
};

void CountTick(void* context) {
  TickCount& count = *static_cast<TickCount*>(context);
  count.ticks.fetch_add(1, std::memory_order_relaxed);
  if (count.wrapped.entry)
    count.wrapped.entry(count.wrapped.context);
  else
    platform::Pc().OutPort(platform::kPicCommand, platform::kEndOfInterrupt);
}

void Opl(uint8_t reg, uint8_t value) {
  platform::Pc().OutPort(platform::kOplAddress, reg);
  platform::Pc().OutPort(platform::kOplData, value);
}

// The module on the player, or a 440 Hz sine on channel 0 and the timer at 50
// ticks a second; either way the timer's ticks go through `count` first.
void StartSound(platform::Machine& machine, music::PlayerStatics& player, music::PlayerWorkArea& work,
                const std::vector<uint8_t>& module, TickCount& count) {
  if (!module.empty()) {
    music::StartPlayer(player, music::OwnTimer, module.data(), uint16_t(module.size()), &work);
    count.wrapped = machine.GetVector(platform::kTimerVector);
  } else {
    const uint8_t tone[][2] = {{0x01, 0x20}, {0x20, 0x01}, {0x40, 0x3F}, {0x60, 0xF0}, {0x80, 0x0F}, {0x23, 0x21},
                               {0x43, 0x08}, {0x63, 0xF0}, {0x83, 0x0F}, {0xC0, 0x01}, {0xA0, 0x44}, {0xB0, 0x32}};
    for (const auto& w : tone) Opl(w[0], w[1]);
    machine.DisableInterrupts();
    machine.OutPort(platform::kPitCounter0, 0x37);
    machine.OutPort(platform::kPitCounter0, 0x5D);
    machine.EnableInterrupts();
  }
  machine.SetVector(platform::kTimerVector, {CountTick, &count});
}

// The busy main thread for `seconds`: composes frames, takes the interrupt lock
// and writes the chip (unless a module plays), as the program does at its
// busiest, with no sleep between. Returns its passes.
uint64_t KeepBusy(platform::Machine& machine, platform::SdlHost& host, double seconds, bool writeChip) {
  const auto start = std::chrono::steady_clock::now();
  platform::Image image;
  uint64_t passes = 0;
  while (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < seconds) {
    platform::ComposeFrame(machine.vga, passes, image);
    machine.DisableInterrupts();
    if (writeChip) Opl(0x43, uint8_t(0x08 + (passes & 3)));
    machine.EnableInterrupts();
    if (++passes % 16 == 0) host.WaitUntil(host.NowNs());  // input and presentation, no sleep
  }
  return passes;
}

}  // namespace

constexpr const char* kUsage =
    "usage: sdl-audio-check [SECONDS [MODULE.AMD]]\n"
    "Plays a test tone (or the module) for SECONDS (default 5) through the window's\n"
    "sound path while the main thread is busy, and reports the longest audio\n"
    "callback against the buffer's duration and the timer ticks per second.\n";

int main(int argc, char** argv) {
  if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  const double seconds = argc > 1 ? std::atof(argv[1]) : 5.0;
  if (argc > 3 || !(seconds > 0 && seconds <= 3600)) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  std::vector<uint8_t> module;
  if (argc == 3) {
    std::ifstream in(argv[2], std::ios::binary);
    if (in) module.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (module.empty() || module.size() > 65535) {
      std::fprintf(stderr, "sdl-audio-check: %s: cannot read a module\n", argv[2]);
      return 1;
    }
  }
  platform::Machine machine;
  platform::SdlHost host(machine);
  platform::PcInstall install(machine);
  std::string error;
  if (!host.Start(error)) {
    std::fprintf(stderr, "sdl-audio-check: %s\n", error.c_str());
    return 1;
  }
  music::PlayerStatics player;
  music::PlayerWorkArea work{};
  TickCount count;
  StartSound(machine, player, work, module, count);

  const auto start = std::chrono::steady_clock::now();
  const uint64_t ticksAtStart = count.ticks.load();
  const uint64_t passes = KeepBusy(machine, host, seconds, module.empty());
  const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double bufferMs = 1000.0 * platform::SdlHost::kAudioBufferSamples / platform::kSampleRateHz;
  const double tickRate = double(count.ticks.load() - ticksAtStart) / elapsed;
  std::printf("%.1f s busy, %llu main-thread passes\n", elapsed, static_cast<unsigned long long>(passes));
  std::printf("audio callbacks: %llu, longest %.3f ms of a %.2f ms buffer (%.1f%%)\n",
              static_cast<unsigned long long>(host.AudioCallbacks()), host.LongestAudioCallbackMs(), bufferMs,
              100.0 * host.LongestAudioCallbackMs() / bufferMs);
  std::printf("timer: %.2f ticks a second%s\n", tickRate, module.empty() ? " (50 expected)" : "");
  if (!module.empty()) {
    machine.SetVector(platform::kTimerVector, count.wrapped);
    music::StopPlayer(player);
  }
  host.Shutdown();
  // A module may change the tick rate; only the test tone's rate is known.
  const bool ok = host.LongestAudioCallbackMs() < bufferMs / 2 && (!module.empty() || std::fabs(tickRate - 50.0) < 1.0);
  std::printf("%s\n", ok ? "no drop-outs" : "DROP-OUTS LIKELY");
  return ok ? 0 : 1;
}
