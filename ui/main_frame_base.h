// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <wx/frame.h>

#include <array>
#include <optional>
#include <string>

#include "engine/sorting_algorithm.h"

class wxButton;
class wxCheckBox;
class wxChoice;
class wxComboBox;
class wxPanel;
class wxSlider;
class wxStaticText;

// The form of the main window: creates every control, arranges them with box sizers and routes
// the close, size, "Details" and Start/Stop events to overridable handlers, which here only let
// the event go on.
class TMainFrameBase : public wxFrame {
 public:
  // Caption, system menu, minimise, maximise and close boxes, resizable border, tab traversal.
  static constexpr long Style = 0x20081e40;

  // Creates the native frame with exactly these arguments, then builds it (OnInit).
  virtual TMainFrameBase* Create(wxWindow* parent, int id, const wxString& title, int x, int y,
                                 int w, int h, long style);

  virtual int OnInit();
  virtual int OnClose(wxCloseEvent& event);
  virtual int OnSize(wxSizeEvent& event);
  virtual int OnDetailsCheckBox(wxCommandEvent& event);
  virtual int OnStartStopClick(wxCommandEvent& event);

  // Presses "Start"/"Stop" as a click on the button does: the same handler, the same checks.
  void PressStartStop();
  // Full screen or back to the window's size before it (F11 toggles).
  void SetFullScreen(bool full);
  // Turns the sound on, through the sound device or into a WAV file (F4 toggles it). The form has
  // no sound: the controller makes it.
  virtual void UseSound(const std::optional<std::string>& file);
  virtual void ToggleSound();
  // Holds the run at its next paced step or lets it go on (F5); lets a held run take one paced
  // step, or holds one that goes (F10); with paused, every run starts held at its first paced step
  // (--paused). The form has no run: the controller pauses it.
  virtual void TogglePause();
  virtual void StepOnce();
  virtual void StartPaused(bool paused);
  // Makes the tempo slider live at position (--tempo): from then on its position sets the time of
  // a paced step (NTempo), of the run under way at once. Without it the slider changes nothing.
  virtual void UseTempo(int32_t position);
  // Shows the counts of the run over the plot, or hides them (F3); with --counts they show from
  // the start and every run's end writes them in a line to standard output.
  virtual void ToggleCounts();
  virtual void UseCounts();

  wxPanel* FramePanel = nullptr;
  wxPanel* SettingsPanel = nullptr;
  wxChoice* AlgorithmChoice = nullptr;
  wxStaticText* StaticText1 = nullptr;
  wxComboBox* ElementCountComboBox = nullptr;
  wxStaticText* StaticText2 = nullptr;
  wxChoice* OrderChoice = nullptr;
  wxStaticText* StaticText21 = nullptr;
  wxSlider* TempoSlider = nullptr;
  wxCheckBox* DetailsCheckBox = nullptr;
  wxButton* StartStopButton = nullptr;
  wxStaticText* StartStopButtonAltLabelStaticText = nullptr;
  wxPanel* PaintPanel = nullptr;
  wxPanel* ArrowPanel = nullptr;

 private:
  static void OnClose_(wxCloseEvent& event);
  static void OnSize_(wxSizeEvent& event);
  static void OnDetailsCheckBox_(wxCommandEvent& event);
  static void OnStartStopClick_(wxCommandEvent& event);
  void OnCharHook_(wxKeyEvent& event);

  std::optional<wxSize> Windowed_;  // the inside's size before full screen, once there was one
};

// The algorithm names of the list, in order: the registry's, then "AVLSort", which has no
// algorithm.
extern const std::array<const char*, Algorithms.size() + 1> AlgorithmNames;
// The names of the order list, in order (UTF-8).
extern const char* const OrderNames[4];
