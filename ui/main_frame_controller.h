#pragma once

#include "ui/main_frame.h"

// The Start/Stop logic of the main window: validation of the element count, creation, start and
// stop of a sorting run, the "Details" check box, and the timer tick that copies the run's state
// and ends the run in the window once it has ended.
class TMainFrameController : public TMainFrame {
 public:
  int OnStartStopClick(wxCommandEvent& event) override;
  int OnDetailsCheckBox(wxCommandEvent& event) override;
  int OnTick(wxTimerEvent& event) override;

  virtual int StartSorting();
  virtual int StopSorting();
  // Whether the element count is acceptable; shows the reason in an error box when it is not.
  virtual bool SettingsOK();

 protected:
  virtual int ToggleButtonLabel_();

 private:
  void ShowError(const wxString& message);
  static wxString NoMemoryMessage(size_t n);
};
