// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/fill_dialog.h"

#include <wx/button.h>
#include <wx/progdlg.h>
#include <wx/utils.h>

#include <algorithm>

#include "engine/platform.h"

TFillDialog::TFillDialog(wxWindow* window, int32_t n, const wxString& order)
    : Window_(window),
      Count_(n),
      Message_(wxString::Format("%d Elemente, %s", n, order)),
      Started_(MillisecondsSinceBoot()) {
  wxBeginBusyCursor();
}

TFillDialog::~TFillDialog() {
  if (Busy_) wxEndBusyCursor();
}

bool TFillDialog::Update(int32_t made) {
  if (Cancelled_) return false;
  const uint32_t now = MillisecondsSinceBoot();
  if (Dialog_ == nullptr) {
    if (now - Started_ < DialogAfterMs) return true;
    ShowDialog();
  } else if (now - Updated_ < UpdateEveryMs) {
    return true;
  }
  Updated_ = now;
  // Below the maximum: at the maximum the dialog would turn into a finished one.
  if (!Dialog_->Update(std::min(made, Count_ - 1))) Cancelled_ = true;
  return !Cancelled_;
}

void TFillDialog::ShowDialog() {
  if (Busy_) wxEndBusyCursor();
  Busy_ = false;
  Dialog_ = std::make_unique<wxProgressDialog>("Elemente werden erzeugt", Message_, Count_, Window_,
                                               wxPD_CAN_ABORT | wxPD_AUTO_HIDE);
  // The button speaks the window's language, whatever the system's.
  if (auto* cancel = dynamic_cast<wxButton*>(Dialog_->FindWindow(wxID_CANCEL))) {
    cancel->SetLabel("Abbrechen");
    Dialog_->Layout();
  }
  // The dialog disables its parent; the window stays usable, so that it can be closed.
  Window_->Enable();
}
