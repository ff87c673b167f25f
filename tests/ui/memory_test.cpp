// Arrays that cannot be allocated, in a child process whose address space is limited.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/panel.h>

#include <cstdlib>
#include <fstream>

#include "gui_harness.h"
#include "sanitizers.h"

namespace {

#ifndef TAUSCHWERK_SANITIZED
// Limits the address space to what the process has now plus headroom.
void LimitAddressSpace(size_t headroom) {
  std::ifstream statm("/proc/self/statm");
  size_t pages = 0;
  statm >> pages;
  const rlim_t limit = pages * 4096 + headroom;
  const rlimit value{limit, limit};
  setrlimit(RLIMIT_AS, &value);
}

// Exits with 0 when a start whose array does not fit shows the message and leaves the window
// idle, or (snapshot = true) when the run fits but the window's copy of it does not.
void StartWithoutMemory(TTestFrame* frame, bool snapshot) {
  frame->AlgorithmChoice->SetStringSelection("Quicksort");
  frame->OrderChoice->SetSelection(3);
  frame->ElementCountComboBox->SetValue("99999999");
  LimitAddressSpace(snapshot ? (size_t{600} << 20) : (size_t{200} << 20));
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

TEST_F(Memory, ARunTooLargeForMemoryIsRefused) {
#ifdef TAUSCHWERK_SANITIZED
  GTEST_SKIP() << "a sanitizer reserves more address space than the limit allows";
#else
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(StartWithoutMemory(Frame, false), testing::ExitedWithCode(0), "");
#endif
}

TEST_F(Memory, ASnapshotTooLargeForMemoryEndsTheRun) {
#ifdef TAUSCHWERK_SANITIZED
  GTEST_SKIP() << "a sanitizer reserves more address space than the limit allows";
#else
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(StartWithoutMemory(Frame, true), testing::ExitedWithCode(0), "");
#endif
}

}  // namespace
