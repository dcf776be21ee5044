// A small pack of the scene's kind for the tests, made by the tests: art with
// and without SAUCE records, an iCE piece, a tall one, a text, a sub-folder, a
// file too large for an entry and one the viewer does not open; and ZIPs of it.
#pragma once

#include <sys/stat.h>
#include <zip.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace tests {

// A SAUCE record (with a COMNT block when there are comments) after an end-of-file mark.
inline std::string SauceRecord(const std::string& title, const std::string& author, const std::string& group,
                               const std::string& date, uint8_t fileType, uint8_t flags,
                               const std::vector<std::string>& comments = {}) {
  auto field = [](const std::string& text, size_t width) {
    return text.substr(0, width) + std::string(width - std::min(width, text.size()), ' ');
  };
  std::string block = "\x1a";
  if (!comments.empty()) {
    block += "COMNT";
    for (const std::string& line : comments) block += field(line, 64);
  }
  block += "SAUCE00" + field(title, 35) + field(author, 20) + field(group, 20) + field(date, 8);
  block += std::string(4, '\0') + char(1) + char(fileType) + std::string("\x50\0\x19\0\0\0\0\0", 8);
  block += char(comments.size());
  block += char(flags);
  block += std::string(22, '\0');
  return block;
}

struct SceneFile {
  std::string path;  // "/" separates folders
  std::string data;
};

inline std::string TallPiece(int rows) {
  std::string art;
  for (int r = 1; r <= rows; ++r)
    art += "\x1b[" + std::to_string(30 + r % 8) + ";" + std::to_string(40 + (r / 8) % 8) + "m" +
           (r % 2 ? "\x1b[5m" : "") + "row " + std::to_string(r) + "\x1b[0m\r\n";
  return art;
}

// The files of the scene pack; names differ in case, one is UTF-8.
inline std::vector<SceneFile> SceneFiles() {
  const std::string logo =
      "\x1b[?7h\x1b[2J\x1b[H\x1b[1;37;44m" + std::string(80, '=') +  // a full row: the wrap is immediate
      "\x1b[3;10H\x1b[5;45mBRIGHT\x1b[0m \x1b[s\x1b[1;33mSAVED\x1b[u\x1b[2B\x1b[32mBACK+2\x1b[4;1H\x1b[5Cfive";
  return {
      {"LOGO.ANS", logo + SauceRecord("Night Logo", "Ornik", "KRV", "19960501", 1, 1, {"made for the tests"})},
      {"blink.ans", "\x1b[5;1;33;41m BLINK \x1b[0m plain" + SauceRecord("Blinker", "Vestro", "", "20240101", 1, 0)},
      {"TALL.ICE", TallPiece(300) + SauceRecord("Tall", "Kervo", "KRV", "19970202", 1, 1)},
      {"INFO.NFO", "An NFO text\r\n" + std::string(80, '\xcd') + "\r\nafter a full row\r\n" +
                       SauceRecord("Info", "Pulmak", "KRV", "19980303", 0, 0)},
      {"R\xc3\x89SUM\xc3\x89.TXT",
       "plain text without SAUCE\x1a"
       "after the mark"},
      {"Zoo/PIECE.CIA", "\x1b[?33h\x1b[5;1;32min a sub-folder, asking for bright backgrounds\x1b[0m"},
      {"Zoo/Empty/NOTHING.EXE", "MZ"},
      {"BIG.ANS", std::string(70000, 'x')},
      {"PROGRAM.EXE", "MZ"},
      {"AMIGA.AFN", std::string(4096, '\x55')},  // the pack's own font
  };
}

inline void WriteSceneFolder(const std::filesystem::path& root) {
  for (const SceneFile& file : SceneFiles()) {
    const std::filesystem::path path = root / file.path;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << file.data;
  }
}

struct ZipEntry {
  std::string name, data;
  bool link = false;  // a Unix symbolic link to `data`
  zip_flags_t encoding = ZIP_FL_ENC_UTF_8;
};

// Writes a ZIP with libzip; entries keep their buffers until the ZIP is closed.
inline bool WriteZip(const std::string& path, const std::vector<ZipEntry>& entries) {
  int code = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  if (!archive) return false;
  for (const ZipEntry& entry : entries) {
    zip_source_t* source = zip_source_buffer(archive, entry.data.data(), entry.data.size(), 0);
    const zip_int64_t index = zip_file_add(archive, entry.name.c_str(), source, entry.encoding);
    if (index < 0) {
      zip_source_free(source);
      zip_discard(archive);
      return false;
    }
    if (entry.link)
      zip_file_set_external_attributes(archive, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, (S_IFLNK | 0777) << 16);
  }
  return zip_close(archive) == 0;
}

inline std::vector<ZipEntry> SceneZipEntries() {
  std::vector<ZipEntry> entries;
  for (const SceneFile& file : SceneFiles()) entries.push_back({file.path, file.data});
  return entries;
}

}  // namespace tests
