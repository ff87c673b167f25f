// SPDX-License-Identifier: GPL-3.0-or-later
// The application's own error handling and its command line, without a display.

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "app/application.h"
#include "app/command_line.h"
#include "read_command_line.h"

namespace {

// Checks how the application reports a second claim of its single instance, and what its command
// line is read as. InitTwice is the body of a child process whose exit status and error output the
// death test judges. The command line tests walk tables of argument lists through ReadCommandLine,
// whose variant holds either the options or a message, and compare the one expected.
void InitTwice() {
  try {
    TApplication::ClaimOnce();
    TApplication::ClaimOnce();
  } catch (...) {
    // Called inside the handler, while the exception is still the current one.
    ReportUnhandledError();
  }
  // Reached when nothing ended the process before: status 0 then fails the test, which expects
  // 255, the low eight bits of -1.
  std::exit(0);
}

TEST(Application, ASecondInitIsAnErrorThatEndsTheProcess) {
  // In this style the child runs the test binary anew up to the death test instead of going on
  // from a bare fork, so it does not depend on threads or state of the parent.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The message without a line end, exit status -1.
  EXPECT_EXIT(InitTwice(), testing::ExitedWithCode(255), "^Application can exist only once$");
}

// A command line and what must be read from it. A field left out of a row keeps its default, which
// stands for an option that was not given.
struct TAccepted {
  std::vector<std::string> Args = {};
  // The place in the window's list, counted from 0: Bozosort is 0, Quicksort 11 and AVLSort 13.
  std::optional<int> Algorithm = {};
  // Kept as text, so that an empty field (\"\") differs from no --count at all (nullopt); \" 50 \"
  // is expected without its blanks.
  std::optional<std::string> Count = {};
  std::optional<int> Order = {};
  // Unsigned, as the largest seed accepted, 4294967295, does not fit an int32_t.
  std::optional<uint32_t> Seed = {};
  bool Details = false;
  bool Start = false;
  bool FullScreen = false;
};

TEST(CommandLine, TheOptionsPrepareTheWindow) {
  const TAccepted lines[] = {
      {.Args = {}},
      {.Args = {"--algorithm", "Quicksort", "--count", "100000", "--order", "fast sortiert",
                "--seed", "7", "--start"},
       .Algorithm = 11,
       .Count = "100000",
       .Order = 2,
       .Seed = 7,
       .Start = true},
      {.Args = {"--algorithm=AVLSort", "--count= 50 ", "--order=umgekehrt sortiert", "--details",
                "--fullscreen"},
       .Algorithm = 13,
       .Count = "50",
       .Order = 3,
       .Details = true,
       .FullScreen = true},
      {.Args = {"--algorithm", "Bozosort", "--order", "zuf\u00e4llig", "--count", "99999999"},
       .Algorithm = 0,
       .Count = "99999999",
       .Order = 0},
      // The empty field is accepted: no elements.
      {.Args = {"--count", ""}, .Count = ""},
      {.Args = {"--seed", "0"}, .Seed = 0},
      {.Args = {"--seed", "4294967295"}, .Seed = 4294967295u},
      // Of an option given twice, the last one counts.
      {.Args = {"--algorithm", "Heapsort", "--seed", "1", "--algorithm", "Quicksort", "--seed",
                "2"},
       .Algorithm = 11,
       .Seed = 2},
  };
  for (const TAccepted& line : lines) {
    const std::string text = testing::PrintToString(line.Args);
    const auto read = ReadCommandLine(line.Args);
    // An assertion, since std::get below would throw on a message. The message is fetched for the
    // output only on failure, when the variant does hold it.
    ASSERT_TRUE(std::holds_alternative<TStartOptions>(read)) << text << ": " << std::get<1>(read);
    const auto& options = std::get<TStartOptions>(read);
    // Optionals are compared whole: a value read for an option that the row leaves out fails as
    // much as a wrong one.
    EXPECT_EQ(options.Algorithm, line.Algorithm) << text;
    EXPECT_EQ(options.Count, line.Count) << text;
    EXPECT_EQ(options.Order, line.Order) << text;
    EXPECT_EQ(options.Seed, line.Seed) << text;
    EXPECT_EQ(options.Details, line.Details) << text;
    EXPECT_EQ(options.Start, line.Start) << text;
    EXPECT_EQ(options.FullScreen, line.FullScreen) << text;
  }
}

TEST(CommandLine, AValueThatCannotBeUsedIsToldInTheWindowsWords) {
  // Spelled out instead of joined from the program's own list, so a renamed or moved algorithm
  // shows up here.
  const std::string algorithms =
      "\"Bozosort\", \"Stoogesort\", \"Slowsort\", \"Bubblesort\", \"Cocktailsort\", "
      "\"Selectionsort\", \"Insertionsort\", \"Partitsort\", \"Shearsort\", \"Mergesort\", "
      "\"Shellsort\", \"Quicksort\", \"Heapsort\" und \"AVLSort\".\n";
  const std::string orders =
      "\"zuf\u00e4llig\", \"sortiert\", \"fast sortiert\" und \"umgekehrt sortiert\".\n";
  // Begins with a blank because each row puts the option and the quoted value before it.
  const std::string seeds =
      " ist kein Startwert. M\u00f6glich sind die ganzen Zahlen von 0 bis "
      "4294967295.\n";
  const struct {
    std::vector<std::string> Args;
    std::string Message;
  } lines[] = {
      {{"--algorithm", "quicksort"},
       "--algorithm: \"quicksort\" steht nicht in der Liste der Algorithmen. M\u00f6glich sind " +
           algorithms},
      {{"--algorithm", ""},
       "--algorithm: \"\" steht nicht in der Liste der Algorithmen. M\u00f6glich sind " +
           algorithms},
      // The count field's own checks and messages.
      {{"--count", "-5"}, "--count: Elenemtanzahl darf nicht negativ sein!\n"},
      {{"--count", "12a"}, "--count: \"12a\" ist keine g\u00fcltige Zahl!\n"},
      {{"--count", "123456789"}, "--count: Elementanzahl ist zu gro\u00df!\n"},
      {{"--order", "Zuf\u00e4llig"},
       "--order: \"Zuf\u00e4llig\" steht nicht in der Liste der Anordnungen. M\u00f6glich sind " +
           orders},
      {{"--seed", "4294967296"}, "--seed: \"4294967296\"" + seeds},
      {{"--seed", "-1"}, "--seed: \"-1\"" + seeds},
      {{"--seed", "+7"}, "--seed: \"+7\"" + seeds},
      {{"--seed", "7 "}, "--seed: \"7 \"" + seeds},
      {{"--seed", ""}, "--seed: \"\"" + seeds},
      // Every value is checked, in the order given: the first that cannot be used is told.
      {{"--order", "x", "--algorithm", "y"},
       "--order: \"x\" steht nicht in der Liste der Anordnungen. M\u00f6glich sind " + orders},
      {{"--seed", "abc", "--seed", "5"}, "--seed: \"abc\"" + seeds},
  };
  for (const auto& line : lines) {
    const auto read = ReadCommandLine(line.Args);
    ASSERT_TRUE(std::holds_alternative<std::string>(read)) << testing::PrintToString(line.Args);
    // The text must match too: a line that wxWidgets' parser itself rejects also comes back as a
    // string, and would pass the check of the type alone.
    EXPECT_EQ(std::get<std::string>(read), line.Message);
  }
}

}  // namespace
