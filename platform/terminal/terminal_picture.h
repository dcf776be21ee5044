// The picture screen in a terminal, drawn by libchafa: as sixels or through the
// kitty graphics protocol where the terminal answered that it takes them, as
// Unicode block characters otherwise. The 4:3 picture sits in the middle of the
// text screen's 80 x 25 cells.
#pragma once

#include <string>

#include "platform/machine/compose_frame.h"
#include "platform/terminal/terminal_colours.h"

struct ChafaCanvas;
struct ChafaTermInfo;

namespace platform {

enum class PixelMode { kSymbols, kSixels, kKitty };

class TerminalPicture {
 public:
  TerminalPicture(PixelMode mode, ColourDepth depth);
  ~TerminalPicture();
  TerminalPicture(const TerminalPicture&) = delete;
  TerminalPicture& operator=(const TerminalPicture&) = delete;

  // The size of a cell in pixels (0 when the terminal does not say), which
  // sets the picture's width in cells; new settings take effect at once.
  void SetCellPixels(int width, int height);
  // Appends `image` drawn in the 80 x 25 cells from (`top`, `left`) (0-based).
  void Draw(const Image& image, int top, int left, std::string& out);
  PixelMode mode() const { return mode_; }

 private:
  void MakeCanvas();

  PixelMode mode_;
  ColourDepth depth_;
  int cellWidth_ = 0, cellHeight_ = 0;
  int columns_ = 0, rows_ = 0;  // the picture's size in cells
  ChafaCanvas* canvas_ = nullptr;
  ChafaTermInfo* termInfo_ = nullptr;
};

// What the host asks the terminal at the start: a kitty query of a one-pixel
// image, the state of synchronized output (mode 2026), then the primary device
// attributes, which every terminal answers.
extern const char kTerminalQuery[];
// The answers are complete once the device attributes have come.
bool TerminalAnswerComplete(const std::string& answers);
// Kitty graphics (an answer to the query image), else sixels (attribute 4 among
// the device attributes), else Unicode blocks.
PixelMode PixelModeFromAnswers(const std::string& answers);
// The terminal knows mode 2026 (it answered it as set or reset).
bool SynchronizedOutputFromAnswers(const std::string& answers);
// What was read while waiting for the answers, the answers taken out (kitty's
// "Esc _ ... Esc \" and the replies "Esc [ ? ...", one cut short at the end
// too; no key starts so): the keys typed meanwhile.
std::string WithoutTerminalAnswers(const std::string& bytes);

}  // namespace platform
