// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <optional>

#include "ui/counts_text.h"
#include "ui/main_frame.h"

class TFillDialog;
class TSound;

// The Start/Stop logic of the main window: validation of the element count, creation, start and
// stop of a sorting run, the "Details" check box, and the timer tick that copies the run's state
// and ends the run in the window once it has ended.
class TMainFrameController : public TMainFrame {
 public:
  int OnStartStopClick(wxCommandEvent& event) override;
  int OnDetailsCheckBox(wxCommandEvent& event) override;
  // A tick, every 1000 / FPS ms while a run exists (TRepaintTimer keeps the rate): one pass
  // copies the run's array and markers into the snapshot and builds the plot's raster from it
  // (RefreshArray, TPlotRaster::Build); a run that has ended is stopped with its final snapshot
  // (StopSorting); both views are painted at once; and input is handled until the next tick is due
  // (PumpMessagesOnce).
  int OnTick(wxTimerEvent& event) override;
  int OnClose(wxCloseEvent& event) override;
  // As the close does, a filling under way ends without a run, and no run starts any more.
  bool Destroy() override;

  virtual int StartSorting();
  // Ends the run, if any, with its final snapshot, and enables the settings. Returns 1 when it
  // showed an error box (the algorithm failed, or no memory for the final snapshot), else 0.
  virtual int StopSorting();
  // Whether the element count is acceptable; shows the reason in an error box when it is not.
  virtual bool SettingsOK();

  // The sound of the runs: off, with nothing opened, until the command line or F4 turns it on.
  // "Stop" and the close silence it at once.
  void UseSound(const std::optional<std::string>& file) override;
  void ToggleSound() override;
  // The pause of the run under way, shown in the window's title: "Tauschwerk (angehalten)".
  void TogglePause() override;
  void StepOnce() override;
  void StartPaused(bool paused) override;
  // The live slider's position reaches the run under way and every run started after; its tool
  // tip tells the step's time.
  void UseTempo(int32_t position) override;
  void ToggleCounts() override;
  void UseCounts() override;
  const TSound& Sound() const { return *Sound_; }

  TMainFrameController();
  ~TMainFrameController() override;

 protected:
  virtual int ToggleButtonLabel_();
  // Told how far the filling of a new run's array is; false to stop it.
  virtual bool OnFillProgress(int32_t made);

 private:
  enum class EMade { Run, NoRun, NoMemory };
  // Makes the run of n elements, while the window shows the filling: a run, none (the filling
  // was cancelled, or the window closed meanwhile), or none for want of memory (said in a box).
  EMade MakeRun_(int32_t n);
  // Undoes a start that made no run: the label "Start" again, the settings enabled.
  void UndoStart_();
  void ShowError(const wxString& message);
  static wxString NoMemoryMessage(size_t n);

  std::unique_ptr<TSound> Sound_;
  TFillDialog* Filling_ = nullptr;  // while a run's array is filled at Start
  // Shows in the title whether the run is paused.
  void ShowPaused(bool paused);
  // Holds the run, if any, and silences its tones (F5, F10 on a run that goes).
  void Pause();
  void OnTempoSlider(wxCommandEvent& event);
  // The overlay's lines from the snapshot's counts, when it is on and a run has been shown.
  void ShowCounts();

  bool StartPaused_ = false;  // every run starts held (--paused)
  bool TempoLive_ = false;    // the slider sets the tempo (--tempo)
  bool PrintCounts_ = false;  // every run's end writes its counts to standard output (--counts)
  std::optional<TRunDescription> Counted_;  // the run whose counts the snapshot holds
  bool Closing_ = false;  // the window was closed or destroyed: no run is to start any more
};
