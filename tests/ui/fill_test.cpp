// SPDX-License-Identifier: GPL-3.0-or-later
// Starting a run: what the window shows while the run's array is filled.

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/panel.h>
#include <wx/progdlg.h>
#include <wx/timer.h>

#include "gui_harness.h"

namespace {

using Fill = GuiTest;

// The progress dialog of the filling, if one is shown.
wxGenericProgressDialog* ProgressDialog() {
  for (wxWindow* window : wxTopLevelWindows) {
    if (auto* dialog = dynamic_cast<wxGenericProgressDialog*>(window)) {
      if (dialog->IsShown()) return dialog;
    }
  }
  return nullptr;
}

// The control row on the screen: the settings, the slider, "Details" and the button.
TImage ControlRow(TTestFrame* frame) {
  wxRect row = frame->SettingsPanel->GetScreenRect();
  row.Union(frame->StartStopButton->GetScreenRect());
  return GrabScreen(row);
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
  Pump(std::chrono::milliseconds(200));
  const TImage running = ControlRow(Frame);
  ClickStartStop();
  ASSERT_FALSE(filling.Rgb.empty());
  EXPECT_FALSE(running.Rgb == idle.Rgb);
  EXPECT_TRUE(filling.Rgb == running.Rgb);
}

// A long filling shows its progress; "Abbrechen" or Escape cancel it: no run, the window idle
// and still showing the previous run's final snapshot.
TEST_F(Fill, ALongFillingShowsItsProgressAndCanBeCancelled) {
  Frame->ShowSnapshot({2, 0, 1}, 0, 2);
  Frame->ElementCountComboBox->SetValue("99999999");
  Frame->OrderChoice->SetSelection(2);
  wxString title;
  wxString message;
  wxString button;
  Frame->DuringFill = [&](int32_t) {
    wxGenericProgressDialog* dialog = ProgressDialog();
    if (dialog == nullptr || !title.empty()) return;
    title = dialog->GetTitle();
    message = dialog->GetMessage();
    button = dialog->FindWindow(wxID_CANCEL)->GetLabel();
    EXPECT_TRUE(Frame->IsEnabled());  // the window stays usable meanwhile
    wxKeyEvent escape(wxEVT_CHAR_HOOK);
    escape.m_keyCode = WXK_ESCAPE;
    dialog->ProcessWindowEvent(escape);
  };
  ClickStartStop();
  EXPECT_EQ(title, "Elemente werden erzeugt");
  EXPECT_EQ(message, "99999999 Elemente, fast sortiert");
  EXPECT_EQ(button, "Abbrechen");
  EXPECT_EQ(Frame->Sorting(), nullptr);
  EXPECT_EQ(ProgressDialog(), nullptr);
  EXPECT_EQ(Frame->StartStopButton->GetLabel(), "&Start");
  EXPECT_TRUE(Frame->SettingsPanel->IsEnabled());
  EXPECT_FALSE(Frame->Timer()->IsRunning());
  EXPECT_EQ(Snapshot(), (std::vector<int32_t>{2, 0, 1}));
}

// The close button during a filling stops it and leaves the main loop, with no run left behind.
TEST_F(Fill, ClosingDuringTheFillingEndsTheProgram) {
  Frame->ElementCountComboBox->SetValue("99999999");
  Frame->OrderChoice->SetSelection(2);
  bool closed = false;
  Frame->DuringFill = [&](int32_t) {
    if (ProgressDialog() != nullptr && !closed) {
      closed = true;
      Frame->Close();
    }
  };
  ClickStartStop();
  EXPECT_TRUE(closed);
  EXPECT_TRUE(ExitRequested());
  EXPECT_EQ(Frame->Sorting(), nullptr);
  EXPECT_EQ(ProgressDialog(), nullptr);
}

// Closed while Start paints the running window, before the filling: no filling, no run.
TEST_F(Fill, ClosingBeforeTheFillingStartsNone) {
  Frame->ElementCountComboBox->SetValue("2000000");
  bool filled = false;
  Frame->DuringFill = [&](int32_t) { filled = true; };
  RequestClose("Tauschwerk");
  ClickStartStop();
  EXPECT_TRUE(ExitRequested());
  EXPECT_FALSE(filled);
  EXPECT_EQ(Frame->Sorting(), nullptr);
  EXPECT_EQ(Frame->StartStopButton->GetLabel(), "&Start");
}

}  // namespace
