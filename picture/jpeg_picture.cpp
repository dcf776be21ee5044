// Reading a JPEG from memory. libjpeg reports a fatal error by calling its error
// exit, which must not return: it jumps back to ReadJpeg, past libjpeg's own
// frames only (nothing of ours with a destructor lies between).
#include "picture/jpeg_picture.h"

#include <csetjmp>
#include <cstdio>
// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

namespace picture {

namespace {

struct JpegErrors {
  jpeg_error_mgr manager;  // first, so that libjpeg's pointer to it is a pointer to this
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
  char warning[JMSG_LENGTH_MAX];
  bool warned;
};

JpegErrors& ErrorsOf(j_common_ptr info) { return *reinterpret_cast<JpegErrors*>(info->err); }

[[noreturn]] void ErrorExit(j_common_ptr info) {
  JpegErrors& errors = ErrorsOf(info);
  info->err->format_message(info, errors.message);
  std::longjmp(errors.jump, 1);
}

// Warnings (level -1) are damaged data; the first one is kept. Trace messages are dropped.
void EmitMessage(j_common_ptr info, int level) {
  JpegErrors& errors = ErrorsOf(info);
  if (level >= 0 || errors.warned) return;
  info->err->format_message(info, errors.warning);
  errors.warned = true;
}

[[noreturn]] void TooManyScans(j_common_ptr info) {
  JpegErrors& errors = ErrorsOf(info);
  std::snprintf(errors.message, sizeof errors.message, "more than %d scans", kMaxJpegScans);
  std::longjmp(errors.jump, 1);
}

void Progress(j_common_ptr info) {
  if (info->is_decompressor && reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > kMaxJpegScans)
    TooManyScans(info);
}

}  // namespace

bool ReadJpeg(const uint8_t* data, size_t size, RgbImage& out, std::string& note) {
  jpeg_decompress_struct info{};
  JpegErrors errors{};
  jpeg_progress_mgr progress{};
  info.err = jpeg_std_error(&errors.manager);
  errors.manager.error_exit = ErrorExit;
  errors.manager.emit_message = EmitMessage;
  progress.progress_monitor = Progress;
  if (setjmp(errors.jump)) {
    // Rows already decoded stay; the rest is black.
    const bool some = !out.rgb.empty() && info.output_scanline > 0;
    jpeg_destroy_decompress(&info);
    note = std::string("damaged JPEG: ") + errors.message;
    if (!some) out = {};
    return some;
  }
  jpeg_create_decompress(&info);
  info.progress = &progress;
  jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
  jpeg_read_header(&info, TRUE);
  if (!PictureSizeFits(info.image_width, info.image_height, note)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  out.width = info.output_width;
  out.height = info.output_height;
  out.rgb.assign(size_t(out.width) * out.height * 3, 0);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = out.rgb.data() + size_t(info.output_scanline) * out.width * 3;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  if (errors.warned) note = std::string("damaged JPEG: ") + errors.warning;
  return true;
}

}  // namespace picture
