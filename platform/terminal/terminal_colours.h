// Colours for terminals: 24-bit where the terminal says it takes them, else the
// nearest of the 256-colour palette or of the 16 standard colours. "Nearest" is
// the smallest sum of squared differences of red, green and blue.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

enum class ColourDepth { k16, k256, k24 };

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// COLORTERM "truecolor" or "24bit" (or a TERM ending in "-direct"): 24-bit;
// a TERM with "256color": 256; anything else: the 16 colours. Null means unset.
ColourDepth DetectColourDepth(const char* colorterm, const char* term);

// The 256-colour index nearest `c` among the colour cube (16-231) and the grey
// ramp (232-255); the first 16 are left out, each terminal has its own.
uint8_t Nearest256(Rgb c);
// The 16-colour index (SGR order: black, red, green, yellow, blue, magenta, cyan,
// white, then their bright forms) nearest `c`, measured against the VGA's own 16
// colours, so the default text palette maps to itself.
uint8_t Nearest16(Rgb c);

// The SGR parameters that set the foreground (or the background) to `c` at
// `depth`, after a ';' when `parameters` holds some already.
void AppendSgrColour(std::string& parameters, Rgb c, bool background, ColourDepth depth);
// The SGR sequence (CSI ... m) that sets both colours at `depth`.
void AppendSgrColours(std::string& out, Rgb foreground, Rgb background, ColourDepth depth);

}  // namespace platform
