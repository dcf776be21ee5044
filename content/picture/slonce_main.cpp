// slonce-agf: writes the demo pack's intro picture SLONCE.AGF.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "content/picture/slonce_picture.h"
#include "formats/gif_encoder.h"

// Paints the picture, encodes it as a GIF and writes it to the one path given. The size is checked
// before the output is opened, so a picture over the limit leaves an existing file as it was. The
// exit status is 2 for wrong usage and 1 when the picture is too large or the file cannot be
// written.
int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::printf(
        "usage: slonce-agf OUTPUT\n"
        "Paints the intro picture (640 x 480, 256 colours) and writes it to OUTPUT as a GIF\n"
        "of at most 65535 bytes, the most a picture entry of the archive may hold.\n");
    return 0;
  }
  if (argc != 2) {
    std::fprintf(stderr, "slonce-agf: expected one argument, the output file (see --help)\n");
    return 2;
  }
  const std::string path = argv[1];
  const std::vector<uint8_t> gif = formats::EncodeGif(content::MakeSlonce());
  if (gif.size() > 65535) {
    std::fprintf(stderr, "slonce-agf: the picture takes %zu bytes, more than the 65535 an entry may hold\n",
                 gif.size());
    return 1;
  }
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) {
    std::fprintf(stderr, "slonce-agf: cannot create %s: %s\n", path.c_str(), std::strerror(errno));
    return 1;
  }
  const bool written = std::fwrite(gif.data(), 1, gif.size(), out) == gif.size();
  // The fclose comes first in the condition so that the file is closed even after a short write,
  // and because buffered bytes may only fail to reach the disk at that point.
  if (std::fclose(out) != 0 || !written) {
    std::fprintf(stderr, "slonce-agf: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
    return 1;
  }
  std::printf("slonce-agf: %s, %zu bytes\n", path.c_str(), gif.size());
  return 0;
}
