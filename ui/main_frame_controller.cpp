// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main_frame_controller.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include <cstdio>
#include <new>
#include <optional>
#include <system_error>

#include "engine/sorting.h"
#include "sound/sound.h"
#include "ui/counts_text.h"
#include "ui/element_count.h"
#include "ui/fill_dialog.h"
#include "ui/message_pump.h"
#include "ui/panel_canvas.h"

TMainFrameController::TMainFrameController() : Sound_(std::make_unique<TSound>()) {}
TMainFrameController::~TMainFrameController() = default;

int TMainFrameController::OnStartStopClick(wxCommandEvent& /*event*/) {
  if (Closing_) return 0;  // a click that came after the close: the program is ending
  if (Filling_ != nullptr) {
    Filling_->Cancel();  // "Stop" while the array is being filled
  } else if (Sorting_ == nullptr) {
    StartSorting();
  } else {
    StopSorting();
    Sound_->Silence();  // the run's last tones, and its sweep if it had just finished
  }
  return 0;
}

int TMainFrameController::OnDetailsCheckBox(wxCommandEvent& event) {
  if (Sorting_ != nullptr) Sorting_->ShowDetails(event.IsChecked() ? 1 : 0);
  return 0;
}

int TMainFrameController::StartSorting() {
  if (Sorting_ != nullptr || Filling_ != nullptr) return 0;
  SettingsPanel->Disable();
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
  const EMade made = Closing_ ? EMade::NoRun : MakeRun_(static_cast<int32_t>(n));
  if (made != EMade::Run) {  // closed while it painted or filled, cancelled, or no memory
    UndoStart_();
    if (made == EMade::NoMemory) ElementCountComboBox->SetFocus();
    return 0;
  }
  Sorting_->ShowDetails(DetailsCheckBox->IsChecked() ? 1 : 0);
  Sorting_->SetTones(Sound_->Tones());
  Counted_ =
      TRunDescription{AlgorithmChoice->GetStringSelection().utf8_string(), static_cast<uint64_t>(n),
                      OrderChoice->GetStringSelection().utf8_string(), TSorting::SeedOfEveryRun()};
  Snapshot_.SetCounts({});
  if (TempoLive_) Sorting_->SetTempo(TempoSlider->GetValue());
  if (StartPaused_) {
    Sorting_->SetPaused(true);
    ShowPaused(true);
  }
  RepaintTimer_->Start();
  try {
    Sorting_->Start();
  } catch (const std::system_error&) {
    StopSorting();
    ShowError(L"Der Sortierlauf konnte nicht gestartet werden!");
  } catch (const std::bad_alloc&) {  // no memory for the worker's argument or its thread
    if (StopSorting() == 0) ShowError(NoMemoryMessage(static_cast<size_t>(n)));
  }
  return 0;
}

TMainFrameController::EMade TMainFrameController::MakeRun_(int32_t n) {
  try {
    TFillDialog progress(this, n, OrderChoice->GetStringSelection());
    Filling_ = &progress;
    struct TFilled {
      TFillDialog*& Filling;
      ~TFilled() { Filling = nullptr; }
    } filled{Filling_};
    Sorting_ = TSorting::Create(AlgorithmChoice->GetStringSelection().utf8_string(), n,
                                EOrders::Create(OrderChoice->GetSelection()), this,
                                [this](int32_t made) { return OnFillProgress(made); });
  } catch (const std::bad_alloc&) {
    // Eight digits allow 99,999,999 elements: 400 MB for the run, as much for the snapshot.
    ShowError(NoMemoryMessage(static_cast<size_t>(n)));
    return EMade::NoMemory;
  }
  return Sorting_ != nullptr ? EMade::Run : EMade::NoRun;
}

void TMainFrameController::UndoStart_() {
  ToggleButtonLabel_();
  SettingsPanel->Enable(true);
}

bool TMainFrameController::OnFillProgress(int32_t made) {
  return Filling_->Update(made);
}

int TMainFrameController::OnClose(wxCloseEvent& event) {
  Closing_ = true;  // a filling or a start under way ends without a run: the program ends next
  if (Filling_ != nullptr) Filling_->Cancel();
  TMainFrame::OnClose(event);
  Sound_->Close();  // after the run: its worker hands over nothing more
  return 0;
}

bool TMainFrameController::Destroy() {
  Closing_ = true;
  if (Filling_ != nullptr) Filling_->Cancel();
  return TMainFrame::Destroy();
}

void TMainFrameController::TogglePause() {
  if (Sorting_ == nullptr) return;
  if (Sorting_->IsPaused()) {
    Sorting_->SetPaused(false);
    ShowPaused(false);
  } else {
    Pause();
  }
}

void TMainFrameController::StepOnce() {
  if (Sorting_ == nullptr) return;
  if (!Sorting_->IsPaused()) {
    Pause();
  } else {
    Sorting_->StepOnce();
  }
}

void TMainFrameController::Pause() {
  Sorting_->SetPaused(true);
  ShowPaused(true);
  Sound_->Silence();  // a held step's tone, which at a slow tempo would sound on
}

void TMainFrameController::UseTempo(int32_t position) {
  TempoSlider->SetValue(position);
  if (!TempoLive_) TempoSlider->Bind(wxEVT_SLIDER, &TMainFrameController::OnTempoSlider, this);
  TempoLive_ = true;
  wxCommandEvent moved(wxEVT_SLIDER, TempoSlider->GetId());
  moved.SetInt(TempoSlider->GetValue());
  OnTempoSlider(moved);
}

void TMainFrameController::OnTempoSlider(wxCommandEvent& event) {
  const int32_t position = event.GetInt();
  if (Sorting_ != nullptr) Sorting_->SetTempo(position);
  const wxString time = wxString::FromUTF8(NTempo::StepTimeText(position));
  TempoSlider->SetToolTip(position == NTempo::Fastest ? "Tempo: " + time
                                                      : "Tempo: " + time + " je Schritt");
  if (Overlay_.IsOn() && Counted_) {
    ShowCounts();
    PaintPanelCanvas->Refresh(false);
  }
}

void TMainFrameController::StartPaused(bool paused) {
  StartPaused_ = paused;
}

void TMainFrameController::ShowPaused(bool paused) {
  SetTitle(paused ? L"Tauschwerk (angehalten)" : L"Tauschwerk");
  if (Overlay_.IsOn()) {
    ShowCounts();
    PaintPanelCanvas->Refresh(false);
  }
}

void TMainFrameController::ToggleCounts() {
  Overlay_.SetOn(!Overlay_.IsOn());
  ShowCounts();
  PaintPanelCanvas->Refresh(false);
}

void TMainFrameController::UseCounts() {
  Overlay_.SetOn(true);
  PrintCounts_ = true;
}

void TMainFrameController::ShowCounts() {
  if (!Overlay_.IsOn() || !Counted_) return;
  const bool paused = Sorting_ != nullptr && Sorting_->IsPaused();
  const char* tempo = TempoLive_ ? NTempo::StepTimeText(TempoSlider->GetValue()) : nullptr;
  Overlay_.Show(OverlayLines(*Counted_, Snapshot_.Counts(), tempo, paused),
                PaintPanelCanvas->GetContentScaleFactor());
}

void TMainFrameController::UseSound(const std::optional<std::string>& file) {
  Sound_->Close();
  Sound_ = std::make_unique<TSound>(file);
  Sound_->SetOn(true);
}

void TMainFrameController::ToggleSound() {
  Sound_->SetOn(!Sound_->IsOn());
}

int TMainFrameController::StopSorting() {
  size_t missing = 0;  // elements of a final snapshot there was no memory for
  std::optional<TSorting::TFailure> failure;
  size_t n = 0;
  if (Sorting_ != nullptr) {
    RepaintTimer_->Stop();
    const bool endedItself = Sorting_->IsRunning() == 0;
    Sorting_->Stop();  // waits for the worker, or returns at once when it has stopped itself
    n = Sorting_->A.size();
    if (!RefreshArray(Sorting_->A, Sorting_->L, Sorting_->R)) missing = n;
    failure = Sorting_->Failure();
    Snapshot_.SetCounts(Sorting_->Counts());
    if (PrintCounts_ && Counted_) {
      const std::string line = CountsLine(*Counted_, Snapshot_.Counts(), endedItself && !failure);
      std::fputs((line + "\n").c_str(), stdout);
      std::fflush(stdout);
    }
    const bool paused = Sorting_->IsPaused();
    Sorting_ = nullptr;
    if (paused) ShowPaused(false);  // the next run starts as the options say
    ShowCounts();
    ToggleButtonLabel_();
  }
  SettingsPanel->Enable(true);
  int told = 0;
  if (failure) {
    // The algorithm gave up; the window shows the array as it left it. Without memory for its
    // work there is usually none for the final snapshot either: one message says both.
    ShowError(failure->OutOfMemory ? NoMemoryMessage(n)
                                   : wxString::FromUTF8(failure->Message.data()));
    if (failure->OutOfMemory) missing = 0;
    told = 1;
  }
  if (missing > 0) {
    ShowError(NoMemoryMessage(missing));
    told = 1;
  }
  return told;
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
  try {
    wxMessageBox(message, "Fehler", wxOK | wxICON_ERROR, this, -1, -1);
  } catch (const std::bad_alloc&) {  // no memory for the box: said where it costs none
    std::fputs(message.utf8_str().data(), stderr);
    std::fputc('\n', stderr);
  }
}

int TMainFrameController::OnTick(wxTimerEvent& event) {
  if (Sorting_ != nullptr) {
    if (Sorting_->IsRunning()) {
      // The counts before the array: the array then shows at least what they count.
      Snapshot_.SetCounts(Sorting_->Counts());
      ShowCounts();
      if (!RefreshArray(Sorting_->A, Sorting_->L, Sorting_->R)) {
        // No memory for the snapshot: the run ends. Its final copy may find the memory, else
        // StopSorting says that there was none.
        const size_t n = Sorting_->A.size();
        if (StopSorting() == 0) ShowError(NoMemoryMessage(n));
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
