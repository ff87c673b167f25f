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

// Where the memory ran out.
enum class EShortOf { RunsArray, WindowsCopy, AlgorithmsBuffer };

#ifndef TAUSCHWERK_SANITIZED
// Starts algorithm on 99,999,999 elements with headroom bytes of address space beyond what the
// process has, and exits with 0 when the window shows the message and ends idle, and the memory ran
// out where expected: with no run made, in a run that did not fail itself, or in a run whose
// algorithm failed for it (the message alike, the failure must be the algorithm's).
void StartWithoutMemory(TTestFrame* frame, const char* algorithm, size_t headroom,
                        EShortOf expected) {
  frame->AlgorithmChoice->SetStringSelection(algorithm);
  frame->OrderChoice->SetSelection(3);
  frame->ElementCountComboBox->SetValue("99999999");
  LimitAddressSpace(headroom);
  TShownError shown;
  std::shared_ptr<TSorting> run;
  wxTEST_DIALOG(
      {
        wxCommandEvent click(wxEVT_BUTTON, frame->StartStopButton->GetId());
        click.SetEventObject(frame->StartStopButton);
        frame->StartStopButton->ProcessWindowEvent(click);
        run = frame->Sorting();
        PumpUntil([frame] { return frame->Sorting() == nullptr; });
      },
      TExpectError(shown));
  const bool idle = frame->Sorting() == nullptr && frame->SettingsPanel->IsEnabled() &&
                    frame->StartStopButton->GetLabel() == "&Start";
  const bool told =
      shown.Message == wxString::FromUTF8("Nicht genug Speicher f\u00fcr 99999999 Elemente!") &&
      shown.Caption == "Fehler";
  EShortOf where = EShortOf::RunsArray;
  if (run != nullptr) {
    where = run->Failure() && run->Failure()->OutOfMemory ? EShortOf::AlgorithmsBuffer
                                                          : EShortOf::WindowsCopy;
  }
  std::exit(idle && told && where == expected ? 0 : 1);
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
    EShortOf Where;
  };
  const TCase cases[] = {
      {"the run's array (400 MB) does not fit", "Quicksort", size_t{200} << 20,
       EShortOf::RunsArray},
      {"the run fits, the window's copy of it does not", "Quicksort", size_t{600} << 20,
       EShortOf::WindowsCopy},
      {"the run fits, Mergesort's buffer (400 MB) does not", "Mergesort", size_t{600} << 20,
       EShortOf::AlgorithmsBuffer},
  };
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    EXPECT_EXIT(StartWithoutMemory(Frame, c.Algorithm, c.Headroom, c.Where),
                testing::ExitedWithCode(0), "");
  }
#endif
}

}  // namespace
