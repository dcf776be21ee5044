// A small ansimation of the BBS kind, made for the tests: a title bar, a logo
// of block characters, then eight frames redrawn in place (a spinner and a
// growing bar, addressed with ESC[row;colH), and a blinking prompt.
#pragma once

#include <string>

namespace tests {

constexpr int kAnsimationFrames = 8;

inline std::string Ansimation() {
  const std::string block = "\xdb\xdb", top = "\xdf\xdf", bottom = "\xdc\xdc";
  std::string art = "\x1b[0m\x1b[2J\x1b[1;1H\x1b[1;37;44m" + std::string(30, ' ') + "KORVALE BBS node 1" +
                    std::string(32, ' ') + "\x1b[0m";
  const char* logo[] = {"#### ###  ### ", "#  # #  # #   ", "#### ###  ### ", "#    #  #   # ", "#    ###  ### "};
  for (int row = 0; row < 5; ++row) {
    art += "\x1b[" + std::to_string(4 + row) + ";26H\x1b[" + (row < 2 ? "1;36" : row < 4 ? "0;36" : "0;34") + "m";
    for (const char* c = logo[row]; *c; ++c) art += *c == '#' ? block : "  ";
  }
  art += "\x1b[11;30H\x1b[0;37mconnecting at 2400 baud";
  const char spinner[] = "|/-\\";
  for (int frame = 0; frame < kAnsimationFrames; ++frame) {
    art += "\x1b[13;40H\x1b[1;33m";
    art += spinner[frame % 4];
    art += "\x1b[15;" + std::to_string(20 + frame * 5) + "H\x1b[0;32;42m" + bottom + top + block[0] + "\x1b[0m";
  }
  art += "\x1b[20;34H\x1b[5;1;31mPRESS ANY KEY\x1b[0m\x1b[25;1H";
  return art;
}

}  // namespace tests
