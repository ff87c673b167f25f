// SPDX-License-Identifier: GPL-3.0-or-later
// The window as a prepared command line opens it, and full screen by F11.

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/panel.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "app/command_line.h"
#include "engine/filling.h"
#include "engine/random.h"
#include "gui_harness.h"
#include "read_command_line.h"

namespace {

using namespace std::chrono_literals;

class CommandLine : public GuiTest {
 protected:
  void TearDown() override {
    GuiTest::TearDown();
    TSorting::SeedEveryRun(std::nullopt);
  }
  // Applies the command line to the window just shown, as the application does.
  void Prepare(const std::vector<std::string>& args) {
    const auto options = ReadCommandLine(args);
    ASSERT_TRUE(std::holds_alternative<TStartOptions>(options)) << std::get<std::string>(options);
    ApplyStartOptions(*Frame, std::get<TStartOptions>(options));
  }
  bool Running() const { return Frame->Sorting() != nullptr && Frame->Sorting()->IsRunning(); }
};

// The window after start-up: what the command line set, and the rest as without it.
TEST_F(CommandLine, TheWindowOpensAsTheCommandLineSays) {
  const struct {
    std::vector<std::string> Args;
    int Algorithm;
    const char* Count;
    int Order;
    bool Details;
    bool Running;
    bool FullScreen;
    std::optional<uint32_t> Seed;  // of every run; none: the clock's
  } lines[] = {
      {{}, 0, "10000", 0, false, false, false, {}},
      {{"--algorithm", "Quicksort", "--count", "100000", "--order", "fast sortiert", "--seed", "7",
        "--start"},
       11,
       "100000",
       2,
       false,
       true,
       false,
       7},
      {{"--algorithm", "Heapsort", "--count", " 500 ", "--order", "umgekehrt sortiert", "--details",
        "--fullscreen"},
       12,
       "500",
       3,
       true,
       false,
       true,
       {}},
  };
  for (const auto& line : lines) {
    SCOPED_TRACE(testing::PrintToString(line.Args));
    const wxSize windowed = Frame->GetSize();
    Prepare(line.Args);
    EXPECT_EQ(Running(), false);  // "Start" is pressed after the events queued so far
    // Queued after the start, so run after it; a start fills its array before the run begins.
    const auto queuedRan = std::make_shared<bool>(false);
    Frame->CallAfter([queuedRan] { *queuedRan = true; });
    ASSERT_TRUE(PumpUntil([&] { return *queuedRan && Running() == line.Running; }, 30s));
    EXPECT_EQ(Frame->AlgorithmChoice->GetSelection(), line.Algorithm);
    EXPECT_EQ(Frame->ElementCountComboBox->GetValue(), line.Count);
    EXPECT_EQ(Frame->OrderChoice->GetSelection(), line.Order);
    EXPECT_EQ(Frame->DetailsCheckBox->IsChecked(), line.Details);
    EXPECT_EQ(Running(), line.Running);
    EXPECT_EQ(Frame->StartStopButton->GetLabel(), line.Running ? "&Stop" : "&Start");
    EXPECT_EQ(Frame->SettingsPanel->IsEnabled(), !line.Running);
    if (line.Running) {  // as after a click: Space stops the run
      // wxWidgets knows the focus once the display has told the window it is active, which
      // can come after the start on a slow machine.
      EXPECT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == Frame->StartStopButton; }, 5s))
          << "the focus is on " << wxWindow::FindFocus();
    }
    // What full screen looks like is the window manager's (end_to_end checks it under one).
    EXPECT_EQ(TSorting::SeedOfEveryRun(), line.Seed);
    EXPECT_EQ(Frame->IsFullScreen(), line.FullScreen);
    if (!line.FullScreen) {
      EXPECT_EQ(Frame->GetSize(), windowed);
    }
    // Back to the state the next line starts from.
    if (Frame->Sorting() != nullptr) Frame->StopSorting();
    Frame->SetFullScreen(false);
    Frame->AlgorithmChoice->SetSelection(0);
    Frame->ElementCountComboBox->ChangeValue("10000");
    Frame->OrderChoice->SetSelection(0);
    Frame->DetailsCheckBox->SetValue(false);
    TSorting::SeedEveryRun(std::nullopt);
    ASSERT_TRUE(PumpUntil([&] { return Frame->GetSize() == windowed; }, 2s));
  }
}

// "AVLSort" has no algorithm: its run ends at once and leaves the array it was made with. With a
// seed, every run is made with it, so a second start shows the same array; another seed another.
TEST_F(CommandLine, ASeedMakesEveryRunFromTheSameArray) {
  SeedRandom(7);
  const TIntArray seven = MakeElements(1000, EOrders::Random);
  auto startAndWait = [this] {
    ClickStartStop();
    return PumpUntil([this] { return Frame->Sorting() == nullptr; });
  };
  Prepare({"--algorithm", "AVLSort", "--count", "1000", "--seed", "7", "--start"});
  ASSERT_TRUE(PumpUntil([this] { return Frame->Sorting() != nullptr; }));
  ASSERT_TRUE(PumpUntil([this] { return Frame->Sorting() == nullptr; }));
  EXPECT_EQ(Snapshot(), std::vector<int32_t>(seven.begin(), seven.end()));
  ASSERT_TRUE(startAndWait());
  EXPECT_EQ(Snapshot(), std::vector<int32_t>(seven.begin(), seven.end()));
  TSorting::SeedEveryRun(8);
  ASSERT_TRUE(startAndWait());
  EXPECT_NE(Snapshot(), std::vector<int32_t>(seven.begin(), seven.end()));
}

// A long filling started from the command line shows the progress dialog, as a click does.
TEST_F(CommandLine, APreparedStartOfALongFillingShowsItsProgress) {
  bool shown = false;
  Frame->DuringFill = [&](int32_t) { shown = shown || ProgressDialog() != nullptr; };
  // The longest filling, a second or more; Quicksort goes on long after it (Bozosort would end
  // at once on a sorted array, perhaps before the wait below looks).
  Prepare(
      {"--algorithm", "Quicksort", "--count", "99999999", "--order", "fast sortiert", "--start"});
  ASSERT_TRUE(PumpUntil([this] { return Running(); }, 60s));
  EXPECT_TRUE(shown);
}

// F11 toggles full screen wherever the focus is, and the key reaches no control: the focused one
// sees neither its key-down nor its character, though it sees F12, which the window leaves to it.
// (What full screen looks like is the window manager's: end_to_end checks it under one.)
TEST_F(CommandLine, F11TogglesFullScreen) {
  Frame->ElementCountComboBox->SetFocus();
  Pump();
  const TKeysSeen focused(Frame->ElementCountComboBox);
  wxUIActionSimulator keyboard;
  keyboard.Char(WXK_F11);
  EXPECT_TRUE(PumpUntil([&] { return Frame->IsFullScreen(); }, 2s));
  keyboard.Char(WXK_F11);
  EXPECT_TRUE(PumpUntil([&] { return !Frame->IsFullScreen(); }, 2s));
  keyboard.Char(WXK_F12);
  EXPECT_TRUE(PumpUntil([&] { return focused.Count(WXK_F12) > 0; }, 2s));
  EXPECT_EQ(focused.Count(WXK_F11), 0);
  EXPECT_EQ(Frame->ElementCountComboBox->GetValue(), "10000");
  EXPECT_EQ(Frame->AlgorithmChoice->GetSelection(), 0);
  EXPECT_EQ(Running(), false);
}

}  // namespace
