// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <wx/string.h>

#include <cstdint>
#include <memory>

class wxProgressDialog;
class wxWindow;

// What the window shows while a run's array is filled at Start. A filling that takes longer than
// 0.3 s gets a dialog "Elemente werden erzeugt" with the count and the order, its bar brought
// forward at most every 50 ms, and a button "Abbrechen" (Escape too). The main window stays
// usable meanwhile: it repaints, and its close button and its "Stop" end the filling.
class TFillDialog {
 public:
  TFillDialog(wxWindow* window, int32_t n, const wxString& order);
  ~TFillDialog();
  TFillDialog(const TFillDialog&) = delete;
  TFillDialog& operator=(const TFillDialog&) = delete;

  // Told by the filling how many elements are made; false when the filling is to stop.
  bool Update(int32_t made);
  // Ends the filling at its next update.
  void Cancel() { Cancelled_ = true; }

  static constexpr uint32_t DialogAfterMs = 300;
  static constexpr uint32_t UpdateEveryMs = 50;

 private:
  void ShowDialog();

  wxWindow* Window_;
  int32_t Count_;
  wxString Message_;
  uint32_t Started_;
  uint32_t Updated_ = 0;
  bool Busy_ = true;  // the busy cursor, until the dialog shows
  bool Cancelled_ = false;
  std::unique_ptr<wxProgressDialog> Dialog_;
};
