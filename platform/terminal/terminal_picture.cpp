/*
 * Works out from a terminal's replies which graphics it takes, and draws an image with chafa in a
 * given way. kTerminalQuery holds the questions; the functions at the end read the collected reply
 * bytes, and PixelModeFromAnswers gives a mode that a TerminalPicture can be built with. The
 * canvas is made on the first Draw and kept until SetCellPixels gets another cell size, since its
 * geometry depends on that size. Draw only appends to a string, so the writing is left to the
 * caller.
 */
#include "platform/terminal/terminal_picture.h"

#include <chafa.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace platform {

// The device attributes come last because TerminalAnswerComplete waits for their reply: by then
// the earlier questions have had their turn.
const char kTerminalQuery[] = "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\\x1b[?2026$p\x1b[c";

namespace {

// Cells are taken as twice as tall as wide when the terminal does not say.
constexpr int kDefaultCellWidth = 8, kDefaultCellHeight = 16;

ChafaCanvasMode CanvasMode(ColourDepth depth) {
  switch (depth) {
    case ColourDepth::k24:
      return CHAFA_CANVAS_MODE_TRUECOLOR;
    case ColourDepth::k256:
      // The 240 colours leave out the first 16 of the 256, which users often redefine.
      return CHAFA_CANVAS_MODE_INDEXED_240;
    case ColourDepth::k16:
      break;
  }
  return CHAFA_CANVAS_MODE_INDEXED_16;
}

}  // namespace

TerminalPicture::TerminalPicture(PixelMode mode, ColourDepth depth) : mode_(mode), depth_(depth) {
  // One thread draws, the one that writes the frames: a picture takes a few
  // milliseconds, and a pool of threads would only wake more of them.
  chafa_set_n_threads(1);
  termInfo_ = chafa_term_db_get_fallback_info(chafa_term_db_get_default());
}

TerminalPicture::~TerminalPicture() {
  if (canvas_) chafa_canvas_unref(canvas_);
  if (termInfo_) chafa_term_info_unref(termInfo_);
}

// Dropping the canvas is enough: the next Draw makes one for the new size.
void TerminalPicture::SetCellPixels(int width, int height) {
  if (width == cellWidth_ && height == cellHeight_ && canvas_) return;
  cellWidth_ = width;
  cellHeight_ = height;
  if (canvas_) chafa_canvas_unref(canvas_);
  canvas_ = nullptr;
}

void TerminalPicture::MakeCanvas() {
  const int cellWidth = cellWidth_ > 0 ? cellWidth_ : kDefaultCellWidth;
  const int cellHeight = cellHeight_ > 0 ? cellHeight_ : kDefaultCellHeight;
  rows_ = kTextRows;
  // The width that makes the rows 4:3 in pixels: with 8 x 16 cells, 25 * 16 * 4 / 3 / 8 = 66.7, so
  // 67 columns. The clamp keeps narrow cells from pushing the picture past the 80 columns.
  columns_ = std::clamp(int(std::lround(rows_ * cellHeight * 4.0 / 3.0 / cellWidth)), 1, kTextColumns);
  ChafaCanvasConfig* config = chafa_canvas_config_new();
  chafa_canvas_config_set_geometry(config, columns_, rows_);
  chafa_canvas_config_set_cell_geometry(config, cellWidth, cellHeight);
  chafa_canvas_config_set_canvas_mode(config, CanvasMode(depth_));
  chafa_canvas_config_set_pixel_mode(config, mode_ == PixelMode::kSixels  ? CHAFA_PIXEL_MODE_SIXELS
                                             : mode_ == PixelMode::kKitty ? CHAFA_PIXEL_MODE_KITTY
                                                                          : CHAFA_PIXEL_MODE_SYMBOLS);
  ChafaSymbolMap* symbols = chafa_symbol_map_new();
  chafa_symbol_map_add_by_tags(symbols, ChafaSymbolTags(CHAFA_SYMBOL_TAG_BLOCK | CHAFA_SYMBOL_TAG_SPACE));
  chafa_canvas_config_set_symbol_map(config, symbols);
  canvas_ = chafa_canvas_new(config);
  chafa_symbol_map_unref(symbols);
  chafa_canvas_config_unref(config);
}

void TerminalPicture::Draw(const Image& image, int top, int left, std::string& out) {
  if (!canvas_) MakeCanvas();
  chafa_canvas_draw_all_pixels(canvas_, CHAFA_PIXEL_RGBA8_UNASSOCIATED, image.rgba.data(), image.width, image.height,
                               image.width * 4);
  GString* printed = chafa_canvas_print(canvas_, termInfo_);
  const std::string_view text(printed->str, printed->len);
  // Centred and 1-based: with `left` 10, 67 columns give 10 + 6 + 1 = 17.
  const int x = left + (kTextColumns - columns_) / 2 + 1;
  auto moveTo = [&out](int row, int column) {
    out += "\x1b[" + std::to_string(row) + ';' + std::to_string(column) + 'H';
  };
  if (mode_ == PixelMode::kKitty) out += "\x1b_Ga=d\x1b\\";  // the frame before goes
  if (mode_ == PixelMode::kSymbols) {
    // Row by row, each put in its place: the rows come with line ends between them.
    size_t at = 0;
    // After a last row without a line end `at` is one past the text, where substr would throw;
    // hence the test before each row.
    for (int row = 0; at <= text.size() && row < rows_; ++row) {
      const size_t end = std::min(text.find('\n', at), text.size());
      moveTo(top + row + 1, x);
      out.append(text.substr(at, end - at));
      at = end + 1;
    }
  } else {
    moveTo(top + 1, x);
    out.append(text);
  }
  out += "\x1b[0m";
  // `text` points into this buffer, so it is freed last.
  g_string_free(printed, TRUE);
}

namespace {

// The parameters of the first reply "CSI ? PARAMETERS FINAL" whose parameters
// are digits and semicolons; false when none has come.
bool FindReply(const std::string& answers, const std::string& final, std::string& parameters) {
  // A reply with another ending is passed over: looking for "c", the reply ESC [ ? 2026;2 $y stops
  // at the $ and the search goes on.
  for (size_t at = answers.find("\x1b[?"); at != std::string::npos; at = answers.find("\x1b[?", at + 1)) {
    const size_t begin = at + 3, end = answers.find_first_not_of("0123456789;", begin);
    if (end != std::string::npos && answers.compare(end, final.size(), final) == 0) {
      parameters = answers.substr(begin, end - begin);
      return true;
    }
  }
  return false;
}

}  // namespace

bool TerminalAnswerComplete(const std::string& answers) {
  std::string attributes;
  return FindReply(answers, "c", attributes);
}

PixelMode PixelModeFromAnswers(const std::string& answers) {
  if (answers.find("\x1b_Gi=31;OK") != std::string::npos) return PixelMode::kKitty;
  std::string attributes;
  // The added semicolons make 4 match only as a whole attribute: 62;4 has it, 64 or 14 does not.
  if (FindReply(answers, "c", attributes) && (";" + attributes + ";").find(";4;") != std::string::npos)
    return PixelMode::kSixels;
  return PixelMode::kSymbols;
}

bool SynchronizedOutputFromAnswers(const std::string& answers) {
  std::string mode;
  return FindReply(answers, "$y", mode) && (mode == "2026;1" || mode == "2026;2");
}

std::string WithoutTerminalAnswers(const std::string& bytes) {
  std::string typed;
  for (size_t at = 0; at < bytes.size();) {
    size_t end = at;
    if (bytes.compare(at, 2, "\x1b_") == 0) {
      end = bytes.find("\x1b\\", at + 2);
      end = end == std::string::npos ? bytes.size() : end + 2;
    } else if (bytes.compare(at, 3, "\x1b[?") == 0) {
      // ESC [ ? 62;4 c goes as a whole, so an "n" before it and a "y" after it leave "ny"; a reply
      // cut short runs to the end of `bytes`.
      end = std::min(bytes.find_first_not_of("0123456789;", at + 3), bytes.size());
      if (end < bytes.size() && bytes[end] == '$') ++end;
      if (end < bytes.size() && bytes[end] >= 0x40 && bytes[end] <= 0x7E) ++end;
    }
    if (end == at)
      typed += bytes[at++];
    else
      at = end;
  }
  return typed;
}

}  // namespace platform
