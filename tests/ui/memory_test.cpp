// SPDX-License-Identifier: GPL-3.0-or-later
// Arrays that cannot be allocated, in a child process whose address space is limited.

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/panel.h>

#include <cstdlib>

#include "address_space.h"
#include "gui_harness.h"
#include "sanitizers.h"

namespace {

#ifndef TAUSCHWERK_SANITIZED
// Starts algorithm on 99,999,999 elements with headroom bytes of address space beyond what the
// process has, and exits with 0 when the window shows the message and ends idle.
void StartWithoutMemory(TTestFrame* frame, const char* algorithm, size_t headroom) {
  frame->AlgorithmChoice->SetStringSelection(algorithm);
  frame->OrderChoice->SetSelection(3);
  frame->ElementCountComboBox->SetValue("99999999");
  LimitAddressSpace(headroom);
  TShownError shown;
  wxTEST_DIALOG(
      {
        wxCommandEvent click(wxEVT_BUTTON, frame->StartStopButton->GetId());
        click.SetEventObject(frame->StartStopButton);
        frame->StartStopButton->ProcessWindowEvent(click);
        PumpUntil([frame] { return frame->Sorting() == nullptr; });
      },
      TExpectError(shown));
  const bool idle = frame->Sorting() == nullptr && frame->SettingsPanel->IsEnabled() &&
                    frame->StartStopButton->GetLabel() == "&Start";
  const bool told =
      shown.Message == wxString::FromUTF8("Nicht genug Speicher f\u00fcr 99999999 Elemente!") &&
      shown.Caption == "Fehler";
  std::exit(idle && told ? 0 : 1);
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
  };
  const TCase cases[] = {
      {"the run's array (400 MB) does not fit", "Quicksort", size_t{200} << 20},
      {"the run fits, the window's copy of it does not", "Quicksort", size_t{600} << 20},
      {"the run fits, Mergesort's buffer (400 MB) does not", "Mergesort", size_t{600} << 20},
  };
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    EXPECT_EXIT(StartWithoutMemory(Frame, c.Algorithm, c.Headroom), testing::ExitedWithCode(0), "");
  }
#endif
}

}  // namespace
