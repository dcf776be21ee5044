// The host of a terminal (over SSH too): the text screen drawn as characters in
// the VGA's colours, the picture screen through libchafa, keys from the same
// terminal, and the sound through the sound server when one is reachable.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/machine/compose_frame.h"
#include "platform/machine/host.h"
#include "platform/machine/machine.h"
#include "platform/sdl/sound_output.h"
#include "platform/terminal/frame_writer.h"
#include "platform/terminal/terminal_input.h"
#include "platform/terminal/terminal_screen.h"

namespace platform {

class TerminalHost : public Host {
 public:
  explicit TerminalHost(Machine& machine);
  ~TerminalHost() override;
  TerminalHost(const TerminalHost&) = delete;
  TerminalHost& operator=(const TerminalHost&) = delete;

  // Takes over the terminal on standard input and output: false with `error`
  // set when there is none. What goes to standard error meanwhile is kept and
  // shown after the terminal is given back.
  bool Start(std::string& error);
  void SetSoundWanted(bool wanted) { soundWanted_ = wanted; }
  // Stops the sound, writes the last frame, gives the terminal back, then shows
  // what the console wrote (the credits line, an error) and what was kept.
  void Shutdown();

  int64_t NowNs() override;
  void WaitUntil(int64_t ns) override;
  void Idle() override;
  void WaitForKey() override;
  void SetTitle(const std::string& itemTitle) override;

 private:
  void PumpEvents();
  void FollowStops();
  void FinishFrame();
  void FollowSize();
  void PresentIfDue();
  void Sleep(int timeoutMs);
  int MsUntilDisplayMayChange();

  Machine& machine_;
  bool started_ = false;
  bool soundWanted_ = true;
  std::string title_;  // the title sequence still to send
  int64_t startNs_ = 0;
  TerminalInput input_;
  SoundOutput sound_{machine_};
  std::optional<TerminalScreen> screen_;
  std::unique_ptr<FrameWriter> writer_;
  int wakePipe_[2] = {-1, -1};
  int cellWidth_ = 0, cellHeight_ = 0;
  bool suspended_ = false;  // stopped by Ctrl+Z: the terminal is the shell's
  bool tooSmallShown_ = false;
  bool pictureShown_ = false;      // the last frame drawn was a picture
  std::optional<uint64_t> shown_;  // the display key of what the terminal shows
  int64_t lastFrame_ = -1;
  Image image_;
  std::string text_;
  std::vector<uint8_t> scanBytes_;
  bool inputDelivered_ = false;
  int savedStderr_ = -1;
  std::FILE* keptStderr_ = nullptr;
};

}  // namespace platform
