// giflib through its memory reader and writer callbacks.
#include "tests/support/giflib_peer.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>

namespace tests {

namespace {

// A read cursor over bytes it doesn't own: both the vector and this struct must outlive the giflib
// handle whose UserData points here.
struct Reader {
  const std::vector<uint8_t>* bytes;
  size_t position;
};

// Near the end it gives a short count: with 10 bytes, position 8 and a request for 5, it copies 2
// and returns 2, then 0 from there on. The position thus never passes the size, which keeps the
// subtraction from wrapping.
int ReadFromMemory(GifFileType* file, GifByteType* into, int count) {
  auto* reader = static_cast<Reader*>(file->UserData);
  const size_t n = std::min(size_t(count), reader->bytes->size() - reader->position);
  std::memcpy(into, reader->bytes->data() + reader->position, n);
  reader->position += n;
  return int(n);
}

int WriteToMemory(GifFileType* file, const GifByteType* from, int count) {
  auto* out = static_cast<std::vector<uint8_t>*>(file->UserData);
  out->insert(out->end(), from, from + count);
  return count;
}

}  // namespace

std::vector<uint8_t> EncodeWithGiflib(const formats::GifImage& image, const PeerOptions& options) {
  const int entries = int(image.colours.size() / 3);
  // A GIF colour table holds a power of two entries, from 2 to 256. Five colours give 3 bits and a
  // table of 8, the unused entries staying black; colours past the 256th are dropped.
  int bits = 1;
  while ((1 << bits) < entries && bits < 8) ++bits;
  std::vector<GifColorType> colours(size_t(1) << bits, GifColorType{0, 0, 0});
  for (int i = 0; i < std::min(entries, 1 << bits); ++i)
    colours[size_t(i)] = {image.colours[size_t(i) * 3], image.colours[size_t(i) * 3 + 1],
                          image.colours[size_t(i) * 3 + 2]};

  std::vector<uint8_t> out;
  int error = 0;
  GifFileType* file = EGifOpen(&out, WriteToMemory, &error);
  if (!file) return {};
  EGifSetGifVersion(file, true);
  // giflib keeps its own copy of the map in the file's descriptors, so this one is still ours to
  // free, whether or not the writes succeed.
  ColorMapObject* map = GifMakeMapObject(1 << bits, colours.data());
  bool ok = EGifPutScreenDesc(file, image.width, image.height, bits, 0, options.localTable ? nullptr : map) == GIF_OK &&
            EGifPutImageDesc(file, 0, 0, image.width, image.height, options.interlaced,
                             options.localTable ? map : nullptr) == GIF_OK;
  // giflib takes the rows in file order: for an interlaced image, the interlace order.
  const int passes[4][2] = {{0, 8}, {4, 8}, {2, 4}, {1, 2}};
  const int passCount = options.interlaced ? 4 : 1;
  // With 10 rows, the interlaced order is 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9. The first
  // failed line stops both loops.
  for (int p = 0; ok && p < passCount; ++p) {
    const int first = options.interlaced ? passes[p][0] : 0, step = options.interlaced ? passes[p][1] : 1;
    for (int row = first; ok && row < image.height; row += step)
      ok = EGifPutLine(file, const_cast<GifPixelType*>(image.pixels.data() + size_t(row) * image.width), image.width) ==
           GIF_OK;
  }
  GifFreeMapObject(map);
  // Closing comes first in the test so that the handle is released even after a failed write.
  // Partial output is discarded, and an empty vector means failure.
  if (EGifCloseFile(file, &error) != GIF_OK || !ok) return {};
  return out;
}

PeerDecoded DecodeWithGiflib(const std::vector<uint8_t>& gif) {
  PeerDecoded result;
  Reader reader{&gif, 0};
  int error = 0;
  GifFileType* file = DGifOpen(&reader, ReadFromMemory, &error);
  if (!file) {
    result.error = GifErrorString(error);
    return result;
  }
  // The error has to be read from the handle before closing frees it.
  if (DGifSlurp(file) != GIF_OK || file->ImageCount < 1) {
    result.error = GifErrorString(file->Error);
    DGifCloseFile(file, &error);
    return result;
  }
  const SavedImage& saved = file->SavedImages[0];
  // An image's own colour table takes precedence over the screen's. With neither, the pixels are
  // still returned, but without colours.
  const ColorMapObject* map = saved.ImageDesc.ColorMap ? saved.ImageDesc.ColorMap : file->SColorMap;
  result.image.width = uint16_t(saved.ImageDesc.Width);
  result.image.height = uint16_t(saved.ImageDesc.Height);
  // DGifSlurp has already put interlaced rows in top-to-bottom order. The copy must precede the
  // close, which frees the raster.
  result.image.pixels.assign(saved.RasterBits,
                             saved.RasterBits + size_t(saved.ImageDesc.Width) * saved.ImageDesc.Height);
  result.interlaced = saved.ImageDesc.Interlace;
  if (map) {
    result.colourCount = map->ColorCount;
    for (int i = 0; i < map->ColorCount; ++i) {
      result.image.colours.push_back(map->Colors[i].Red);
      result.image.colours.push_back(map->Colors[i].Green);
      result.image.colours.push_back(map->Colors[i].Blue);
    }
  }
  DGifCloseFile(file, &error);
  return result;
}

// Decodes just the first image, line by line, into a buffer the caller has already sized. On
// failure, rows decoded so far may remain in it.
bool DecodeRowsWithGiflib(const std::vector<uint8_t>& gif, std::vector<uint8_t>& pixels) {
  Reader reader{&gif, 0};
  int error = 0;
  GifFileType* file = DGifOpen(&reader, ReadFromMemory, &error);
  if (!file) return false;
  bool ok = false;
  GifRecordType type;
  while (DGifGetRecordType(file, &type) == GIF_OK && type != TERMINATE_RECORD_TYPE) {
    if (type == EXTENSION_RECORD_TYPE) {
      int code;
      GifByteType* block;
      if (DGifGetExtension(file, &code, &block) != GIF_OK) break;
      // The extension's remaining data blocks must be read through before the next record can be;
      // a null block marks their end.
      while (block && DGifGetExtensionNext(file, &block) == GIF_OK) {
      }
      continue;
    }
    if (type != IMAGE_DESC_RECORD_TYPE || DGifGetImageDesc(file) != GIF_OK) break;
    const GifImageDesc& desc = file->Image;
    if (pixels.size() < size_t(desc.Width) * size_t(desc.Height)) break;
    const int passes[4][2] = {{0, 8}, {4, 8}, {2, 4}, {1, 2}};
    ok = true;
    for (int p = 0; ok && p < (desc.Interlace ? 4 : 1); ++p)
      for (int row = desc.Interlace ? passes[p][0] : 0; ok && row < desc.Height;
           row += desc.Interlace ? passes[p][1] : 1)
        ok = DGifGetLine(file, pixels.data() + size_t(row) * size_t(desc.Width), desc.Width) == GIF_OK;
    break;
  }
  DGifCloseFile(file, &error);
  return ok;
}

}  // namespace tests
