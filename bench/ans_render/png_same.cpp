// png_same A B [A B ...]: whether each pair of PNG files shows the same pixels,
// whatever their encodings (RGBA or palette, depth, filters, compression).
// Prints one line per pair; exits 1 when any pair differs or cannot be read.
#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Pixels {
  unsigned width = 0, height = 0;
  std::vector<unsigned char> rgba;
};

bool Decode(const char* path, Pixels& out) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path)) return false;
  image.format = PNG_FORMAT_RGBA;
  out.width = image.width;
  out.height = image.height;
  out.rgba.resize(PNG_IMAGE_SIZE(image));
  return png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr) != 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc % 2 == 0) {
    std::fprintf(stderr, "usage: png_same A B [A B ...]\n");
    return 2;
  }
  int code = 0;
  for (int i = 1; i + 1 < argc; i += 2) {
    Pixels a, b;
    std::string verdict = "same";
    if (!Decode(argv[i], a) || !Decode(argv[i + 1], b)) {
      verdict = "unreadable";
    } else if (a.width != b.width || a.height != b.height) {
      verdict = "sizes differ: " + std::to_string(a.width) + " x " + std::to_string(a.height) + " and " +
                std::to_string(b.width) + " x " + std::to_string(b.height);
    } else {
      for (size_t p = 0; p < a.rgba.size(); p += 4)
        if (a.rgba[p] != b.rgba[p] || a.rgba[p + 1] != b.rgba[p + 1] || a.rgba[p + 2] != b.rgba[p + 2] ||
            a.rgba[p + 3] != b.rgba[p + 3]) {
          const size_t pixel = p / 4;
          verdict =
              "differ first at (" + std::to_string(pixel % a.width) + ", " + std::to_string(pixel / a.width) + ")";
          break;
        }
    }
    if (verdict != "same") code = 1;
    std::printf("%s %s: %s\n", argv[i], argv[i + 1], verdict.c_str());
  }
  return code;
}
