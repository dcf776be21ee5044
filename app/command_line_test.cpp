/*
 * Checks the parser with a table of argument lists and the usage text by searching it for option
 * names. Every row is parsed into a fresh CommandLine; a row that should succeed has all three
 * fields compared, while one that should fail has only its message checked. No window or pack file
 * is needed, since parsing touches neither.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

namespace app {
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
    // A wrong result ends the whole test here, as the checks below would mean nothing; the field
    // checks only record a failure and let the next rows run.
    ASSERT_EQ(ParseCommandLine(c.args, line, error), c.ok) << c.name << ": " << error;
    // The action, pack and scaling columns of a failing row are not compared, because the parser
    // keeps what it read before the mistake: "two packs" leaves "a.dat" in packPath although the
    // row says "".
    if (!c.ok) {
      EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
      continue;
    }
    EXPECT_EQ(line.action, c.action) << c.name;
    EXPECT_EQ(line.packPath, c.pack) << c.name;
    EXPECT_EQ(line.scaling, c.scaling) << c.name;
  }
}

TEST(UsageText, NamesEveryOption) {
  for (const char* option : {"--scale=sharp", "--scale=integer", "--scale=smooth", "--help", "--version", "PACK"})
    EXPECT_NE(UsageText().find(option), std::string::npos) << option;
}

}  // namespace
}  // namespace app
