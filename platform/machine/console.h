// The DOS console as the program sees it before and after the viewer: coloured
// teletype output into text memory, and the BIOS keyboard for key and line input.
// Everything written is also kept in a transcript and, when asked, copied to
// standard output (as UTF-8), so that the last lines stay readable after the window closes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

class Machine;

class Console {
 public:
  explicit Console(Machine& machine) : machine_(machine) {}

  void SetForeground(uint8_t colour) { attribute_ = uint8_t((attribute_ & 0x70) | (colour & 0x0F)); }
  // The console keeps only the low three bits of a background colour.
  void SetBackground(uint8_t colour) { attribute_ = uint8_t((attribute_ & 0x0F) | ((colour & 0x07) << 4)); }

  void Write(std::string_view text);
  void WriteLine(std::string_view text = {});

  bool KeyPressed();
  // One key without echo; a key without a character gives 0, then its scan code.
  uint8_t ReadKey();
  // A line ended by Enter, echoed while typed; backspace takes back a character.
  std::string ReadLine();
  void WaitForKey();

  const std::string& Transcript() const { return transcript_; }
  void set_copy_to_stdout(bool on) { copyToStdout_ = on; }

 private:
  void Put(uint8_t c);
  void ScrollUp();

  Machine& machine_;
  uint8_t attribute_ = 0x07;
  int pendingScan_ = -1;
  std::string transcript_;
  bool copyToStdout_ = false;
};

}  // namespace platform
