// The shared pieces of the line-based script formats: lines, words, numbers.
#include "formats/script_lines.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace formats {
namespace {

TEST(ScriptLines, NumbersEveryLineAndDropsTheLineEnds) {
  // Mixes both kinds of line end, an empty line and a last line without an end, which makes four
  // lines.
  ScriptLines lines("one\r\n\ntwo words\r\nlast");
  std::vector<std::string> seen;
  for (std::string_view line; lines.Next(line);) seen.push_back(std::string(line));
  EXPECT_EQ(seen, (std::vector<std::string>{"one", "", "two words", "last"}));
  // The call to Next that ended the loop returned false without counting, so the number and
  // Problem still refer to "last".
  EXPECT_EQ(lines.Number(), 4);
  EXPECT_EQ(lines.Problem("f.txt", "bad"), "f.txt:4: bad");

  ScriptLines ended("a\n");  // a line end at the end leaves an empty last line
  std::string_view line;
  ASSERT_TRUE(ended.Next(line));
  ASSERT_TRUE(ended.Next(line));
  EXPECT_EQ(line, "");
  EXPECT_FALSE(ended.Next(line));
  EXPECT_EQ(ended.Number(), 2);
}

TEST(ScriptLines, WordsLieBetweenSpacesAndTabs) {
  EXPECT_EQ(Words("  at\t5  tap Esc "), (std::vector<std::string_view>{"at", "5", "tap", "Esc"}));
  EXPECT_TRUE(Words(" \t ").empty());
}

TEST(ScriptLines, NumbersAreDigitsOnly) {
  struct Case {
    const char* text;
    int base;
    bool valid;
    int value;
  };
  // The refusals take different routes: "" and the minus signs fail before from_chars runs, "+1"
  // and " 1" give it no digits, and "1 " and "1x" leave characters unread. "256" in base 16 is
  // 598, showing that the base is used.
  const Case cases[] = {{"42", 10, true, 42}, {"0f", 16, true, 15}, {"FF", 16, true, 255},   {"", 10, false, 0},
                        {"-1", 10, false, 0}, {"-0", 10, false, 0}, {"+1", 10, false, 0},    {" 1", 10, false, 0},
                        {"1 ", 10, false, 0}, {"1x", 10, false, 0}, {"256", 16, true, 0x256}};
  for (const Case& c : cases) {
    int value = -1;
    EXPECT_EQ(ParseNumber(c.text, c.base, value), c.valid) << c.text;
    if (c.valid) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
  // The target type sets the limit: hex 100 is 256, one more than a byte holds, while ff is
  // exactly 255.
  uint8_t byte = 0;
  EXPECT_FALSE(ParseNumber("100", 16, byte)) << "too big for a byte";
  EXPECT_TRUE(ParseNumber("ff", 16, byte));
  EXPECT_EQ(byte, 0xFF);

  // Without a base argument the call picks the double overload. "1e400" is out of a double's
  // range, "0x10" stops at the x after reading 0, and "1.5ms" stops at the m.
  for (const char* text : {"", "-1", "+1", "inf", "nan", "1e400", "0x10", "1.5ms", ".", " 2"}) {
    double value = 0;
    EXPECT_FALSE(ParseNumber(text, value)) << text;
  }
  double value = 0;
  EXPECT_TRUE(ParseNumber("1e3", value));
  EXPECT_EQ(value, 1000);
  EXPECT_TRUE(ParseNumber("0.5", value));
  EXPECT_EQ(value, 0.5);
}

}  // namespace
}  // namespace formats
