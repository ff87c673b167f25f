// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main_frame_controller.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include <new>
#include <optional>
#include <system_error>

#include "engine/sorting.h"
#include "ui/element_count.h"
#include "ui/fill_progress.h"
#include "ui/message_pump.h"

int TMainFrameController::OnStartStopClick(wxCommandEvent& /*event*/) {
  if (Closing_) return 0;  // a click that came after the close: the program is ending
  if (Filling_ != nullptr) {
    Filling_->Cancel();  // "Stop" while the array is being filled
  } else if (Sorting_ == nullptr) {
    StartSorting();
  } else {
    StopSorting();
  }
  return 0;
}

int TMainFrameController::OnDetailsCheckBox(wxCommandEvent& event) {
  if (Sorting_ != nullptr) Sorting_->ShowDetails(event.IsChecked() ? 1 : 0);
  return 0;
}

int TMainFrameController::StartSorting() {
  SettingsPanel->Disable();
  if (Sorting_ != nullptr || Filling_ != nullptr) return 0;
  if (!SettingsOK()) {
    StopSorting();
    ElementCountComboBox->SetFocus();
    return 0;
  }
  ToggleButtonLabel_();
  const wxString count = ElementCountComboBox->GetValue();
  long n = 0;
  if (!count.empty()) count.ToLong(&n);
  // The disabled settings and the new label on the screen before the array is filled; before a
  // filling that takes a while, with the controls' fade into their disabled look (GTK's takes
  // 200 ms) ended.
  constexpr long LongFilling = 1000000;
  PaintNow(FramePanel, std::chrono::milliseconds(n >= LongFilling ? 250 : 0));
  if (Closing_) {  // closed while it painted
    ToggleButtonLabel_();
    SettingsPanel->Enable(true);
    return 0;
  }
  try {
    TFillProgress progress(this, static_cast<int32_t>(n), OrderChoice->GetStringSelection());
    Filling_ = &progress;
    struct TFilled {
      TFillProgress*& Filling;
      ~TFilled() { Filling = nullptr; }
    } filled{Filling_};
    Sorting_ =
        TSorting::Create(AlgorithmChoice->GetStringSelection().utf8_string(),
                         static_cast<int32_t>(n), EOrders::Create(OrderChoice->GetSelection()),
                         this, [this](int32_t made) { return OnFillProgress(made); });
  } catch (const std::bad_alloc&) {
    // Eight digits allow 99,999,999 elements: 400 MB for the run, as much for the snapshot.
    ShowError(NoMemoryMessage(static_cast<size_t>(n)));
    ToggleButtonLabel_();
    SettingsPanel->Enable(true);
    ElementCountComboBox->SetFocus();
    return 0;
  }
  if (Sorting_ == nullptr) {  // the filling was cancelled, or the window closed meanwhile
    ToggleButtonLabel_();
    SettingsPanel->Enable(true);
    return 0;
  }
  Sorting_->ShowDetails(DetailsCheckBox->IsChecked() ? 1 : 0);
  RepaintTimer_->Start(std::chrono::milliseconds(1000 / TSorting::FPS));
  try {
    Sorting_->Start();
  } catch (const std::system_error&) {
    StopSorting();
    ShowError(L"Der Sortierlauf konnte nicht gestartet werden!");
  }
  return 0;
}

bool TMainFrameController::OnFillProgress(int32_t made) {
  return Filling_->Update(made) && !Closing_;
}

int TMainFrameController::OnClose(wxCloseEvent& event) {
  Closing_ = true;  // a filling or a start under way ends without a run: the program ends next
  if (Filling_ != nullptr) Filling_->Cancel();
  return TMainFrame::OnClose(event);
}

int TMainFrameController::StopSorting() {
  size_t missing = 0;  // elements of a final snapshot there was no memory for
  std::optional<TSorting::TFailure> failure;
  size_t n = 0;
  if (Sorting_ != nullptr) {
    RepaintTimer_->Stop();
    Sorting_->Stop();  // waits for the worker, or returns at once when it has stopped itself
    n = Sorting_->A.size();
    if (!RefreshArray(Sorting_->A, Sorting_->L, Sorting_->R)) missing = n;
    failure = Sorting_->Failure();
    Sorting_ = nullptr;
    ToggleButtonLabel_();
  }
  SettingsPanel->Enable(true);
  if (failure) {
    // The algorithm gave up; the window shows the array as it left it. Without memory for its
    // work there is usually none for the final snapshot either: one message says both.
    ShowError(failure->OutOfMemory ? NoMemoryMessage(n)
                                   : wxString::FromUTF8(failure->Message.data()));
    if (failure->OutOfMemory) missing = 0;
  }
  if (missing > 0) ShowError(NoMemoryMessage(missing));
  return 0;
}

int TMainFrameController::ToggleButtonLabel_() {
  const wxString shown = StartStopButton->GetLabel();
  StartStopButton->SetLabel(StartStopButtonAltLabelStaticText->GetLabel());
  StartStopButtonAltLabelStaticText->SetLabel(shown);
  return 0;
}

bool TMainFrameController::SettingsOK() {
  const TElementCount check = CheckElementCount(ElementCountComboBox->GetValue().utf8_string());
  ElementCountComboBox->SetValue(wxString::FromUTF8(check.Trimmed));
  if (!check.Error) return true;
  ShowError(wxString::FromUTF8(*check.Error));
  return false;
}

wxString TMainFrameController::NoMemoryMessage(size_t n) {
  return wxString::Format(L"Nicht genug Speicher f\u00fcr %lu Elemente!",
                          static_cast<unsigned long>(n));
}

void TMainFrameController::ShowError(const wxString& message) {
  Told_ = true;
  wxMessageBox(message, "Fehler", wxOK | wxICON_ERROR, this, -1, -1);
}

int TMainFrameController::OnTick(wxTimerEvent& event) {
  if (Sorting_ != nullptr) {
    if (Sorting_->IsRunning()) {
      if (!RefreshArray(Sorting_->A, Sorting_->L, Sorting_->R)) {
        // No memory for the snapshot: the run ends; StopSorting tells when its copy fails too.
        const size_t n = Sorting_->A.size();
        Told_ = false;
        StopSorting();
        if (A_.size() == n && !Told_) ShowError(NoMemoryMessage(n));
      }
    } else {
      StopSorting();
    }
    RepaintPanels_();
    PaintPanelsNow();
  }
  event.Skip(true);
  PumpMessagesOnce(RepaintTimer_->UntilNextTick());
  return 0;
}
