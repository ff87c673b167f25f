// SPDX-License-Identifier: GPL-3.0-or-later
// Starting a run: what the window shows while the run's array is filled.

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/gauge.h>
#include <wx/panel.h>
#include <wx/progdlg.h>
#include <wx/timer.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "gui_harness.h"

namespace {

using Fill = GuiTest;

// The control row on the screen: the settings, the slider, "Details" and the button.
TImage ControlRow(TTestFrame* frame) {
  wxRect row = frame->SettingsPanel->GetScreenRect();
  row.Union(frame->StartStopButton->GetScreenRect());
  return GrabScreen(row);
}

// The bar of the progress dialog.
wxGauge* Bar(wxGenericProgressDialog* dialog) {
  for (wxWindow* child : dialog->GetChildren()) {
    if (auto* gauge = dynamic_cast<wxGauge*>(child)) return gauge;
  }
  return nullptr;
}

// Settings whose filling takes seconds: 99999999 elements, almost sorted.
void ChooseALongFilling(TTestFrame* frame) {
  frame->ElementCountComboBox->SetValue("99999999");
  frame->OrderChoice->SetSelection(2);
}

// Calls step during a filling at the first progress report after each event pass of the progress
// dialog: pass 0 once the dialog is up, pass k once its bar has moved k times (the dialog handles
// the events that wait before it moves its bar).
void OnEachPass(TTestFrame* frame,
                const std::function<void(int pass, wxGenericProgressDialog* dialog)>& step) {
  frame->DuringFill = [step, pass = -1, bar = -1](int32_t) mutable {
    wxGenericProgressDialog* dialog = ProgressDialog();
    if (dialog == nullptr || Bar(dialog)->GetValue() == bar) return;
    bar = Bar(dialog)->GetValue();
    step(++pass, dialog);
  };
}

// The window after a filling that ended without a run: idle, usable, no dialog left.
void ExpectIdle(TTestFrame* frame) {
  EXPECT_EQ(frame->Sorting(), nullptr);
  EXPECT_EQ(ProgressDialog(), nullptr);
  EXPECT_EQ(frame->StartStopButton->GetLabel(), "&Start");
  EXPECT_TRUE(frame->SettingsPanel->IsEnabled());
  EXPECT_TRUE(frame->IsEnabled());
  EXPECT_FALSE(frame->Timer()->IsRunning());
}

// The disabled settings and the label "Stop" are on the screen before the first element is made,
// just as they stay while the run goes on.
TEST_F(Fill, StartShowsTheRunningWindowBeforeTheArrayIsFilled) {
  Frame->ElementCountComboBox->SetValue("2000000");  // Bozosort: runs until stopped
  Pump(std::chrono::milliseconds(100));
  const TImage idle = ControlRow(Frame);
  TImage filling;
  Frame->DuringFill = [&](int32_t) {
    if (filling.Rgb.empty()) filling = ControlRow(Frame);
  };
  ClickStartStop();
  ASSERT_NE(Frame->Sorting(), nullptr);
  ASSERT_FALSE(filling.Rgb.empty());
  // The running window as it stays, once GTK has drawn it (a loaded machine draws late): the
  // look the filling already had.
  TImage running;
  EXPECT_TRUE(PumpUntil([&] {
    running = ControlRow(Frame);
    return running.Rgb == filling.Rgb;
  }));
  ClickStartStop();
  EXPECT_FALSE(running.Rgb == idle.Rgb);
}

// A long filling shows its progress, the bar moving on; "Abbrechen" clicked with the mouse, or
// Escape, cancel it: no run, the window idle and still showing the previous run's final snapshot.
TEST_F(Fill, ALongFillingShowsItsProgressAndCanBeCancelled) {
  Frame->ShowSnapshot({2, 0, 1}, 0, 2);
  ChooseALongFilling(Frame);
  for (const bool click : {true, false}) {
    SCOPED_TRACE(click ? "a click on Abbrechen" : "Escape");
    wxString title;
    wxString message;
    wxString button;
    std::vector<int> bar;  // the bar's value at each pass
    bool cancelled = false;
    OnEachPass(Frame, [&](int pass, wxGenericProgressDialog* dialog) {
      if (pass == 0) {
        title = dialog->GetTitle();
        message = dialog->GetMessage();
        button = dialog->FindWindow(wxID_CANCEL)->GetLabel();
        EXPECT_TRUE(Frame->IsEnabled());  // the window stays usable meanwhile
      }
      bar.push_back(Bar(dialog)->GetValue());
      if (pass < 3 || cancelled) return;
      cancelled = true;
      if (click) {
        ClickOn(dialog->FindWindow(wxID_CANCEL));
      } else {
        wxKeyEvent escape(wxEVT_CHAR_HOOK);
        escape.m_keyCode = WXK_ESCAPE;
        dialog->ProcessWindowEvent(escape);
      }
    });
    ClickStartStop();
    EXPECT_EQ(title, "Elemente werden erzeugt");
    EXPECT_EQ(message, "99999999 Elemente, fast sortiert");
    EXPECT_EQ(button, "Abbrechen");
    EXPECT_TRUE(cancelled);
    ASSERT_GE(bar.size(), 4u);
    EXPECT_TRUE(std::is_sorted(bar.begin(), bar.end())) << testing::PrintToString(bar);
    EXPECT_LT(bar.back(), 99999999 / 2);  // cancelled long before the end
    ExpectIdle(Frame);
    EXPECT_EQ(Snapshot(), (std::vector<int32_t>{2, 0, 1}));
    Frame->StopSorting();  // a run that should not be would spoil the next case
  }
}

// "Stop" in the main window during a filling ends it, clicked as the button does or with the
// mouse, which the progress dialog's event pass delivers.
TEST_F(Fill, StopDuringTheFillingEndsIt) {
  ChooseALongFilling(Frame);
  for (const bool click : {true, false}) {
    SCOPED_TRACE(click ? "a click with the mouse" : "the button's event");
    bool stopped = false;
    OnEachPass(Frame, [&](int pass, wxGenericProgressDialog*) {
      if (pass < 1 || stopped) return;
      stopped = true;
      if (click) {
        ClickOn(Frame->StartStopButton);
      } else {
        ClickStartStop();
      }
    });
    ClickStartStop();
    EXPECT_TRUE(stopped);
    ExpectIdle(Frame);
    Frame->StopSorting();  // a run that should not be would spoil the next case
  }
}

// The window manager's close request during a filling, which the progress dialog's event pass
// delivers, ends the filling at once and leaves the main loop, with no run left behind.
TEST_F(Fill, ClosingDuringTheFillingEndsTheProgram) {
  ChooseALongFilling(Frame);
  bool requested = false;
  bool closedDuringFill = false;
  int reportsAfterClose = -1;
  int32_t last = 0;
  Frame->BeforeClose = [&] {
    closedDuringFill = ProgressDialog() != nullptr;
    reportsAfterClose = 0;
  };
  Frame->DuringFill = [&](int32_t made) {
    last = made;
    if (reportsAfterClose >= 0) ++reportsAfterClose;
    if (!requested && ProgressDialog() != nullptr) {
      requested = true;
      RequestClose("Tauschwerk");
    }
  };
  ClickStartStop();
  EXPECT_TRUE(requested);
  EXPECT_TRUE(closedDuringFill);
  // It stops at the report whose event pass handled the close, or at the next one: long before
  // the end.
  EXPECT_LE(reportsAfterClose, 1);
  EXPECT_LT(last, 99999999 / 2);
  EXPECT_TRUE(ExitRequested());
  EXPECT_EQ(Frame->Sorting(), nullptr);
  EXPECT_EQ(ProgressDialog(), nullptr);
}

// Closed while Start paints the running window, before the filling: no filling, no run.
TEST_F(Fill, ClosingBeforeTheFillingStartsNone) {
  Frame->ElementCountComboBox->SetValue("2000000");
  bool filled = false;
  Frame->DuringFill = [&](int32_t) { filled = true; };
  bool closedWhileStarting = false;
  Frame->BeforeClose = [&] { closedWhileStarting = Frame->StartStopButton->GetLabel() == "&Stop"; };
  // Waiting in the queue when Start is clicked: Start's paint handles it.
  RequestClose("Tauschwerk");
  ClickStartStop();
  EXPECT_TRUE(closedWhileStarting);
  EXPECT_TRUE(ExitRequested());
  EXPECT_FALSE(filled);
  EXPECT_EQ(Frame->Sorting(), nullptr);
  EXPECT_EQ(Frame->StartStopButton->GetLabel(), "&Start");
}

}  // namespace
