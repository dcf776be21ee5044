// The page's host: the canvas showing the VGA, the browser's keys as scan codes
// through INT 09h, and Web Audio playing the OPL2. One thread: the program's
// waits give the browser its turn (Asyncify), and each wait first services the
// keys, the sound with its timer interrupts, the console text and the picture.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/machine/compose_frame.h"
#include "platform/machine/host.h"
#include "platform/machine/machine.h"

namespace platform {

class WebHost : public Host {
 public:
  explicit WebHost(Machine& machine);

  // The pack the page loaded (bundled, fetched or picked by the user).
  std::vector<uint8_t> TakePack();
  // After the program: the last picture and console text are shown, and the
  // page is told the exit code.
  void Finish(int exitCode);

  int64_t NowNs() override;
  void WaitUntil(int64_t ns) override;
  void Idle() override;
  void WaitForKey() override;
  void SetTitle(const std::string& itemTitle) override;

 private:
  void Service();
  void DeliverKeys();
  void RenderSound();
  void ShowConsoleText();
  void PresentIfChanged(bool force);
  // Gives the browser its turn for up to `ns`; a key ends it early.
  void Yield(int64_t ns);

  Machine& machine_;
  double startMs_ = 0;
  uint64_t samplesRendered_ = 0;
  std::vector<int16_t> sound_;
  size_t consoleShown_ = 0;
  std::optional<uint64_t> shown_;  // the display key of the picture on the canvas
  Image image_;
  std::vector<uint8_t> scanBytes_;
};

}  // namespace platform
