// Composing the picture screen from a view of a picture.
#include "picture/picture_view.h"

#include <algorithm>

#include "picture/palette.h"
#include "platform/fonts/rom_font.h"
#include "platform/machine/pc.h"
#include "platform/machine/ports.h"

namespace picture {

namespace {

// Builds a frame of colour indices from whichever copy of the picture is in use and sends it, with
// the palette, to the display hardware. Compose fills the frame with the darkest entry, copies in
// the rectangle that Place works out for each axis, and lays the note on top last. Scroll and
// ToggleFullSize only change the flag and offsets that the next Compose reads. ShowFrame and
// ShowPalette are separate, so the caller decides when each reaches the screen.
constexpr uint32_t kGlyphWidth = 8, kGlyphHeight = 16;
constexpr uint32_t kNoteLeft = 4;

uint32_t Brightness(const Palette& palette, int i) { return palette[3 * i] + palette[3 * i + 1] + palette[3 * i + 2]; }

// The offset of the image's first shown pixel on one axis and the screen's, and how many are shown.
struct Span {
  uint32_t from, to, count;
};
// An image of 533 on a screen of 640 gives {0, 53, 533}. One of 1000 with first = 400 gives {360,
// 0, 640}: the offset is held to 1000 - 640, so the copy stays inside the image.
Span Place(uint32_t image, uint32_t screen, uint32_t first) {
  if (image <= screen) return {0, (screen - image) / 2, image};
  return {std::min(first, image - screen), 0, screen};
}

// The ROM's 8 x 16 glyphs (INT 10h AX=1130h, BH=06h), code page 437.
void WriteNote(std::vector<uint8_t>& frame, const std::string& note, uint8_t ink, uint8_t paper) {
  const uint32_t top = kPictureScreenHeight - kGlyphHeight;
  std::fill(frame.begin() + size_t(top) * kScreenWidth, frame.end(), paper);
  // Whole glyphs only: (640 - 4) / 8 = 79 characters, and the rest of a longer note is dropped.
  const size_t room = (kScreenWidth - kNoteLeft) / kGlyphWidth;
  for (size_t i = 0; i < note.size() && i < room; ++i) {
    // Without the cast, a character above 127 would be a negative index where char is signed.
    const uint8_t* glyph = platform::fonts::kRomFont.data() + size_t(uint8_t(note[i])) * kGlyphHeight;
    for (uint32_t y = 0; y < kGlyphHeight; ++y)
      for (uint32_t x = 0; x < kGlyphWidth; ++x)
        if (glyph[y] & (0x80 >> x)) frame[size_t(top + y) * kScreenWidth + kNoteLeft + i * kGlyphWidth + x] = ink;
  }
}

// The darkest and the brightest entries (by the sum of their components, the
// lowest index among equals).
uint8_t DarkestEntry(const Palette& palette) {
  int best = 0;
  for (int i = 1; i < 256; ++i)
    if (Brightness(palette, i) < Brightness(palette, best)) best = i;
  return uint8_t(best);
}

uint8_t BrightestEntry(const Palette& palette) {
  int best = 0;
  for (int i = 1; i < 256; ++i)
    if (Brightness(palette, i) > Brightness(palette, best)) best = i;
  return uint8_t(best);
}

}  // namespace

const IndexedImage& PictureView::Shown() const {
  return fullSize || picture->fitted.pixels.empty() ? picture->full : picture->fitted;
}

void PictureView::ToggleFullSize() {
  fullSize = !fullSize;
  // The offsets count pixels of the copy in view, so they mean nothing in the other one.
  left = top = 0;
}

void PictureView::Scroll(int64_t dx, int64_t dy) {
  const IndexedImage& image = Shown();
  // Signed arithmetic, because an image narrower than the screen gives a negative difference,
  // which the max turns into a fixed offset of 0.
  const int64_t maxLeft = std::max<int64_t>(0, int64_t(image.width) - kScreenWidth);
  const int64_t maxTop = std::max<int64_t>(0, int64_t(image.height) - kPictureScreenHeight);
  left = uint32_t(std::clamp<int64_t>(left + dx, 0, maxLeft));
  top = uint32_t(std::clamp<int64_t>(top + dy, 0, maxTop));
}

std::vector<uint8_t> PictureView::Compose() const {
  std::vector<uint8_t> frame(size_t(kScreenWidth) * kPictureScreenHeight, DarkestEntry(picture->palette));
  const IndexedImage& image = Shown();
  const Span x = Place(image.width, kScreenWidth, left), y = Place(image.height, kPictureScreenHeight, top);
  for (uint32_t row = 0; row < y.count; ++row)
    std::copy_n(image.pixels.data() + size_t(y.from + row) * image.width + x.from, x.count,
                frame.data() + size_t(y.to + row) * kScreenWidth + x.to);
  if (!picture->note.empty())
    WriteNote(frame, picture->note, BrightestEntry(picture->palette), DarkestEntry(picture->palette));
  return frame;
}

void ShowFrame(PictureScreen& screen, const std::vector<uint8_t>& frame) {
  // 307200 bytes take four full windows and a last one of 45056.
  for (uint32_t offset = 0; offset < frame.size(); offset += 0x10000) {
    screen.SelectWindow(uint16_t(offset >> 16));
    platform::Pc().vga.WindowWrite(0, frame.data() + offset,
                                   std::min<uint32_t>(0x10000, uint32_t(frame.size()) - offset));
  }
}

void ShowPalette(const Palette& palette) {
  platform::Machine& pc = platform::Pc();
  WaitRetraceStart();
  // The index is set once; the DAC moves on by itself after every three data writes.
  pc.OutPort(platform::kDacWriteIndex, 0);
  for (uint8_t c : palette) pc.OutPort(platform::kDacData, c);
}

}  // namespace picture
