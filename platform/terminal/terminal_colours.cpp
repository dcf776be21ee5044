/*
 * Turns RGB colours into SGR parameters at the depth a terminal offers. DetectColourDepth picks
 * the depth from two strings, and AppendSgrColour then writes the components directly or first
 * reduces them to the nearest entry of the 256 or 16 colour palette. Nearness is squared RGB
 * distance throughout, and ties keep the lower index within a table.
 */
#include "platform/terminal/terminal_colours.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace platform {

namespace {

// The VGA's 16 text colours in SGR order (its own order swaps red and blue).
constexpr std::array<Rgb, 16> kStandard16 = {{{0, 0, 0},
                                              {170, 0, 0},
                                              {0, 170, 0},
                                              {170, 85, 0},
                                              {0, 0, 170},
                                              {170, 0, 170},
                                              {0, 170, 170},
                                              {170, 170, 170},
                                              {85, 85, 85},
                                              {255, 85, 85},
                                              {85, 255, 85},
                                              {255, 255, 85},
                                              {85, 85, 255},
                                              {255, 85, 255},
                                              {85, 255, 255},
                                              {255, 255, 255}}};
constexpr std::array<uint8_t, 6> kCubeLevels = {0, 95, 135, 175, 215, 255};

int Distance(Rgb a, Rgb b) {
  const int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
  // The square root is left out because only the order of distances matters; the largest sum, 3 *
  // 255 * 255, fits an int easily.
  return dr * dr + dg * dg + db * db;
}

// The cube level nearest one component.
int NearestLevel(uint8_t v) {
  // A tie stays with the lower level: 115 is 20 from both 95 and 135, so index 1 is returned.
  int best = 0;
  for (int i = 1; i < 6; ++i)
    if (std::abs(kCubeLevels[i] - v) < std::abs(kCubeLevels[best] - v)) best = i;
  return best;
}

void AppendNumber(std::string& out, int n) {
  // Digits are produced last first and then appended in reverse. Four places suffice for the
  // callers, whose numbers are never negative and never exceed 255.
  char digits[4];
  int count = 0;
  // The body runs once even for 0, which must still give one digit.
  do {
    digits[count++] = char('0' + n % 10);
    n /= 10;
  } while (n > 0);
  while (count > 0) out += digits[--count];
}

bool Contains(const char* text, std::string_view part) {
  return text && std::string_view(text).find(part) != std::string_view::npos;
}

}  // namespace

ColourDepth DetectColourDepth(const char* colorterm, const char* term) {
  // These values must match exactly and take precedence over anything the terminal name says.
  if (colorterm && (std::strcmp(colorterm, "truecolor") == 0 || std::strcmp(colorterm, "24bit") == 0))
    return ColourDepth::k24;
  if (term && std::string_view(term).ends_with("-direct")) return ColourDepth::k24;
  if (Contains(term, "256color")) return ColourDepth::k256;
  return ColourDepth::k16;
}

// The cube's nearest point is found per component; the grey ramp is searched
// for a grey that beats it.
uint8_t Nearest256(Rgb c) {
  const int r = NearestLevel(c.r), g = NearestLevel(c.g), b = NearestLevel(c.b);
  // Squared distance is a sum over the components, so the nearest level of each gives the nearest
  // cube point. For (100, 100, 100) each index is 1, giving 16 + 36 + 6 + 1 = 59 at distance 75;
  // the grey 98 is at distance 12, so the loop below changes the result to 241.
  uint8_t best = uint8_t(16 + 36 * r + 6 * g + b);
  int bestDistance = Distance(c, {kCubeLevels[r], kCubeLevels[g], kCubeLevels[b]});
  for (int i = 0; i < 24; ++i) {
    const uint8_t v = uint8_t(8 + 10 * i);
    const int d = Distance(c, {v, v, v});
    if (d < bestDistance) {
      bestDistance = d;
      best = uint8_t(232 + i);
    }
  }
  return best;
}

uint8_t Nearest16(Rgb c) {
  uint8_t best = 0;
  for (uint8_t i = 1; i < 16; ++i)
    if (Distance(c, kStandard16[i]) < Distance(c, kStandard16[best])) best = i;
  return best;
}

void AppendSgrColour(std::string& parameters, Rgb c, bool background, ColourDepth depth) {
  // Lets a caller build up several colours, or add one to other attributes, in a single parameter
  // list.
  if (!parameters.empty()) parameters += ';';
  switch (depth) {
    case ColourDepth::k24:
      parameters += background ? "48;2;" : "38;2;";
      AppendNumber(parameters, c.r);
      parameters += ';';
      AppendNumber(parameters, c.g);
      parameters += ';';
      AppendNumber(parameters, c.b);
      break;
    case ColourDepth::k256:
      parameters += background ? "48;5;" : "38;5;";
      AppendNumber(parameters, Nearest256(c));
      break;
    case ColourDepth::k16: {
      const int n = Nearest16(c);
      // Entries 0 to 7 map to 30 to 37 and the bright ones to 90 to 97, with 10 more for a
      // background: entry 9 gives 91 or 101.
      AppendNumber(parameters, (n < 8 ? 30 + n : 90 + n - 8) + (background ? 10 : 0));
      break;
    }
  }
}

// Both colours share one sequence: at 16 colours, (170, 170, 170) on (0, 0, 170) gives the
// parameters 37;44.
void AppendSgrColours(std::string& out, Rgb foreground, Rgb background, ColourDepth depth) {
  std::string parameters;
  AppendSgrColour(parameters, foreground, false, depth);
  AppendSgrColour(parameters, background, true, depth);
  out += "\x1b[";
  out += parameters;
  out += 'm';
}

}  // namespace platform
