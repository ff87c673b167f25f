// SPDX-License-Identifier: GPL-3.0-or-later
// The main window driven as the user drives it: layout, validation of the element count, and the
// life of a run in the window.

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/gdicmn.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "engine/sorting_algorithm.h"
#include "gui_harness.h"
#include "ui/panel_canvas.h"

namespace {

using namespace std::chrono_literals;

// Where a window lies in the frame's client area (the frame panel fills it).
wxRect RectIn(wxWindow* window, wxWindow* frame) {
  wxRect rect = window->GetRect();
  for (wxWindow* parent = window->GetParent(); parent != frame; parent = parent->GetParent()) {
    rect.Offset(parent->GetPosition());
  }
  return rect;
}

using Layout = GuiTest;

TEST_F(Layout, ControlsInTheirPlacesBeforeAndAfterAResize) {
  EXPECT_EQ(Frame->GetTitle(), "Tauschwerk");
  // 800 x 600, or as wide as the controls need (GTK's theme wants more than 800 pixels).
  const wxSize size = Frame->GetSize();
  const int contentWidth = Frame->ClientToWindowSize(Frame->GetSizer()->GetMinSize()).x;
  EXPECT_EQ(size, wxSize(std::max(800, contentWidth), 600));
  EXPECT_EQ(Frame->GetMinSize(), wxSize(std::max(755, contentWidth), 110));

  auto check = [this](const wxSize& client) {
    const wxRect settings = RectIn(Frame->SettingsPanel, Frame);
    const wxRect button = RectIn(Frame->StartStopButton, Frame);
    const wxRect plot = RectIn(Frame->PaintPanel, Frame);
    const wxRect strip = RectIn(Frame->ArrowPanel, Frame);
    EXPECT_EQ(settings.GetTopLeft(), wxPoint(10, 10));  // the spacers' margin
    EXPECT_EQ(button.GetRight(), client.x - 1 - 15);    // spacer and border at the right
    EXPECT_EQ(plot.x, 10);
    EXPECT_EQ(plot.width, client.x - 20);
    EXPECT_EQ(plot.y, settings.GetBottom() + 1 + 10);
    EXPECT_EQ(strip.x, 10);
    EXPECT_EQ(strip.width, client.x - 20);
    EXPECT_EQ(strip.height, 10);
    EXPECT_EQ(strip.y, plot.GetBottom() + 1);  // directly under the plot
    EXPECT_EQ(strip.GetBottom(), client.y - 1 - 10);
    // The views fill their host panels.
    EXPECT_EQ(Frame->ArrowPanelCanvas->GetSize(), wxSize(client.x - 20, 10));
    EXPECT_EQ(Frame->PaintPanelCanvas->GetSize(), Frame->PaintPanel->GetClientSize());
    return plot;
  };
  const wxSize client = Frame->GetClientSize();
  const wxRect before = check(client);
  const int sliderX = RectIn(Frame->TempoSlider, Frame).x;
  EXPECT_EQ(Frame->TempoSlider->GetSize().x, 70);

  Frame->SetSize(size + wxSize(200, 150));
  Pump(100ms);
  const wxRect after = check(Frame->GetClientSize());
  // All extra height goes to the plot; the settings, slider and check box stay packed left.
  EXPECT_EQ(after.height - before.height, 150);
  EXPECT_EQ(RectIn(Frame->TempoSlider, Frame).x, sliderX);
  // Never below the minimum size.
  Frame->SetSize(wxSize(100, 50));
  Pump(50ms);
  EXPECT_GE(Frame->GetSize().x, std::max(755, contentWidth));
  EXPECT_GE(Frame->GetSize().y, 110);
}

TEST_F(Layout, OpensCentredOnTheScreen) {
  const wxRect screen = wxGetClientDisplayRect();
  const wxRect frame = Frame->GetScreenRect();
  EXPECT_NEAR(frame.x - screen.x, screen.GetRight() - frame.GetRight(), 1);
  EXPECT_NEAR(frame.y - screen.y, screen.GetBottom() - frame.GetBottom(), 1);
}

TEST_F(Layout, ListsLabelsAndTabOrder) {
  EXPECT_EQ(Frame->AlgorithmChoice->GetCount(), 14u);
  EXPECT_EQ(Frame->AlgorithmChoice->GetStringSelection(), "Bozosort");
  EXPECT_EQ(Frame->AlgorithmChoice->GetString(13), "AVLSort");
  EXPECT_EQ(Frame->ElementCountComboBox->GetValue(), "10000");
  EXPECT_EQ(Frame->ElementCountComboBox->GetCount(), 11u);
  EXPECT_EQ(Frame->ElementCountComboBox->GetString(10), "1000000");
  EXPECT_EQ(Frame->OrderChoice->GetStringSelection(), wxString::FromUTF8("zuf\u00e4llig"));
  EXPECT_EQ(Frame->OrderChoice->GetString(3), "umgekehrt sortiert");
  EXPECT_EQ(Frame->TempoSlider->GetValue(), 1);
  EXPECT_EQ(Frame->TempoSlider->GetMax(), 10);
  EXPECT_FALSE(Frame->DetailsCheckBox->IsChecked());
  EXPECT_EQ(Frame->StartStopButton->GetLabel(), "&Start");
  EXPECT_FALSE(Frame->StartStopButtonAltLabelStaticText->IsShown());
  EXPECT_EQ(Frame->StartStopButtonAltLabelStaticText->GetLabel(), "&Stop");

  // The order of creation is the keyboard order.
  const wxWindowList& settings = Frame->SettingsPanel->GetChildren();
  const std::vector<wxWindow*> expectedSettings = {Frame->AlgorithmChoice, Frame->StaticText1,
                                                   Frame->ElementCountComboBox, Frame->StaticText2,
                                                   Frame->OrderChoice};
  EXPECT_EQ(std::vector<wxWindow*>(settings.begin(), settings.end()), expectedSettings);
  const wxWindowList& row = Frame->FramePanel->GetChildren();
  const std::vector<wxWindow*> expectedRow = {
      Frame->SettingsPanel,   Frame->StaticText21,    Frame->TempoSlider,
      Frame->DetailsCheckBox, Frame->StartStopButton, Frame->StartStopButtonAltLabelStaticText,
      Frame->PaintPanel,      Frame->ArrowPanel};
  EXPECT_EQ(std::vector<wxWindow*>(row.begin(), row.end()), expectedRow);
}

// The element count as typed, and what becomes of it.
struct TCountCase {
  const char* Typed;    // UTF-8
  const char* Trimmed;  // what the box shows afterwards
  const char* Message;  // the error, or null when accepted
  int32_t Count;
};

const TCountCase CountCases[] = {
    {"  500 ", "500", nullptr, 500},
    {"", "", nullptr, 0},
    {"   ", "", nullptr, 0},
    {"\t42\n", "42", nullptr, 42},
    {"-5", "-5", "Elenemtanzahl darf nicht negativ sein!", 0},
    {"-", "-", "Elenemtanzahl darf nicht negativ sein!", 0},
    {"5-", "5-", "\"5-\" ist keine g\u00fcltige Zahl!", 0},
    {"+5", "+5", "\"+5\" ist keine g\u00fcltige Zahl!", 0},
    {"1 000", "1 000", "\"1 000\" ist keine g\u00fcltige Zahl!", 0},
    {"12a", "12a", "\"12a\" ist keine g\u00fcltige Zahl!", 0},
    {"\uff11\uff12", "\uff11\uff12", "\"\uff11\uff12\" ist keine g\u00fcltige Zahl!", 0},
    {"123456789", "123456789", "Elementanzahl ist zu gro\u00df!", 0},
    {"000000001", "000000001", "Elementanzahl ist zu gro\u00df!", 0},
    {"-123456789", "-123456789", "Elenemtanzahl darf nicht negativ sein!", 0},
    {"123456789a", "123456789a", "\"123456789a\" ist keine g\u00fcltige Zahl!", 0},
    {"99999999", "99999999", nullptr, 99999999},
    {"00000000", "00000000", nullptr, 0},
};

using Validation = GuiTest;

TEST_F(Validation, RejectsOrAcceptsTheTypedCount) {
  // "AVLSort" has no algorithm, so an accepted count makes a run that ends by itself; sorted
  // elements are quick to make.
  Frame->AlgorithmChoice->SetStringSelection("AVLSort");
  Frame->OrderChoice->SetSelection(1);
  for (const TCountCase& c : CountCases) {
    SCOPED_TRACE(std::string("typed \"") + c.Typed + "\"");
    Frame->ElementCountComboBox->SetValue(wxString::FromUTF8(c.Typed));
    if (c.Message != nullptr) {
      TShownError shown;
      wxTEST_DIALOG(ClickStartStop(), TExpectError(shown));
      EXPECT_EQ(shown.Message, wxString::FromUTF8(c.Message));
      EXPECT_EQ(shown.Caption, "Fehler");
      EXPECT_EQ(shown.Style & (wxOK | wxICON_ERROR), wxOK | wxICON_ERROR);
      EXPECT_EQ(Frame->Sorting(), nullptr);
      EXPECT_EQ(Frame->StartStopButton->GetLabel(), "&Start");
      EXPECT_EQ(wxWindow::FindFocus(), Frame->ElementCountComboBox);
    } else {
      testing::internal::CaptureStderr();
      ClickStartStop();
      ASSERT_NE(Frame->Sorting(), nullptr);
      EXPECT_EQ(Frame->Sorting()->A.size(), static_cast<size_t>(c.Count));
      EXPECT_EQ(Frame->StartStopButton->GetLabel(), "&Stop");
      EXPECT_FALSE(Frame->SettingsPanel->IsEnabled());
      EXPECT_TRUE(PumpUntil([this] { return Frame->Sorting() == nullptr; }));
      testing::internal::GetCapturedStderr();
    }
    EXPECT_EQ(Frame->ElementCountComboBox->GetValue(), wxString::FromUTF8(c.Trimmed));
    EXPECT_TRUE(Frame->SettingsPanel->IsEnabled());
    EXPECT_EQ(Frame->StartStopButton->GetLabel(), "&Start");
  }
}

using Flow = GuiTest;

TEST_F(Flow, ARunThatEndsByItselfReturnsTheWindowToIdle) {
  Frame->AlgorithmChoice->SetStringSelection("Bubblesort");
  Frame->ElementCountComboBox->SetValue("50");
  Frame->OrderChoice->SetSelection(3);
  ClickStartStop();
  ASSERT_NE(Frame->Sorting(), nullptr);
  EXPECT_TRUE(Frame->Timer()->IsRunning());
  EXPECT_EQ(Frame->Timer()->Period(), 20ms);
  EXPECT_FALSE(Frame->SettingsPanel->IsEnabled());
  EXPECT_TRUE(Frame->TempoSlider->IsEnabled());
  EXPECT_TRUE(Frame->DetailsCheckBox->IsEnabled());
  ASSERT_TRUE(PumpUntil([this] { return Frame->Sorting() == nullptr; }));
  EXPECT_FALSE(Frame->Timer()->IsRunning());
  EXPECT_EQ(Frame->StartStopButton->GetLabel(), "&Start");
  EXPECT_EQ(Frame->StartStopButtonAltLabelStaticText->GetLabel(), "&Stop");
  EXPECT_TRUE(Frame->SettingsPanel->IsEnabled());
  std::vector<int32_t> sorted(50);
  for (int32_t i = 0; i < 50; ++i)
    sorted[i] = i;
  EXPECT_EQ(Snapshot(), sorted);        // the final snapshot
  EXPECT_EQ(Frame->Snapshot().L(), 0);  // Bubblesort's last pass: R = 0 for reversed input
  EXPECT_EQ(Frame->Snapshot().R(), 0);
}

TEST_F(Flow, StopEndsTheRunAtOnceAndKeepsItsLastState) {
  Frame->ElementCountComboBox->SetValue("100");  // Bozosort: runs until stopped
  ClickStartStop();
  const std::shared_ptr<TSorting> run = Frame->Sorting();
  ASSERT_NE(run, nullptr);
  // The snapshot follows the run on the ticks.
  ASSERT_TRUE(PumpUntil([this] { return Frame->Snapshot().A().size() == 100; }));
  ClickStartStop();
  EXPECT_EQ(Frame->Sorting(), nullptr);
  EXPECT_EQ(run->IsRunning(), 0);
  EXPECT_EQ(Snapshot(), std::vector<int32_t>(run->A.begin(), run->A.end()));
  EXPECT_EQ(Frame->Snapshot().L(), run->L);
  EXPECT_EQ(Frame->StartStopButton->GetLabel(), "&Start");
  EXPECT_TRUE(Frame->SettingsPanel->IsEnabled());
  EXPECT_FALSE(Frame->Timer()->IsRunning());
}

// A start asked for while a run goes is refused before it touches the window: the settings stay
// as they are (here enabled, to see them untouched), the label and the run too.
TEST_F(Flow, AStartRefusedForARunUnderWayChangesNothing) {
  Frame->ElementCountComboBox->SetValue("100");  // Bozosort: runs until stopped
  ClickStartStop();
  const std::shared_ptr<TSorting> run = Frame->Sorting();
  ASSERT_NE(run, nullptr);
  Frame->SettingsPanel->Enable();
  Frame->StartSorting();
  EXPECT_TRUE(Frame->SettingsPanel->IsEnabled());
  EXPECT_EQ(Frame->Sorting(), run);
  EXPECT_EQ(Frame->StartStopButton->GetLabel(), "&Stop");
}

// F5 holds the run at its next paced step and F10 lets it on by one, wherever the focus is and
// unseen by the focused control; the title says that it is paused. "Stop" ends a held run at once,
// and the title is the window's again.
TEST_F(Flow, F5HoldsTheRunAndF10StepsIt) {
  Frame->AlgorithmChoice->SetStringSelection("Bubblesort");
  Frame->ElementCountComboBox->SetValue("2000");
  Frame->OrderChoice->SetSelection(3);
  ClickStartStop();
  const std::shared_ptr<TSorting> run = Frame->Sorting();
  ASSERT_NE(run, nullptr);
  Frame->DetailsCheckBox->SetFocus();
  Pump();
  const TKeysSeen focused(Frame->DetailsCheckBox);
  wxUIActionSimulator keyboard;
  keyboard.Char(WXK_F5);
  ASSERT_TRUE(PumpUntil([&] { return run->IsHolding(); }, 5s));
  EXPECT_EQ(Frame->GetTitle(), "Tauschwerk (angehalten)");
  const std::vector<int32_t> held(run->A.begin(), run->A.end());
  keyboard.Char(WXK_F10);  // one pass of Bubblesort, with the comparisons and moves in it
  ASSERT_TRUE(PumpUntil(
      [&] {
        return run->IsHolding() && std::vector<int32_t>(run->A.begin(), run->A.end()) != held;
      },
      5s));
  EXPECT_EQ(focused.Count(WXK_F5) + focused.Count(WXK_F10), 0);
  ClickStartStop();
  EXPECT_EQ(Frame->Sorting(), nullptr);
  EXPECT_EQ(run->IsRunning(), 0);
  EXPECT_EQ(Frame->GetTitle(), "Tauschwerk");
}

// With --paused every run starts held at its first paced step, its array as it was made.
TEST_F(Flow, APausedStartHoldsAtTheFirstStep) {
  Frame->StartPaused(true);
  Frame->AlgorithmChoice->SetStringSelection("Bubblesort");
  Frame->ElementCountComboBox->SetValue("50");
  Frame->OrderChoice->SetSelection(3);
  for (int k = 0; k < 2; ++k) {
    ClickStartStop();
    const std::shared_ptr<TSorting> run = Frame->Sorting();
    ASSERT_NE(run, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return run->IsHolding(); }, 5s));
    std::vector<int32_t> reversed(50);
    for (int32_t i = 0; i < 50; ++i)
      reversed[static_cast<size_t>(i)] = 49 - i;
    EXPECT_EQ(std::vector<int32_t>(run->A.begin(), run->A.end()), reversed);
    EXPECT_EQ(Frame->GetTitle(), "Tauschwerk (angehalten)");
    ClickStartStop();
  }
}

// With --tempo the slider is live: it opens at the position given, a run starts at its tempo and
// follows every move of it at once, by the keys GTK gives a slider (the arrows, Home and End, and
// Page Down and Up by wxWidgets' page, a tenth of the range: one position);
// its tool tip tells the step's time. "Stop" ends a run asleep in a step of a second.
TEST_F(Flow, ALiveTempoSliderSetsTheTempoOfTheRun) {
  Frame->UseTempo(3);
  EXPECT_EQ(Frame->TempoSlider->GetValue(), 3);
  EXPECT_EQ(Frame->TempoSlider->GetToolTipText(), "Tempo: 100 ms je Schritt");
  Frame->ElementCountComboBox->SetValue("100");  // Bozosort: runs until stopped
  ClickStartStop();
  const std::shared_ptr<TSorting> run = Frame->Sorting();
  ASSERT_NE(run, nullptr);
  EXPECT_EQ(run->Tempo(), 3);
  Frame->TempoSlider->SetFocus();
  Pump();
  wxUIActionSimulator keyboard;
  const struct {
    int Key;
    int32_t Position;
    const char* Tip;
  } moves[] = {
      {WXK_RIGHT, 4, "Tempo: 30 ms je Schritt"},
      {WXK_END, 10, "Tempo: ungebremst"},
      {WXK_LEFT, 9, "Tempo: 0,1 ms je Schritt"},
      {WXK_HOME, 1, "Tempo: 1 s je Schritt"},
      {WXK_PAGEDOWN, 2, "Tempo: 300 ms je Schritt"},
      {WXK_PAGEUP, 1, "Tempo: 1 s je Schritt"},
  };
  for (const auto& move : moves) {
    SCOPED_TRACE(move.Position);
    keyboard.Char(move.Key);
    EXPECT_TRUE(PumpUntil([&] { return run->Tempo() == move.Position; }, 5s)) << run->Tempo();
    EXPECT_EQ(Frame->TempoSlider->GetValue(), move.Position);
    EXPECT_EQ(Frame->TempoSlider->GetToolTipText(), move.Tip);
  }
  ClickStartStop();
  EXPECT_EQ(Frame->Sorting(), nullptr);
  EXPECT_EQ(run->IsRunning(), 0);
  // The next run starts where the slider stands.
  ClickStartStop();
  ASSERT_NE(Frame->Sorting(), nullptr);
  EXPECT_EQ(Frame->Sorting()->Tempo(), 1);
}

TEST_F(Flow, DetailsReachTheRunningSort) {
  ToggleDetails(true);  // idle: read at the next start
  ClickStartStop();
  ASSERT_NE(Frame->Sorting(), nullptr);
  EXPECT_EQ(Frame->Sorting()->ShowsDetails(), 1);
  ToggleDetails(false);
  EXPECT_EQ(Frame->Sorting()->ShowsDetails(), 0);
  ToggleDetails(true);
  EXPECT_EQ(Frame->Sorting()->ShowsDetails(), 1);
}

TEST_F(Flow, ANameWithoutAlgorithmEndsWithinATick) {
  Frame->AlgorithmChoice->SetStringSelection("AVLSort");
  Frame->ElementCountComboBox->SetValue("10");
  Frame->OrderChoice->SetSelection(3);
  testing::internal::CaptureStderr();
  ClickStartStop();
  ASSERT_TRUE(PumpUntil([this] { return Frame->Sorting() == nullptr; }, 1s));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Da ist was kaputt.");
  EXPECT_EQ(Snapshot(), (std::vector<int32_t>{9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
  EXPECT_EQ(Frame->Snapshot().L(), -1);
}

TEST_F(Flow, ClosingDuringARunStopsItAndLeavesTheMainLoop) {
  ClickStartStop();
  const std::shared_ptr<TSorting> run = Frame->Sorting();
  ASSERT_NE(run, nullptr);
  Pump(60ms);
  Frame->Close();
  EXPECT_EQ(run->IsRunning(), 0);
  EXPECT_FALSE(Frame->Timer()->IsRunning());
  EXPECT_TRUE(ExitRequested());
  EXPECT_TRUE(Frame->IsShown());  // the window stays until the process ends
}

// A click that waits in the queue behind the window manager's close request does nothing: here it
// would have opened an error box on a program that is ending.
TEST_F(Flow, AClickQueuedBehindACloseDoesNothing) {
  Frame->ElementCountComboBox->SetValue("12a");
  RequestClose("Tauschwerk");
  ASSERT_TRUE(PumpUntil([] { return ExitRequested(); }));
  auto* click = new wxCommandEvent(wxEVT_BUTTON, Frame->StartStopButton->GetId());
  click->SetEventObject(Frame->StartStopButton);
  Frame->StartStopButton->GetEventHandler()->QueueEvent(click);
  TShownError shown;
  wxTEST_DIALOG(Pump(50ms), TExpectError(shown).Optional());
  EXPECT_TRUE(shown.Message.empty()) << shown.Message;
  EXPECT_EQ(Frame->Sorting(), nullptr);
  EXPECT_EQ(Frame->StartStopButton->GetLabel(), "&Start");
}

TEST_F(Flow, ARealClickStartsAndStops) {
  Frame->ElementCountComboBox->SetValue("10");
  wxUIActionSimulator mouse;
  const wxRect button = Frame->StartStopButton->GetScreenRect();
  mouse.MouseMove(button.GetPosition() + wxPoint(button.width / 2, button.height / 2));
  Pump(20ms);
  mouse.MouseClick();
  ASSERT_TRUE(PumpUntil([this] { return Frame->Sorting() != nullptr; }, 2s));
  mouse.MouseClick();
  ASSERT_TRUE(PumpUntil([this] { return Frame->Sorting() == nullptr; }, 2s));
  EXPECT_EQ(Frame->StartStopButton->GetLabel(), "&Start");
}

TEST_F(Flow, InputThatArrivesDuringATickIsHandledWithinIt) {
  ClickStartStop();
  ASSERT_NE(Frame->Sorting(), nullptr);
  // A click on "Stop" that comes while a tick of the window's timer is under way waits in the
  // queue; the tick's pass of the event loop handles it, and the tick does nothing after it.
  bool clicked = false;
  std::optional<bool> endedWithinTheTick;
  Frame->DuringTick = [&] {
    if (clicked) return;
    clicked = true;
    auto* click = new wxCommandEvent(wxEVT_BUTTON, Frame->StartStopButton->GetId());
    click->SetEventObject(Frame->StartStopButton);
    Frame->StartStopButton->GetEventHandler()->QueueEvent(click);
  };
  Frame->AfterTick = [&] {
    if (clicked && !endedWithinTheTick) endedWithinTheTick = Frame->Sorting() == nullptr;
  };
  ASSERT_TRUE(PumpUntil([&] { return endedWithinTheTick.has_value(); }));
  EXPECT_TRUE(*endedWithinTheTick);
  EXPECT_EQ(Frame->StartStopButton->GetLabel(), "&Start");
  EXPECT_FALSE(Frame->Timer()->IsRunning());
}

TEST_F(Flow, ANewRunShowsThePreviousSnapshotUntilItsFirstTick) {
  Frame->AlgorithmChoice->SetStringSelection("Bubblesort");
  Frame->ElementCountComboBox->SetValue("10");
  ClickStartStop();
  ASSERT_TRUE(PumpUntil([this] { return Frame->Sorting() == nullptr; }));
  const std::vector<int32_t> previous = Snapshot();
  ASSERT_EQ(previous.size(), 10u);
  Frame->ElementCountComboBox->SetValue("20");
  ClickStartStop();
  EXPECT_EQ(Snapshot(), previous);
  // Starting again while a run exists changes nothing and leaves the settings disabled.
  const std::shared_ptr<TSorting> run = Frame->Sorting();
  Frame->StartSorting();
  EXPECT_EQ(Frame->Sorting(), run);
  EXPECT_FALSE(Frame->SettingsPanel->IsEnabled());
  ASSERT_TRUE(PumpUntil([this] { return Snapshot().size() == 20; }));
}

// Bubblesort whose every step is recorded through the run's pacing seam instead of taking its
// time. The pacer is set on the worker itself, before the first step. At step PauseAt the worker
// waits (at most 10 s) until the test lets it go on.
struct TPacedStep {
  int Level;
  bool Paced;
  int32_t L;
  int32_t R;
  friend bool operator==(const TPacedStep&, const TPacedStep&) = default;
};
std::vector<TPacedStep> RecordedSteps;  // written by the worker, read once its run has ended
constexpr size_t PauseAt = 5;
std::atomic<bool> Paused{false};
std::atomic<bool> GoOn{false};

class TRecordedBubblesort : public TSortingAlgorithm {
 public:
  int32_t Run(TSorting& run) override {
    run.SetPacer([&run](uint8_t level, bool paced) {
      RecordedSteps.push_back({level, paced, run.L, run.R});
      if (RecordedSteps.size() == PauseAt) {
        Paused = true;
        const auto end = std::chrono::steady_clock::now() + 10s;
        while (!GoOn && std::chrono::steady_clock::now() < end)
          std::this_thread::sleep_for(1ms);
      }
    });
    return CreateAlgorithm("Bubblesort")->Run(run);
  }
};

TEST_F(Flow, TheTempoSliderChangesNothing) {
  RegisterAlgorithmForTesting("Bubblesort, recorded", []() -> std::unique_ptr<TSortingAlgorithm> {
    return std::make_unique<TRecordedBubblesort>();
  });
  Frame->AlgorithmChoice->Append("Bubblesort, recorded");
  Frame->AlgorithmChoice->SetStringSelection("Bubblesort, recorded");
  Frame->ElementCountComboBox->SetValue("12");
  Frame->OrderChoice->SetSelection(3);  // reversed: the same array at every start
  auto moveSlider = [this](int tempo) {
    Frame->TempoSlider->SetValue(tempo);
    wxCommandEvent moved(wxEVT_SLIDER, Frame->TempoSlider->GetId());
    moved.SetEventObject(Frame->TempoSlider);
    moved.SetInt(tempo);
    Frame->TempoSlider->ProcessWindowEvent(moved);
  };
  // A run with the slider at before, moved to during while the run waits at step PauseAt.
  auto recordRun = [&](int before, int during) {
    moveSlider(before);
    RecordedSteps.clear();
    Paused = false;
    GoOn = false;
    ClickStartStop();
    EXPECT_EQ(Frame->Timer()->Period(), 20ms);
    EXPECT_TRUE(PumpUntil([] { return Paused.load(); }));
    moveSlider(during);
    GoOn = true;
    EXPECT_TRUE(PumpUntil([this] { return Frame->Sorting() == nullptr; }));
    return RecordedSteps;
  };
  const std::vector<TPacedStep> slow = recordRun(1, 1);
  const std::vector<TPacedStep> fast = recordRun(10, 10);
  const std::vector<TPacedStep> changed = recordRun(1, 10);
  // Bubblesort on 12 reversed elements: 12 passes (the last compares nothing), each a paced pass
  // step followed by its unpaced comparisons.
  ASSERT_GT(slow.size(), PauseAt);
  EXPECT_EQ(
      std::count_if(slow.begin(), slow.end(), [](const TPacedStep& s) { return s.Level == 1; }),
      12);
  for (const TPacedStep& step : slow)
    EXPECT_EQ(step.Paced, step.Level == 1);
  EXPECT_EQ(fast, slow);
  EXPECT_EQ(changed, slow);
}

// A main window of its own, shown, that sets gone when it is deleted.
TTestFrame* ShownFrame(bool& gone) {
  auto* frame = new TTestFrame();
  frame->Create(nullptr, -1, "Tauschwerk", -1, -1, 800, 600, TMainFrameBase::Style);
  frame->Show(true);
  frame->Bind(wxEVT_DESTROY, [&gone, frame](wxWindowDestroyEvent& event) {
    gone = gone || event.GetEventObject() == frame;
    event.Skip();
  });
  return frame;
}

// A window destroyed by a handler that its tick's pass of the event loop runs goes once the tick is
// over: the timer's notification and wxWidgets' dispatch of the tick still use it until then, and
// the idle processing that deletes destroyed windows may run within the pass. (AddressSanitizer
// sees a window deleted too early.)
TEST(WindowLifetime, AWindowDestroyedWithinItsTickGoesAfterIt) {
  bool gone = false;
  TTestFrame* frame = ShownFrame(gone);
  ASSERT_TRUE(PumpUntil([frame] { return frame->IsShownOnScreen(); }));
  int ticks = 0;
  bool ticking = false;
  bool goneWithinATick = false;
  frame->DuringTick = [&] {
    ticking = true;
    if (++ticks == 2) frame->CallAfter([frame] { frame->Destroy(); });
  };
  frame->AfterTick = [&] {
    goneWithinATick = goneWithinATick || gone;
    ticking = false;
  };
  frame->ElementCountComboBox->SetValue("100");
  frame->PressStartStop();
  ASSERT_TRUE(PumpUntil([&] { return gone; }));
  EXPECT_FALSE(goneWithinATick);
  EXPECT_EQ(ticks, 2);
}

// A window destroyed outside its ticks while a run goes stops its ticks and its run at once: it is
// freed at idle time, which GLib runs after the timers, so a tick due by then would find it gone.
TEST(WindowLifetime, ADestroyedWindowStopsItsTicksAndItsRun) {
  bool gone = false;
  TTestFrame* frame = ShownFrame(gone);
  ASSERT_TRUE(PumpUntil([frame] { return frame->IsShownOnScreen(); }));
  frame->ElementCountComboBox->SetValue("100");  // Bozosort: runs until stopped
  frame->PressStartStop();
  const std::shared_ptr<TSorting> run = frame->Sorting();
  ASSERT_NE(run, nullptr);
  ASSERT_TRUE(frame->Timer()->IsRunning());
  frame->Destroy();
  EXPECT_FALSE(frame->Timer()->IsRunning());
  EXPECT_EQ(run->IsRunning(), 0);
  ASSERT_TRUE(PumpUntil([&] {
    wxTheApp->ProcessIdle();
    return gone;
  }));
}

}  // namespace
