// SPDX-License-Identifier: GPL-3.0-or-later
// Memory that runs out: arrays that cannot be allocated, in a child process whose address space is
// limited, and single allocations of the tick and the paint that fail.

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/panel.h>

#include <cstdlib>

#include "address_space.h"
#include "allocation_hook.h"
#include "gui_harness.h"
#include "sanitizers.h"
#include "ui/cpu_drawing.h"

namespace {

// Where the memory ran out.
enum class EShortOf { RunsArray, WindowsCopy, AlgorithmsBuffer };

#ifndef TAUSCHWERK_SANITIZED
// Starts algorithm on 99,999,999 elements with headroom bytes of address space beyond what the
// process has, and exits with 0 when the window shows the message and ends idle, and the memory ran
// out where expected: with no run made, in a run that did not fail itself, or in a run whose
// algorithm failed for it (the message alike, the failure must be the algorithm's).
void StartWithoutMemory(TTestFrame* frame, const char* algorithm, size_t headroom,
                        EShortOf expected) {
  frame->AlgorithmChoice->SetStringSelection(algorithm);
  frame->OrderChoice->SetSelection(3);
  frame->ElementCountComboBox->SetValue("99999999");
  LimitAddressSpace(headroom);
  TShownError shown;
  std::shared_ptr<TSorting> run;
  wxTEST_DIALOG(
      {
        wxCommandEvent click(wxEVT_BUTTON, frame->StartStopButton->GetId());
        click.SetEventObject(frame->StartStopButton);
        frame->StartStopButton->ProcessWindowEvent(click);
        run = frame->Sorting();
        PumpUntil([frame] { return frame->Sorting() == nullptr; });
      },
      TExpectError(shown));
  const bool idle = frame->Sorting() == nullptr && frame->SettingsPanel->IsEnabled() &&
                    frame->StartStopButton->GetLabel() == "&Start";
  const bool told =
      shown.Message == wxString::FromUTF8("Nicht genug Speicher f\u00fcr 99999999 Elemente!") &&
      shown.Caption == "Fehler";
  EShortOf where = EShortOf::RunsArray;
  if (run != nullptr) {
    where = run->Failure() && run->Failure()->OutOfMemory ? EShortOf::AlgorithmsBuffer
                                                          : EShortOf::WindowsCopy;
  }
  std::exit(idle && told && where == expected ? 0 : 1);
}
#endif

using Memory = GuiTest;

TEST_F(Memory, AStartBeyondTheMemoryIsReported) {
#ifdef TAUSCHWERK_SANITIZED
  GTEST_SKIP() << "a sanitizer reserves more address space than the limit allows";
#else
  struct TCase {
    const char* What;
    const char* Algorithm;
    size_t Headroom;
    EShortOf Where;
  };
  const TCase cases[] = {
      {"the run's array (400 MB) does not fit", "Quicksort", size_t{200} << 20,
       EShortOf::RunsArray},
      {"the run fits, the window's copy of it does not", "Quicksort", size_t{600} << 20,
       EShortOf::WindowsCopy},
      {"the run fits, Mergesort's buffer (400 MB) does not", "Mergesort", size_t{600} << 20,
       EShortOf::AlgorithmsBuffer},
  };
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    EXPECT_EXIT(StartWithoutMemory(Frame, c.Algorithm, c.Headroom, c.Where),
                testing::ExitedWithCode(0), "");
  }
#endif
}

// The tick has copied the run's array into a snapshot of that length, and the plot's tables cannot
// be had: the run ends with the message of its count, the snapshot shows the run's last state, and
// the window goes on.
TEST_F(Memory, APlotWithoutMemoryAtATickEndsTheRunAndSaysSo) {
  Frame->ElementCountComboBox->SetValue("1000");  // Bozosort: sorts until stopped
  bool failed = false;
  bool copied = true;
  Frame->BeforeRefresh = [] { FailAllocation(0); };
  Frame->AfterRefresh = [&](bool refreshed) {
    failed = failed || AllocationFailed();
    copied = copied && refreshed;
    CancelFailingAllocation();
  };
  TShownError shown;
  std::shared_ptr<TSorting> run;
  wxTEST_DIALOG(
      {
        ClickStartStop();
        run = Frame->Sorting();
        PumpUntil([this] { return Frame->Sorting() == nullptr; });
      },
      TExpectError(shown));
  Frame->BeforeRefresh = nullptr;
  Frame->AfterRefresh = nullptr;
  ASSERT_TRUE(failed);
  EXPECT_FALSE(copied);
  EXPECT_EQ(shown.Message, wxString::FromUTF8("Nicht genug Speicher f\u00fcr 1000 Elemente!"));
  EXPECT_EQ(shown.Caption, "Fehler");
  ASSERT_NE(run, nullptr);
  EXPECT_EQ(run->IsRunning(), 0);
  EXPECT_EQ(Snapshot(), std::vector<int32_t>(run->A.begin(), run->A.end()));
  EXPECT_EQ(Frame->StartStopButton->GetLabel(), "&Start");
  EXPECT_TRUE(Frame->SettingsPanel->IsEnabled());
  // The next run sorts and is shown.
  Frame->AlgorithmChoice->SetStringSelection("Bubblesort");
  Frame->ElementCountComboBox->SetValue("50");
  Frame->OrderChoice->SetSelection(3);
  ClickStartStop();
  ASSERT_TRUE(PumpUntil([this] { return Frame->Sorting() == nullptr; }));
  std::vector<int32_t> sorted(50);
  for (int32_t i = 0; i < 50; ++i)
    sorted[i] = i;
  EXPECT_EQ(Snapshot(), sorted);
  EXPECT_GT(ReadCanvas(Frame->PaintPanelCanvas).Count(Dark), 50u);
}

// A plot canvas whose paints fail the allocation chosen by FailAfter.
class TPlotWithoutMemory : public TPaintPanelCanvas {
 public:
  using TPaintPanelCanvas::TPaintPanelCanvas;
  int OnPaint(wxPaintEvent& event) override {
    if (FailAfter >= 0) FailAllocation(FailAfter);
    TPaintPanelCanvas::OnPaint(event);
    Failed = AllocationFailed();
    CancelFailingAllocation();
    return 0;
  }
  int FailAfter = -1;
  bool Failed = false;
};

// A paint that cannot get the memory for the plot's picture in memory shows the background alone
// and says nothing; the next paint draws the plot. Each allocation of the paint fails in turn.
TEST_F(Memory, APaintWithoutMemoryShowsTheBackgroundAlone) {
  std::vector<int32_t> values(100000);
  for (size_t i = 0; i < values.size(); ++i)
    values[i] = static_cast<int32_t>((i * 7919) % values.size());
  Frame->ShowSnapshot(values, -1, -1);
  TLoosePlot<TPlotWithoutMemory> plot(Frame, {641, 479});
  const size_t pixels = size_t{641} * 479;
  int failures = 0;
  for (int after = 0;; ++after) {
    SCOPED_TRACE(testing::Message() << "allocation " << after << " fails");
    plot.Canvas->FailAfter = after;
    const TImage failing = plot.Paint(std::make_unique<TCpuDrawing>(*plot.Canvas));
    plot.Canvas->FailAfter = -1;
    if (!plot.Canvas->Failed) break;
    ++failures;
    EXPECT_EQ(failing.Count(Background), pixels);
    EXPECT_GT(plot.Paint(std::make_unique<TCpuDrawing>(*plot.Canvas)).Count(Dark), 10000u);
  }
  EXPECT_GE(failures, 2);  // the squares' rows and the strip's pixels at least
}

}  // namespace
