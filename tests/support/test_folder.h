// Files and folders of the running test. CTest runs the tests side by side, so
// each one gets names of its own.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace tests {

// A path in the temporary folder named after `stem`, the running test and the
// process, so that builds side by side on one machine never share one.
inline std::string TestFilePath(const std::string& stem) {
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  return ::testing::TempDir() + stem + "_" + test->test_suite_name() + "_" + test->name() + "_" +
         std::to_string(getpid());
}

// Makes a folder of the running test and works in it until the guard ends, as
// the program reads its archive from the current folder.
class TestFolder {
 public:
  explicit TestFolder(const std::string& stem) : path_(TestFilePath(stem)), previous_(std::filesystem::current_path()) {
    std::filesystem::create_directories(path_);
    std::filesystem::current_path(path_);
  }
  ~TestFolder() {
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(path_);
  }
  TestFolder(const TestFolder&) = delete;
  TestFolder& operator=(const TestFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_, previous_;
};

}  // namespace tests
