// The SAUCE record that art files carry after their content: a 128-byte block
// at the very end (title, author, group, date, kind of file, flags, font), with
// an optional COMNT block of comment lines before it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace textscreen {

struct Sauce {
  std::string title, author, group, date;  // CP437, trailing spaces and NULs removed
  uint8_t dataType = 0, fileType = 0;      // 1, 0: ASCII text; 1, 1: ANSI art; 1, 2: ANSI animation
  uint16_t width = 0, rows = 0;            // TInfo1 and TInfo2 of character files
  uint8_t flags = 0;                       // TFlags; bit 0 is iCE colours for character files
  std::string fontName;                    // TInfoS
  std::vector<std::string> comments;       // the COMNT lines, when the block is there
  int32_t contentSize = 0;                 // bytes before the 1Ah, COMNT and SAUCE blocks

  bool IceColours() const { return (dataType == 1 || dataType == 5) && (flags & 1) != 0; }
  bool IsAnsi() const { return dataType == 1 && (fileType == 1 || fileType == 2); }
  bool IsAscii() const { return dataType == 1 && fileType == 0; }
};

// True when the last 128 bytes are a SAUCE record ("SAUCE" then "00"); a
// damaged id means no record. A COMNT block counts where the record says it is,
// else where the nearest whole number of lines before the record puts its id;
// a damaged id makes it content. `contentSize` ends before the blocks and their
// 1Ah: binary formats, whose cells may hold 1Ah, end there.
bool ReadSauce(const uint8_t* data, int32_t size, Sauce& sauce);

// How many bytes of a text or ANSI file are its content: up to its first 1Ah,
// and never into its SAUCE record or COMNT block.
int32_t ContentSize(const uint8_t* data, int32_t size);

}  // namespace textscreen
