// The SAUCE reader: the record at the end of a file, its comment block, and
// where the file's own content ends.
#include "textscreen/sauce.h"

#include <cstring>

namespace textscreen {

namespace {

constexpr int32_t kRecordSize = 128;
constexpr int32_t kCommentLine = 64;
constexpr int32_t kCommentIdSize = 5;
constexpr uint8_t kEndOfFile = 0x1A;

std::string Field(const uint8_t* at, size_t length) {
  std::string text(reinterpret_cast<const char*>(at), length);
  const size_t end = text.find_last_not_of(std::string(" \0", 2));
  return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

uint16_t Word(const uint8_t* at) { return uint16_t(at[0] | at[1] << 8); }

}  // namespace

bool ReadSauce(const uint8_t* data, int32_t size, Sauce& sauce) {
  sauce = Sauce{};
  if (size < kRecordSize) return false;
  const uint8_t* record = data + size - kRecordSize;
  if (std::memcmp(record, "SAUCE00", 7) != 0) return false;
  sauce.title = Field(record + 7, 35);
  sauce.author = Field(record + 42, 20);
  sauce.group = Field(record + 62, 20);
  sauce.date = Field(record + 82, 8);
  sauce.dataType = record[94];
  sauce.fileType = record[95];
  sauce.width = Word(record + 96);
  sauce.rows = Word(record + 98);
  const int32_t lines = record[104];
  sauce.flags = record[105];
  sauce.fontName = Field(record + 106, 22);

  int32_t blockStart = size - kRecordSize;
  auto commentsAt = [&](int32_t count) {
    const int32_t start = blockStart - kCommentIdSize - count * kCommentLine;
    return count > 0 && start >= 0 && std::memcmp(data + start, "COMNT", kCommentIdSize) == 0;
  };
  // A record whose count of lines is off still has its block where whole lines
  // put it: the nearest one is taken, so that no comment is taken for art.
  int32_t found = commentsAt(lines) ? lines : 0;
  for (int32_t count = 1; count <= 255 && found == 0; ++count)
    if (commentsAt(count)) found = count;
  if (found > 0) {
    const int32_t commentStart = blockStart - kCommentIdSize - found * kCommentLine;
    for (int32_t i = 0; i < found; ++i)
      sauce.comments.push_back(Field(data + commentStart + kCommentIdSize + i * kCommentLine, kCommentLine));
    blockStart = commentStart;
  }
  // The end-of-file mark normally stands right before the blocks; the content
  // ends there, whatever the record's own file size field says.
  if (blockStart > 0 && data[blockStart - 1] == kEndOfFile) --blockStart;
  sauce.contentSize = blockStart;
  return true;
}

int32_t ContentSize(const uint8_t* data, int32_t size) {
  if (size <= 0) return 0;
  Sauce sauce;
  const int32_t end = ReadSauce(data, size, sauce) ? sauce.contentSize : size;
  const void* mark = std::memchr(data, kEndOfFile, size_t(end));
  return mark ? int32_t(static_cast<const uint8_t*>(mark) - data) : end;
}

}  // namespace textscreen
