// The product's host: an SDL2 window showing the VGA, the keyboard as scan
// codes through INT 09h, and the sound card running the OPL2 and the timer
// interrupt from its audio callback.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/machine/compose_frame.h"
#include "platform/machine/host.h"
#include "platform/machine/machine.h"
#include "platform/sdl/scaling.h"
#include "platform/sdl/sound_output.h"
#include "platform/terminal/terminal_input.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace platform {

class SdlHost : public Host {
 public:
  explicit SdlHost(Machine& machine);
  ~SdlHost() override;
  SdlHost(const SdlHost&) = delete;
  SdlHost& operator=(const SdlHost&) = delete;

  // Opens the window and takes keys from the terminal too; false with `error` set
  // when no window opens. The libraries' own complaints on the way are kept off
  // standard error: the program says in one line what it lacks. The sound device
  // is opened once the program first writes the chip (a program that plays
  // nothing, music declined, keeps none open); until then, or without one, the
  // timer runs from the silent timer thread.
  bool Start(std::string& error);
  // How the picture is scaled to the window (sharp by default).
  void SetScaling(Scaling scaling) { scaling_ = scaling; }
  // No sound device is opened (the timer runs from the silent timer thread).
  void SetSoundWanted(bool wanted) { soundWanted_ = wanted; }
  // Stops the sound (or the silent timer thread) first, then closes the window.
  void Shutdown();

  // The audio callback's work so far: how often it ran and its longest run, to
  // compare with the buffer's duration (a real device drops out when it is longer).
  uint64_t AudioCallbacks() const { return sound_.Callbacks(); }
  double LongestAudioCallbackMs() const { return sound_.LongestCallbackMs(); }
  static constexpr int kAudioBufferSamples = SoundOutput::kBufferSamples;
  // No sound device open: the timer runs from a thread of its own.
  bool Silent() const { return sound_.Silent(); }

  int64_t NowNs() override;
  void WaitUntil(int64_t ns) override;
  void Idle() override;
  void WaitForKey() override;
  void SetTitle(const std::string& itemTitle) override;

 private:
  void PumpEvents();
  void PresentIfDue(bool force = false);
  bool DisplayChanged(uint64_t frame);
  void ToggleFullScreen();
  int MsUntilDisplayMayChange(bool nextFrameAtLatest);

  static constexpr int kTerminalPollMs = 20;

  Machine& machine_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int textureWidth_ = 0, textureHeight_ = 0;
  bool textureLinear_ = false;
  Scaling scaling_ = Scaling::kSharp;
  TerminalInput terminal_;
  SoundOutput sound_{machine_};
  bool soundWanted_ = true;
  int64_t startTicks_ = 0;
  bool fullScreen_ = false;

  int64_t lastFrame_ = -1;
  std::optional<uint64_t> shown_;  // the display key of the picture on screen
  Image image_;
  std::vector<uint8_t> scanBytes_;
  bool inputDelivered_ = false;  // since the last Idle
};

}  // namespace platform
