/*
 * Checks the parser against tables of argument lists, and the help text for the options it must
 * mention. Each row is parsed into a fresh CommandLine, and its label is added to any failure
 * message. Accepted rows compare the resulting fields; refused rows compare only a piece of the
 * error text, so its wording may change around that piece. Nothing is opened, so the pack names
 * need no files behind them.
 */
#include "programs/window_command_line.h"

#include <gtest/gtest.h>

namespace programs {
namespace {

using Action = CommandLine::Action;
using platform::Scaling;

TEST(ParseCommandLine, OptionsPackAndMistakes) {
  const struct {
    const char* name;
    std::vector<std::string> args;
    bool ok;
    Action action;
    std::string pack;
    Scaling scaling;
    // Left empty in accepted rows, where it is not looked at.
    std::string error;  // a part of the message
  } cases[] = {
      {"nothing", {}, true, Action::kRun, "", Scaling::kSharp, ""},
      {"a pack", {"my.dat"}, true, Action::kRun, "my.dat", Scaling::kSharp, ""},
      {"help wins over a pack", {"my.dat", "--help"}, true, Action::kHelp, "my.dat", Scaling::kSharp, ""},
      {"-h", {"-h"}, true, Action::kHelp, "", Scaling::kSharp, ""},
      {"version", {"--version"}, true, Action::kVersion, "", Scaling::kSharp, ""},
      {"scale joined", {"--scale=integer", "p"}, true, Action::kRun, "p", Scaling::kInteger, ""},
      {"scale apart", {"--scale", "smooth"}, true, Action::kRun, "", Scaling::kSmooth, ""},
      {"scale sharp", {"--scale=sharp"}, true, Action::kRun, "", Scaling::kSharp, ""},
      {"a pack that looks like an option", {"--", "-odd.dat"}, true, Action::kRun, "-odd.dat", Scaling::kSharp, ""},
      {"unknown option", {"--colour"}, false, Action::kRun, "", Scaling::kSharp, "unknown option \"--colour\""},
      {"unknown short option", {"-x"}, false, Action::kRun, "", Scaling::kSharp, "unknown option \"-x\""},
      {"bad scaling", {"--scale=blurry"}, false, Action::kRun, "", Scaling::kSharp, "unknown scaling \"blurry\""},
      {"scale without value", {"--scale"}, false, Action::kRun, "", Scaling::kSharp, "--scale needs a value"},
      {"two packs", {"a.dat", "b.dat"}, false, Action::kRun, "", Scaling::kSharp, "only one pack"},
  };
  for (const auto& c : cases) {
    CommandLine line;
    std::string error;
    // ASSERT leaves the whole test at the first row with the wrong verdict, so the rows after it
    // are not run.
    ASSERT_EQ(ParseCommandLine(c.args, line, error), c.ok) << c.name << ": " << error;
    if (!c.ok) {
      EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
      // The fields are not compared after a refusal: the action, pack and scaling in those rows
      // only fill the table.
      continue;
    }
    EXPECT_EQ(line.action, c.action) << c.name;
    EXPECT_EQ(line.packPath, c.pack) << c.name;
    EXPECT_EQ(line.scaling, c.scaling) << c.name;
  }
}

// The speed items of a folder or ZIP open at: a modem's, or 0 for at once.
TEST(ParseCommandLine, Baud) {
  // Both spellings are covered, with the slowest and fastest speeds the help text names, and 2401
  // as a number that is near a modem speed but not one.
  const struct {
    std::vector<std::string> args;
    bool ok;
    int32_t baud;
  } cases[] = {
      {{}, true, 0},
      {{"--baud", "2400"}, true, 2400},
      {{"--baud=115200", "p"}, true, 115200},
      {{"--baud=300"}, true, 300},
      {{"--baud=0"}, true, 0},
      {{"--baud=2401"}, false, 0},
      {{"--baud=fast"}, false, 0},
      {{"--baud=-300"}, false, 0},
      {{"--baud"}, false, 0},
  };
  for (const auto& c : cases) {
    CommandLine line;
    std::string error;
    // back() must not be called on an empty list, so the row without arguments gets a name of its
    // own.
    const std::string name = c.args.empty() ? "nothing" : c.args.back();
    ASSERT_EQ(ParseCommandLine(c.args, line, error), c.ok) << name << ": " << error;
    if (c.ok) {
      EXPECT_EQ(line.baud, c.baud) << name;
    } else {
      // The word stands in both messages, "--baud needs a speed" and "unknown speed", so one check
      // serves a missing value and a bad one.
      EXPECT_NE(error.find("speed"), std::string::npos) << name << ": " << error;
    }
  }
}

TEST(UsageText, NamesEveryOption) {
  // A plain substring search: layout and descriptions may change freely, but these spellings have
  // to stay.
  for (const char* option :
       {"--scale=sharp", "--scale=integer", "--scale=smooth", "--baud=N", "--help", "--version", "PACK"})
    EXPECT_NE(UsageText().find(option), std::string::npos) << option;
}

}  // namespace
}  // namespace programs
