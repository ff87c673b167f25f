// SPDX-License-Identifier: GPL-3.0-or-later
// The application's own error handling and its command line, without a display.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "app/application.h"
#include "app/command_line.h"
#include "read_command_line.h"

namespace {

// Runs in the child process of the death test below. The second claim has to throw, and the report
// is called inside the handler, while the exception is still the current one.
void InitTwice() {
  try {
    TApplication::ClaimOnce();
    TApplication::ClaimOnce();
  } catch (...) {
    ReportUnhandledError();
  }
  // Reached if no claim throws or if the report returns. Status 0 does not match the expected 255,
  // so either case fails the test instead of passing unnoticed.
  std::exit(0);
}

// Both claims are made in the child process, so the test process that goes on to the other tests
// has claimed nothing here.
TEST(Application, ASecondInitIsAnErrorThatEndsTheProcess) {
  // In this style the child starts the test binary afresh and runs only this test, instead of
  // going on from a bare fork of a process that may already have threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The message without a line end, exit status -1.
  EXPECT_EXIT(InitTwice(), testing::ExitedWithCode(255), "^Application can exist only once$");
}

// The application's answer to a command line (after the program's name), with or without a display.
std::optional<TCommandLineAnswer> Answer(std::vector<std::string> args, bool displayed) {
  // The name has to go in before any pointer is taken: the insertion moves the strings, and with
  // them the characters of short ones.
  args.insert(args.begin(), "tauschwerk");
  std::vector<char*> argv;
  // The pointers lead into the strings of args, which therefore must stay alive and unchanged
  // until the answer has been given. The loop takes references, because pointers into copies would
  // dangle after each turn.
  for (std::string& arg : args)
    argv.push_back(arg.data());
  // This version is the one that the expected answer to --version has to repeat.
  TApplication application("9.8.7");
  return application.AnswerCommandLine(static_cast<int>(argv.size()), argv.data(), displayed);
}

// What needs no window is answered on the terminal, display or not: help and the version on
// standard output (status 0), a command line that cannot be used on standard error (status 1),
// wxWidgets' words as it gives them. GTK's own options wait for a display as the rest does; with
// one, a line rejected here is left to wxWidgets, which reads it once GTK has taken its own out.
TEST(CommandLine, WhatNeedsNoWindowIsAnsweredBeforeTheDisplay) {
  // Compared character by character, tabs and line ends included, so a new option or a reworded
  // description has to be changed here as well. The same text is the whole answer to --help and
  // the tail of the errors about an unknown option, a missing value and an unexpected parameter.
  const std::string usage =
      "Usage: tauschwerk [-h] [--verbose] [--version] [--algorithm <str>] [--count <str>] "
      "[--order <str>] [--details] [--seed <str>] [--start] [--paused] [--tempo <str>] "
      "[--counts] [--fullscreen] [--sound] [--sound-file <str>]\n"
      "  -h, --help        \tshow this help message\n"
      "  --verbose         \tgenerate verbose log messages\n"
      "  --version         \tNamen und Version des Programms ausgeben\n"
      "  --algorithm=<str> \tden Algorithmus der Liste, wie er dort steht (etwa Quicksort)\n"
      "  --count=<str>     \tdie Elementanzahl (0 bis 99999999)\n"
      "  --order=<str>     \tdie Anordnung: \"zuf\u00e4llig\", \"sortiert\", \"fast sortiert\" "
      "oder "
      "\"umgekehrt sortiert\"\n"
      "  --details         \t\"Details\" ankreuzen\n"
      "  --seed=<str>      \tjeder Lauf zieht seine Elemente mit diesem Startwert (0 bis "
      "4294967295) "
      "statt mit der Millisekundenuhr\n"
      "  --start           \t\"Start\" dr\u00fccken, sobald das Fenster zu sehen ist\n"
      "  --paused          \tjeden Lauf vor seinem ersten Schritt anhalten (F5 setzt fort, F10 "
      "geht einen Schritt)\n"
      "  --tempo=<str>     \tden Tempo-Regler auf diese Stellung setzen und wirken lassen: 1 (1 s "
      "je Schritt) bis 10 (ungebremst); 7 ist 1 ms je Schritt wie ohne die Option\n"
      "  --counts          \tVergleiche, Schreibzugriffe und Schritte \u00fcber der Darstellung "
      "zeigen (F3 schaltet um) und am Ende jedes Laufs als Zeile ausgeben\n"
      "  --fullscreen      \tim Vollbild \u00f6ffnen (F11 schaltet um)\n"
      "  --sound           \tmit Ton: jeder Schritt ein kurzer Ton, so hoch wie der Wert an der "
      "Markierung (F4 schaltet den Ton um)\n"
      "  --sound-file=<str>\tden Ton als WAV-Datei (16 Bit) in diese Datei schreiben statt ihn zu "
      "spielen, etwa als Tonspur einer Bildschirmaufnahme; schaltet den Ton ein\n";
  // A known option with an unusable value gets this message alone, without the usage text after
  // it.
  const std::string zufall =
      "--order: \"Zufall\" steht nicht in der Liste der Anordnungen. M\u00f6glich sind "
      "\"zuf\u00e4llig\", \"sortiert\", \"fast sortiert\" und \"umgekehrt sortiert\".\n";
  // Each of these answers names just one of the two streams. The other keeps its default and is
  // compared too, so text that turns up on the wrong stream fails the test.
  const TCommandLineAnswer help = {.ExitStatus = 0, .Out = usage};
  const TCommandLineAnswer version = {.ExitStatus = 0, .Out = "Tauschwerk 9.8.7\n"};
  const TCommandLineAnswer badOrder = {.ExitStatus = 1, .Error = zufall};
  const TCommandLineAnswer unknown = {.ExitStatus = 1,
                                      .Error = "Unknown long option 'no-such'\n" + usage};
  // Left empty on purpose: there is nothing to answer, and the start goes on towards the window.
  const std::optional<TCommandLineAnswer> window;
  const struct {
    std::vector<std::string> Args;
    bool Displayed;
    std::optional<TCommandLineAnswer> Answer;
  } lines[] = {
      {{"--help"}, false, help},
      {{"-h"}, true, help},
      // Help before any value is read, wherever it stands; the version likewise.
      {{"--order", "Zufall", "--help"}, false, help},
      {{"--help", "--version"}, false, help},
      {{"--version"}, false, version},
      {{"--version"}, true, version},
      {{"--version", "--order", "Zufall"}, false, version},
      {{"--order", "Zufall"}, false, badOrder},
      {{"--order", "Zufall"}, true, badOrder},
      {{"--no-such"}, false, unknown},
      {{"--no-such", "--help"}, false, unknown},  // the first that stops the reading counts
      {{"--order"},
       false,
       {{.ExitStatus = 1, .Error = "Option 'order' requires a value.\n" + usage}}},
      {{"Quicksort"},
       false,
       {{.ExitStatus = 1, .Error = "Unexpected parameter 'Quicksort'\n" + usage}}},
      {{"--no-such"}, true, window},
      {{"--class", "x", "--name=y", "--display", ":1", "--gtk-module", "m", "--g-fatal-warnings",
        "--help"},
       false,
       help},
      {{}, false, window},
      {{"--verbose", "--algorithm", "Quicksort", "--start", "--class", "x"}, false, window},
  };
  for (const auto& line : lines) {
    SCOPED_TRACE(testing::PrintToString(line.Args) + (line.Displayed ? " with" : " without") +
                 " a display");
    const auto answer = Answer(line.Args, line.Displayed);
    // An assertion that ends the test, because the comparisons below read both optionals. Once the
    // two agree on having a value, checking one of them is enough.
    ASSERT_EQ(answer.has_value(), line.Answer.has_value());
    // Both are empty here, as the row expects, and there is nothing more to compare.
    if (!answer) continue;
    EXPECT_EQ(answer->ExitStatus, line.Answer->ExitStatus);
    EXPECT_EQ(answer->Out, line.Answer->Out);
    EXPECT_EQ(answer->Error, line.Answer->Error);
  }
}

// A path for a recording that can be written, and does not exist.
std::string Writable(const std::string& name = "a") {
  return (std::filesystem::temp_directory_path() /
          ("tauschwerk-options-" + std::to_string(getpid()) + "-" + name + ".wav"))
      .string();
}

// A command line and the options it must lead to. The defaults describe a command line without
// options, so a row names only what its arguments change. The optionals keep "not given" apart
// from a given zero or empty text: --seed 0 expects 0, no --seed expects no value.
struct TAccepted {
  std::vector<std::string> Args = {};
  // The position in the list of algorithms, counted from 0: Bozosort is 0, Quicksort 11 and
  // AVLSort 13, in the order in which the error message of the next test lists them.
  std::optional<int> Algorithm = {};
  // Kept as text, not as a number, with the blanks around it removed: " 50 " becomes "50". An
  // empty text is a valid value and differs from no value.
  std::optional<std::string> Count = {};
  // The position in the list of orders, counted from 0: "zufällig" is 0, "fast sortiert" 2 and
  // "umgekehrt sortiert" 3.
  std::optional<int> Order = {};
  std::optional<uint32_t> Seed = {};
  bool Details = false;
  bool Start = false;
  bool Paused = false;
  // Without the option this stays empty; it is not filled with 7, the setting whose speed the help
  // text names as the usual one.
  std::optional<int32_t> Tempo = {};
  bool Counts = false;
  bool FullScreen = false;
  // Set by --sound alone. A command line with just --sound-file leaves it false, so this flag by
  // itself does not tell whether sound was asked for.
  bool Sound = false;
  std::optional<std::string> SoundFile = {};
};

// Every field is compared for every row, so an option that also changes a field of another option
// fails here, not only one that misses its own.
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
      {.Args = {"--sound", "--start"}, .Start = true, .Sound = true},
      {.Args = {"--paused", "--start"}, .Start = true, .Paused = true},
      {.Args = {"--tempo", "1"}, .Tempo = 1},
      {.Args = {"--tempo=10", "--tempo", "7"}, .Tempo = 7},
      {.Args = {"--counts", "--start"}, .Start = true, .Counts = true},
      // A file that can be written; it is not made before the window opens.
      {.Args = {"--sound-file", Writable()}, .SoundFile = Writable()},
      {.Args = {"--sound-file", Writable("b"), "--sound", "--sound-file=" + Writable()},
       .Sound = true,
       .SoundFile = Writable()},
  };
  for (const TAccepted& line : lines) {
    const std::string text = testing::PrintToString(line.Args);
    const auto read = ReadCommandLine(line.Args);
    // Ends the test on a mismatch, since taking the options out of a variant that holds the
    // message would throw. The message after the text is fetched only when the check fails, which
    // is when the variant holds it.
    ASSERT_TRUE(std::holds_alternative<TStartOptions>(read)) << text << ": " << std::get<1>(read);
    const auto& options = std::get<TStartOptions>(read);
    EXPECT_EQ(options.Algorithm, line.Algorithm) << text;
    EXPECT_EQ(options.Count, line.Count) << text;
    EXPECT_EQ(options.Order, line.Order) << text;
    EXPECT_EQ(options.Seed, line.Seed) << text;
    EXPECT_EQ(options.Details, line.Details) << text;
    EXPECT_EQ(options.Start, line.Start) << text;
    EXPECT_EQ(options.Paused, line.Paused) << text;
    EXPECT_EQ(options.Tempo, line.Tempo) << text;
    EXPECT_EQ(options.Counts, line.Counts) << text;
    EXPECT_EQ(options.FullScreen, line.FullScreen) << text;
    EXPECT_EQ(options.Sound, line.Sound) << text;
    EXPECT_EQ(options.SoundFile, line.SoundFile) << text;
  }
  // Checking that a path can be written must leave no file behind. The second path belongs to a
  // --sound-file that a later one replaced, and it must not appear either.
  EXPECT_FALSE(std::filesystem::exists(Writable()));
  EXPECT_FALSE(std::filesystem::exists(Writable("b")));
}

TEST(CommandLine, AValueThatCannotBeUsedIsToldInTheWindowsWords) {
  // The names stand in list order, so adding, renaming or moving an algorithm changes this text
  // and the positions expected in the test above.
  const std::string algorithms =
      "\"Bozosort\", \"Stoogesort\", \"Slowsort\", \"Bubblesort\", \"Cocktailsort\", "
      "\"Selectionsort\", \"Insertionsort\", \"Partitsort\", \"Shearsort\", \"Mergesort\", "
      "\"Shellsort\", \"Quicksort\", \"Heapsort\" und \"AVLSort\".\n";
  const std::string orders =
      "\"zuf\u00e4llig\", \"sortiert\", \"fast sortiert\" und \"umgekehrt sortiert\".\n";
  // The tail of each seed message, after the option and the rejected text in quotes. The rows lie
  // just outside the range: a conversion that wraps at 32 bits would take 4294967296 for 0 and -1
  // for 4294967295. Blanks are refused here, though the count drops them.
  const std::string seeds =
      " ist kein Startwert. M\u00f6glich sind die ganzen Zahlen von 0 bis "
      "4294967295.\n";
  const std::string tempos =
      " ist keine Stellung des Tempo-Reglers. M\u00f6glich sind die ganzen Zahlen von 1 (langsam) "
      "bis 10 (ungebremst).\n";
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
      {{"--sound-file", "/no/such/directory/a.wav"},
       "--sound-file: \"/no/such/directory/a.wav\" l\u00e4sst sich nicht schreiben (das "
       "Verzeichnis gibt es nicht).\n"},
      {{"--sound-file", "/"},
       "--sound-file: \"/\" l\u00e4sst sich nicht schreiben (das ist ein "
       "Verzeichnis).\n"},
      {{"--seed", "x", "--sound-file", "/"}, "--seed: \"x\"" + seeds},
      {{"--tempo", "0"}, "--tempo: \"0\"" + tempos},
      {{"--tempo", "11"}, "--tempo: \"11\"" + tempos},
      {{"--tempo", "-3"}, "--tempo: \"-3\"" + tempos},
      {{"--tempo", "5 "}, "--tempo: \"5 \"" + tempos},
      {{"--tempo", "schnell"}, "--tempo: \"schnell\"" + tempos},
      {{"--sound-file", "", "--seed", "x"},
       "--sound-file: \"\" l\u00e4sst sich nicht schreiben (das Verzeichnis gibt es nicht).\n"},
  };
  for (const auto& line : lines) {
    const auto read = ReadCommandLine(line.Args);
    // Needed before the message is taken out below, which would throw if the line had been
    // accepted and the variant held options.
    ASSERT_TRUE(std::holds_alternative<std::string>(read)) << testing::PrintToString(line.Args);
    // The whole text must match, so with two unusable values a message about the second one, added
    // or in place of the first, fails the row.
    EXPECT_EQ(std::get<std::string>(read), line.Message);
  }
}

}  // namespace
