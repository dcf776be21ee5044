// Build step: finds the 8 x 8 and 8 x 14 glyph tables in a VGA BIOS ROM image
// and writes them as C++ source.
// usage: vgabios_to_cpp ROM.bin OUT.cpp
//
// A table is found by what every code page 437 table holds: glyph 00h and the
// space blank, glyph 01h (the face) not, glyph DBh (the full block) all ones,
// and "A" drawn.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

long FindTable(const std::vector<unsigned char>& rom, int height) {
  auto blank = [&](size_t at) {
    for (int i = 0; i < height; ++i)
      if (rom[at + size_t(i)] != 0) return false;
    return true;
  };
  auto full = [&](size_t at) {
    for (int i = 0; i < height; ++i)
      if (rom[at + size_t(i)] != 0xFF) return false;
    return true;
  };
  const size_t tableSize = size_t(256 * height);
  for (size_t at = 0; at + tableSize <= rom.size(); ++at)
    if (blank(at) && blank(at + size_t(0x20 * height)) && full(at + size_t(0xDB * height)) &&
        !blank(at + size_t(height)) && !blank(at + size_t(0x41 * height)))
      return long(at);
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: vgabios_to_cpp ROM.bin OUT.cpp\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::vector<unsigned char> rom((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (rom.empty()) {
    std::fprintf(stderr, "vgabios_to_cpp: %s: cannot read it (Debian's vgabios package holds it)\n", argv[1]);
    return 1;
  }
  std::ofstream out(argv[2]);
  out << "// Generated from " << argv[1] << " at build time. Do not edit.\n"
      << "#include \"platform/fonts/vga_rom_fonts.h\"\n\nnamespace platform::fonts {\n";
  for (int height : {8, 14}) {
    const long at = FindTable(rom, height);
    if (at < 0) {
      std::fprintf(stderr, "vgabios_to_cpp: %s: no 8 x %d glyph table in it\n", argv[1], height);
      return 1;
    }
    out << "const std::array<uint8_t, 256 * " << height << "> kRomFont8x" << height << " = {\n";
    for (int i = 0; i < 256 * height; ++i) out << int(rom[size_t(at + i)]) << (i % 16 == 15 ? ",\n" : ",");
    out << "};\n";
  }
  out << "}  // namespace platform::fonts\n";
  if (!out) {
    std::fprintf(stderr, "vgabios_to_cpp: %s: cannot write\n", argv[2]);
    return 1;
  }
  return 0;
}
