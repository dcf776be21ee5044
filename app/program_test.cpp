#include "app/program.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/viewer_state.h"
#include "archive/archive_writer.h"
#include "platform/headless/headless_host.h"

namespace app {
namespace {

constexpr const char* kQuestion = "Uwaga: Czy chcesz slyszec Adlib-muze? [T,Y|N]: ";
constexpr const char* kCredits = "Arts: Kervo, Pulmak, Vestro & Ornik  Msx: Ornik  Code: Ru_Tosko\r\n";

// Each test runs the program in a folder of its own, with or without an archive.
class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::path(::testing::TempDir()) /
           ("program_test_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::create_directories(dir_);
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(dir_);
  }
  void WriteArchive(const std::vector<uint8_t>& bytes) {
    std::ofstream("korvale2.dat", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
  int Run() { return RunProgram(state_); }
  const std::string& Transcript() { return pc_.machine.console.Transcript(); }

  std::filesystem::path dir_, previous_;
  platform::HeadlessPc pc_;
  ViewerState state_;
};

TEST_F(ProgramTest, EveryAnswerOfTheMusicQuestion) {
  struct Case {
    const char* typed;
    bool music;
    const char* echo;
  } cases[] = {{"t", true, "T"},   {"T", true, "T"}, {"y", true, "Y"}, {"Y", true, "Y"},
               {"\r", true, "\r"}, {"\n", true, "\n"}, {"n", false, "N"}, {"N", false, "N"}};
  for (const Case& c : cases) {
    platform::HeadlessPc pc;
    WriteArchive(archive::BuildArchive({}));
    pc.host.TypeWhenAsked(c.typed);
    ViewerState state;
    state.MusicWanted = !c.music;
    EXPECT_EQ(RunProgram(state), 0) << c.typed;
    EXPECT_EQ(state.MusicWanted, c.music) << c.typed;
    const std::string expected = std::string("Korvale2 by Morvik\r\n\r\n") + kQuestion + c.echo + "\r\n" + kCredits;
    EXPECT_EQ(pc.machine.console.Transcript(), expected) << c.typed;
  }
}

TEST_F(ProgramTest, AWrongAnswerComplainsAndAsksAgain) {
  WriteArchive(archive::BuildArchive({}));
  pc_.host.TypeWhenAsked("x");
  pc_.host.TypeWhenAsked("q");  // only continues, and is discarded
  pc_.host.TypeWhenAsked("n");
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(Transcript(), std::string("Korvale2 by Morvik\r\n\r\n") + kQuestion + "X\r\n" +
                              "Zla odpowiedz... do wyboru: T lub Y na Tak lub N na Nie.\r\n"
                              "Sprobuj jeszcze raz! :P\r\n" +
                              kQuestion + "N\r\n" + kCredits);
  EXPECT_FALSE(state_.MusicWanted);
}

TEST_F(ProgramTest, AKeyWithoutACharacterIsAWrongAnswer) {
  WriteArchive(archive::BuildArchive({}));
  pc_.host.ScheduleKey(5, 0x3B);   // F1, after the prompt
  pc_.host.ScheduleKey(20, 0x31);  // N, only continues
  pc_.host.ScheduleKey(40, 0x15);  // Y
  EXPECT_EQ(Run(), 0);
  EXPECT_NE(Transcript().find(std::string(kQuestion) + std::string(1, '\0') + "\r\nZla odpowiedz"), std::string::npos);
  EXPECT_TRUE(state_.MusicWanted);
}

TEST_F(ProgramTest, KeysTypedBeforeThePromptAreDiscarded) {
  WriteArchive(archive::BuildArchive({}));
  pc_.host.ScheduleKey(0, 0x31);  // N, waiting before the question is written
  pc_.host.TypeWhenAsked("y");
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(state_.MusicWanted);
  EXPECT_NE(Transcript().find(std::string(kQuestion) + "Y\r\n"), std::string::npos);
}

TEST_F(ProgramTest, EscEndsBeforeTheArchiveIsOpened) {
  pc_.host.TypeWhenAsked("\x1b");  // and there is no archive in the folder
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(Transcript(), std::string("Korvale2 by Morvik\r\n\r\n") + kQuestion + "\x1b\r\nESC pressed...\r\n");
}

TEST_F(ProgramTest, WindowsWarningOnlyFromVersion4) {
  const std::string warning =
      "\r\nUwaga! Program zostal uruchomiony pod Windowsem - wszystko bedzie\r\n"
      "prawdopodobnie dzialac ok, ale mozliwe, ze zostal on uruchomiony w oknie.\r\n"
      "Jezeli tak sie stalo to nacisnij w tej chwili LEWY ALT+ENTER.\r\n"
      "Nacisnij ENTER by kontynuowac...\r\n";
  for (uint8_t major : {0, 3, 4, 5}) {
    platform::HeadlessPc pc;
    WriteArchive(archive::BuildArchive({}));
    pc.machine.set_windows_major(major);
    if (major >= 4) pc.host.TypeWhenAsked("ok\r");  // the line the warning waits for
    pc.host.TypeWhenAsked("n");
    ViewerState state;
    EXPECT_EQ(RunProgram(state), 0);
    const std::string& transcript = pc.machine.console.Transcript();
    const std::string intro = major >= 4 ? warning + "ok\r\n\r\n" : "";
    EXPECT_EQ(transcript.substr(0, intro.size() + 18), intro + "Korvale2 by Morvik") << int(major);
    if (major >= 4) {
      EXPECT_EQ(pc.host.TextRow(1).substr(0, 6), "Uwaga!");
      EXPECT_EQ(pc.machine.vga.textMemory[(1 * 80) * 2 + 1], 0x4F);  // white on red
    }
  }
}

TEST_F(ProgramTest, ConsoleColours) {
  WriteArchive(archive::BuildArchive({}));
  pc_.host.TypeWhenAsked("n");
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(pc_.host.TextRow(0).substr(0, 18), "Korvale2 by Morvik");
  EXPECT_EQ(pc_.machine.vga.textMemory[1], 0x0F);                // title white on black
  EXPECT_EQ(pc_.machine.vga.textMemory[2 * 160 + 1], 0x07);      // question light grey
  EXPECT_EQ(pc_.host.TextRow(3).substr(0, 5), "Arts:");
  EXPECT_EQ(pc_.machine.vga.textMemory[3 * 160 + 1], 0x07);
}

TEST_F(ProgramTest, FatalArchiveErrors) {
  struct Case {
    const char* what;
    bool write;
    std::vector<uint8_t> bytes;
    int code;
  } cases[] = {
      {"missing archive", false, {}, 2},
      {"short directory", true, {'K', 'O', 'R', 'V', '2', 0x1A, 1, 0, 0, 0, 4}, 100},
  };
  for (const Case& c : cases) {
    std::filesystem::remove("korvale2.dat");
    if (c.write) WriteArchive(c.bytes);
    platform::HeadlessPc pc;
    pc.host.TypeWhenAsked("n");
    ViewerState state;
    testing::internal::CaptureStderr();
    EXPECT_EQ(RunProgram(state), c.code) << c.what;
    const std::string stderrText = testing::internal::GetCapturedStderr();
    const std::string& transcript = pc.machine.console.Transcript();
    const std::string line = "Runtime error " + std::to_string(c.code) + " at ";
    EXPECT_NE(transcript.find("N\r\n" + line), std::string::npos) << c.what << ": " << transcript;
    EXPECT_EQ(transcript.substr(transcript.size() - 3), ".\r\n") << c.what;
    EXPECT_NE(stderrText.find("korvale2.dat"), std::string::npos) << c.what << ": " << stderrText;
  }
}

}  // namespace
}  // namespace app
