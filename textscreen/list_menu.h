// The scrolling selection list of the panel: parsed from a list file, drawn into
// a window of the canvas, moved by the held navigation keys.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "textscreen/text_canvas.h"

namespace textscreen {

using KeyStateTable = std::array<uint8_t, 128>;  // 1 while a key (scan code set 1) is held

struct MenuEntry {
  std::string label;     // at most 32 bytes, padded with spaces to the window width
  std::string fileName;  // at most 32 bytes; may be empty
};

class ListMenu {
 public:
  // Stores the window (inclusive canvas cells); no entries, nothing selected.
  void Init(int16_t left, int16_t top, int16_t right, int16_t bottom);
  // Replaces the entries with those of a list file: per line a label, a quotation
  // mark, the archive name, a line end. Selects entry 0.
  void Parse(const uint8_t* data, int32_t size);
  // Writes the visible entries into the canvas and shows the window.
  void Draw(TextCanvas& canvas);
  // Applies every held navigation key once and publishes the selected name.
  void HandleKeys(const KeyStateTable& keys);

  int16_t left = 0, top = 0, right = 0, bottom = 0;
  std::vector<MenuEntry> entries;
  int16_t count = 0, selected = -1, firstVisible = 0;
  std::string selectedName;
  bool dirty = true;
};

}  // namespace textscreen
