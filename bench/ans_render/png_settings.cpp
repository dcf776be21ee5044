// png_settings FILE...: the compressed bytes and the time of the pieces'
// pictures (drawn as folder items: ANSI, or texts by their .NFO/.ASC/.TXT
// name) for a few deflate levels and search limits and the PNG line filters.
// It is how the renderer's settings were chosen (platform/output/png_stream.h).
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/ans-render/piece.h"
#include "tools/common/files.h"

namespace {

// The last value is not a filter of its own but a rule that picks kUp or kNone for each line.
enum Filter { kNone, kSub, kUp, kPaeth, kUpWhenRepeated };

struct Setting {
  const char* name;
  // The four limits after the flag are used only when tuned is true. Otherwise the level's own
  // limits hold and the zeros mean nothing.
  int level;
  bool tuned;
  int good, lazy, nice, chain;
  Filter filter;
};

// The lines of a picture at 4 bits a pixel, each after its filter byte.
std::vector<uint8_t> Filtered(const std::vector<uint8_t>& packed, size_t stride, Filter filter) {
  std::vector<uint8_t> out;
  const size_t lines = packed.size() / stride;
  // Each line grows by one byte, the filter byte in front.
  out.reserve(lines * (stride + 1));
  for (size_t y = 0; y < lines; ++y) {
    const uint8_t* line = &packed[y * stride];
    // The first line has nothing above it, and its missing neighbours count as 0, as PNG
    // prescribes.
    const uint8_t* above = y > 0 ? line - stride : nullptr;
    Filter own = filter;
    // A line equal to the one above becomes all zeros under kUp, which deflate packs very tightly.
    // Any other line stays raw.
    if (filter == kUpWhenRepeated) own = above && std::equal(line, line + stride, above) ? kUp : kNone;
    out.push_back(uint8_t(own));
    for (size_t x = 0; x < stride; ++x) {
      // Left, above and above left. The step to the left is one whole byte, that is two pixels,
      // because PNG filters work on bytes even when pixels are smaller.
      const int a = x > 0 ? line[x - 1] : 0, b = above ? above[x] : 0, c = above && x > 0 ? above[x - 1] : 0;
      int predicted = 0;
      if (own == kSub) predicted = a;
      if (own == kUp) predicted = b;
      if (own == kPaeth) {
        // Takes the neighbour closest to a + b - c, ties going to a, then b. With a = 10, b = 20,
        // c = 10, p is 20 and the distances are 10, 0 and 10, so b is the prediction.
        const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
        predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      // The cast wraps modulo 256, so 3 - 5 is stored as 254 and a decoder's addition restores 3.
      out.push_back(uint8_t(line[x] - predicted));
    }
  }
  return out;
}

// Compresses the input in one call and returns only the size; the compressed bytes are dropped.
size_t Deflate(const std::vector<uint8_t>& in, const Setting& setting) {
  z_stream z{};
  deflateInit2(&z, setting.level, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY);
  // Has to follow deflateInit2, which sets the limits of the level that this call replaces.
  if (setting.tuned) deflateTune(&z, setting.good, setting.lazy, setting.nice, setting.chain);
  // Room for the worst case, so that a single deflate call with Z_FINISH can write the whole
  // stream.
  std::vector<uint8_t> out(deflateBound(&z, uLong(in.size())));
  z.next_in = const_cast<uint8_t*>(in.data());
  z.avail_in = uInt(in.size());
  z.next_out = out.data();
  z.avail_out = uInt(out.size());
  deflate(&z, Z_FINISH);
  const size_t bytes = z.total_out;
  deflateEnd(&z);
  return bytes;
}

// Compares the text from the last dot and is case-sensitive: "A.NFO" is a text, "a.nfo" is drawn
// as ANSI.
bool IsText(const std::string& name) {
  const size_t dot = name.rfind('.');
  const std::string extension = dot == std::string::npos ? "" : name.substr(dot);
  return extension == ".NFO" || extension == ".ASC" || extension == ".TXT";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: png_settings FILE...\n");
    return 2;
  }
  struct Picture {
    std::vector<uint8_t> packed;
    size_t stride;
  };
  // Every picture is drawn and packed before any timing starts, and all settings then work on the
  // same bytes.
  std::vector<Picture> pictures;
  uint64_t pixels = 0;
  for (int i = 1; i < argc; ++i) {
    std::vector<uint8_t> art;
    std::string error;
    if (!tools::ReadFileBytes(argv[i], tools::kEntryLimit, art, error)) {
      std::fprintf(stderr, "png_settings: %s\n", error.c_str());
      return 1;
    }
    tools::ansrender::PieceOptions options;
    options.kind = IsText(argv[i]) ? tools::ansrender::PieceKind::Text : tools::ansrender::PieceKind::StandardAnsi;
    tools::ansrender::DrawnPiece piece;
    tools::ansrender::DrawPiece(art, options, piece);
    const tools::ansrender::TextCells text = piece.Cells();
    // Two pixels share a byte, so a width of 720 dots gives a stride of 360.
    const size_t width = size_t(text.DotsPerRow()), stride = (width + 1) / 2;
    Picture picture{{}, stride};
    // Holds one row of cells at a byte a pixel and is reused for each row.
    std::vector<uint8_t> lines(width * size_t(text.fontHeight));
    for (int32_t row = 0; row < text.rows; ++row) {
      tools::ansrender::DrawCellRow(text, row, lines.data());
      // The left pixel goes into the high half of the byte, as in a 4-bit PNG: colours 10 and 3
      // become 0xA3.
      for (int y = 0; y < text.fontHeight; ++y)
        for (size_t x = 0; x < width; x += 2)
          picture.packed.push_back(uint8_t(lines[size_t(y) * width + x] << 4 | lines[size_t(y) * width + x + 1]));
    }
    pixels += width * size_t(text.rows * text.fontHeight);
    pictures.push_back(std::move(picture));
  }

  // The first three rows use the limits of their level, the next six vary the limits without a
  // filter, and the last four keep 4/8/258/256 and change only the filter. 258 is the longest
  // match deflate can express.
  const Setting settings[] = {
      {"level 1", 1, false, 0, 0, 0, 0, kNone},
      {"level 6", 6, false, 0, 0, 0, 0, kNone},
      {"level 9", 9, false, 0, 0, 0, 0, kNone},
      {"tuned 4/8/258/256", 9, true, 4, 8, 258, 256, kNone},
      {"tuned 4/8/258/384", 9, true, 4, 8, 258, 384, kNone},
      {"tuned 4/8/258/1024", 9, true, 4, 8, 258, 1024, kNone},
      {"tuned 4/4/128/192", 9, true, 4, 4, 128, 192, kNone},
      {"tuned 4/4/128/224", 9, true, 4, 4, 128, 224, kNone},
      {"tuned 4/4/128/256", 9, true, 4, 4, 128, 256, kNone},
      {"tuned, sub", 9, true, 4, 8, 258, 256, kSub},
      {"tuned, up", 9, true, 4, 8, 258, 256, kUp},
      {"tuned, paeth", 9, true, 4, 8, 258, 256, kPaeth},
      {"tuned, up on repeats", 9, true, 4, 8, 258, 256, kUpWhenRepeated},
  };
  std::printf("%zu pictures, %.1f megapixels at 4 bits a pixel\n%-20s %10s %8s %8s\n", pictures.size(),
              double(pixels) / 1e6, "setting", "bytes", "bits/px", "ms");
  for (const Setting& setting : settings) {
    size_t bytes = 0;
    double ms = 0;
    for (const Picture& picture : pictures) {
      // Filtering stays outside the clock, so the milliseconds cover compression alone.
      const std::vector<uint8_t> lines = Filtered(picture.packed, picture.stride, setting.filter);
      const auto start = std::chrono::steady_clock::now();
      bytes += Deflate(lines, setting);
      ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    // Unpacked pixels take 4 bits, so a million pixels in 50,000 bytes show as 0.4.
    std::printf("%-20s %10zu %8.4f %8.1f\n", setting.name, bytes, double(bytes) * 8 / double(pixels), ms);
  }
  return 0;
}
