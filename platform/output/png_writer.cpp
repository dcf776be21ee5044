/*
 * Encodes an RGBA image with libpng, whose output goes through WriteData into an OutputFile.
 * Errors leave libpng by a long jump from OnError back to the setjmp in WritePng, which frees the
 * structures and words the message. On success the file gets its final name only in the closing
 * Commit.
 */
#include "platform/output/png_writer.h"

#include <png.h>

#include <cerrno>

#include "platform/output/output_file.h"

namespace platform {

namespace {

// What libpng reports comes back here instead of going to standard error: a
// failed write keeps the system's reason, anything else libpng's own words.
struct PngSink {
  OutputFile* file;
  std::string problem;
};

// png_error does not return; it reaches OnError and jumps out of the encoder.
void WriteData(png_structp png, png_bytep data, size_t size) {
  auto* sink = static_cast<PngSink*>(png_get_io_ptr(png));
  if (!sink->file->Write(data, size)) png_error(png, "write failed");
}

// Nothing to do, as Commit flushes the file.
void Flush(png_structp) {}

// libpng requires that this handler not return. The first message is kept.
void OnError(png_structp png, png_const_charp message) {
  auto* sink = static_cast<PngSink*>(png_get_error_ptr(png));
  if (sink->problem.empty()) sink->problem = message;
  png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

}  // namespace

bool WritePng(const std::string& path, const Image& image, std::string& error) {
  OutputFile file;
  if (!file.Open(path, error)) return false;
  PngSink sink{&file, ""};
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, OnError, OnWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_write_struct(&png, &info);
    error = path + ": cannot encode the PNG: out of memory";
    return false;
  }
  // Comes back here with a nonzero value after an error. `png` and `info` are not changed between
  // setjmp and the jump, so their values still hold.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    // A failed write is reported by Commit with its cause.
    if (file.failed()) return file.Commit(error);
    // Returning without Commit lets the destructor of `file` remove the temporary file.
    error = path + ": cannot encode the PNG: " + sink.problem;
    return false;
  }
  png_set_write_fn(png, &sink, WriteData, Flush);
  png_set_IHDR(png, info, png_uint_32(image.width), png_uint_32(image.height), 8, PNG_COLOR_TYPE_RGBA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < image.height; ++y)
    png_write_row(png, const_cast<png_bytep>(&image.rgba[size_t(y) * image.width * 4]));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return file.Commit(error);
}

}  // namespace platform
