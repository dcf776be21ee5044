// Register-script parsing and playback.
#include "formats/register_script.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/opl2/opl2.h"

namespace formats {
namespace {

// Checks parsing, loading and playback of register scripts, each test with its own script and
// error string. Good input is compared field by field, while bad input runs through tables that
// pair a script or path with the start of its expected message. The playback test renders on a
// real chip object and pins down the exact sample at which a write becomes audible.
TEST(RegisterScript, ParsesWritesCommentsAndEnd) {
  RegisterScript s;
  std::string error;
  // The text mixes leading spaces, a tab, both cases of hex digits and a CRLF ending. Its two
  // writes at sample 5 show that a repeated index is accepted.
  ASSERT_TRUE(
      ParseRegisterScript("# header comment\n"
                          "\n"
                          "2 01 20\n"
                          "  5\tbd C0   # trailing comment\n"
                          "5 A3 0f\r\n"
                          "end 100\n",
                          "inline", s, error))
      << error;
  ASSERT_EQ(s.writes.size(), 3u);
  EXPECT_EQ(s.sample_count, 100u);
  EXPECT_EQ(s.writes[0].sample, 2u);
  EXPECT_EQ(s.writes[0].reg, 0x01);
  EXPECT_EQ(s.writes[0].value, 0x20);
  EXPECT_EQ(s.writes[1].sample, 5u);
  EXPECT_EQ(s.writes[1].reg, 0xBD);
  EXPECT_EQ(s.writes[1].value, 0xC0);
  EXPECT_EQ(s.writes[2].reg, 0xA3);
  EXPECT_EQ(s.writes[2].value, 0x0F);
}

TEST(RegisterScript, ErrorsNameTheFileAndLine) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"2 01 20\n", "song.txt: no \"end <sample count>\" line"},
      {"2 01\nend 10\n", "song.txt:1: expected \"<sample> <register hex> <value hex>\""},
      {"2 01 20 7\nend 10\n", "song.txt:1: expected"},
      {"x 01 20\nend 10\n", "song.txt:1: bad sample index \"x\""},
      {"-1 01 20\nend 10\n", "song.txt:1: bad sample index"},
      {"# c\n2 1G0 20\nend 10\n", "song.txt:2: bad register \"1G0\""},
      {"2 100 20\nend 10\n", "song.txt:1: bad register"},
      {"2 01 2z\nend 10\n", "song.txt:1: bad value \"2z\""},
      {"5 01 20\n4 01 00\nend 10\n", "song.txt:2: sample index 4 is before the previous write's 5"},
      {"2 01 20\nend\n", "song.txt:2: expected \"end <sample count>\""},
      {"2 01 20\nend ten\n", "song.txt:2: expected \"end <sample count>\""},
      {"end 10\n3 01 20\n", "song.txt:2: nothing may follow the \"end\" line"},
      {"10 01 20\nend 10\n", "song.txt: a write at sample 10 lies past the end (10 samples)"},
  };
  for (const Case& c : cases) {
    RegisterScript script;
    std::string error;
    EXPECT_FALSE(ParseRegisterScript(c.text, "song.txt", script, error)) << "accepted: " << c.text;
    // Only the start of the message has to match, so an entry may stop early, as "song.txt:1:
    // expected" does.
    EXPECT_EQ(error.rfind(c.message, 0), 0u) << "got \"" << error << "\" for: " << c.text;
  }
}

TEST(RegisterScript, UnreadableFilesAreNamed) {
  struct Case {
    const char* path;
    const char* message;
  };
  // The first message ends before the system's own error text, which differs between platforms.
  const Case cases[] = {
      {"/nonexistent/dir/song.txt", "/nonexistent/dir/song.txt: cannot open"},
      {"/", "/: is a directory"},
  };
  for (const Case& c : cases) {
    RegisterScript script;
    std::string error;
    EXPECT_FALSE(LoadRegisterScript(c.path, script, error)) << "no error for " << c.path;
    EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
  }
}

TEST(RegisterScript, WritesTakeEffectBeforeTheirSample) {
  // A carrier with an instant attack keyed at sample 300: silent up to and including the
  // key-on sample (outputs come from the state before the update), sounding right after.
  RegisterScript s;
  std::string error;
  // The value 32 at B0 has bit 5 set, which keys the channel on; the writes at samples 2 to 6
  // prepare the sound while it is still silent.
  ASSERT_TRUE(
      ParseRegisterScript("2 23 01\n3 43 00\n4 63 F0\n5 C0 01\n6 A0 00\n300 B0 32\nend 400\n", "inline", s, error))
      << error;
  platform::opl2::Opl2 chip;
  // This is the same key-on that the script makes at sample 300, so without the reset the key
  // would be down from the start.
  chip.Write(0xB0, 0x32);  // state left over from earlier use is reset first
  const std::vector<int16_t> out = RenderRegisterScript(s, chip);
  ASSERT_EQ(out.size(), 400u);
  // Samples 0 to 299 are generated before the key-on write and sample 300 is the first one after
  // it, hence the inclusive bound.
  for (size_t i = 0; i <= 300; ++i) ASSERT_EQ(out[i], 0) << "sample " << i;
  // Together with the loop this fixes the timing from both sides: a write applied one sample late
  // would leave this sample silent too.
  EXPECT_NE(out[301], 0);
}

}  // namespace
}  // namespace formats
