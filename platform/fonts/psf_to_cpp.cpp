// Build step: writes the built-in VGA font as C++ source from a console font.
// usage: psf_to_cpp FONT.psf[.gz] OUT.cpp
#include <cstdio>
#include <fstream>

#include "platform/fonts/psf_font.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: psf_to_cpp FONT.psf[.gz] OUT.cpp\n");
    return 2;
  }
  platform::fonts::PsfFont font;
  std::string error;
  if (!platform::fonts::ReadPsf(argv[1], font, error)) {
    std::fprintf(stderr, "psf_to_cpp: %s\n", error.c_str());
    return 1;
  }
  const auto glyphs = platform::fonts::Cp437Glyphs(font);
  std::ofstream out(argv[2]);
  out << "// Generated from " << argv[1] << " at build time. Do not edit.\n"
      << "#include \"platform/fonts/rom_font.h\"\n\nnamespace platform::fonts {\n"
      << "const std::array<uint8_t, 4096> kRomFont = {\n";
  for (size_t i = 0; i < glyphs.size(); ++i) out << int(glyphs[i]) << (i % 16 == 15 ? ",\n" : ",");
  out << "};\n}  // namespace platform::fonts\n";
  if (!out) {
    std::fprintf(stderr, "psf_to_cpp: %s: cannot write\n", argv[2]);
    return 1;
  }
  return 0;
}
