// SPDX-License-Identifier: GPL-3.0-or-later
// A run whose algorithm fails on the worker: the window says so.

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/panel.h>

#include <new>
#include <stdexcept>

#include "engine/sorting_algorithm.h"
#include "gui_harness.h"

namespace {

// Exchanges the first two elements, then throws.
class TFailing : public TSortingAlgorithm {
 public:
  static inline bool OutOfMemory = false;

  int32_t Run(TSorting& run) override {
    Swap_(run.A, 0, 1);
    if (OutOfMemory) throw std::bad_alloc();
    throw std::runtime_error("Der Puffer l\u00e4uft \u00fcber");
  }
};

using Failure = GuiTest;

TEST_F(Failure, ARunWhoseAlgorithmFailsShowsWhyAndKeepsItsArray) {
  RegisterAlgorithmForTesting("Failing", []() -> std::unique_ptr<TSortingAlgorithm> {
    return std::make_unique<TFailing>();
  });
  Frame->AlgorithmChoice->Append("Failing");
  Frame->AlgorithmChoice->SetStringSelection("Failing");
  Frame->ElementCountComboBox->SetValue("3");
  Frame->OrderChoice->SetSelection(3);
  struct TCase {
    bool OutOfMemory;
    const char* Message;
  };
  for (const TCase& c : {TCase{false, "Der Puffer l\u00e4uft \u00fcber"},
                         TCase{true, "Nicht genug Speicher f\u00fcr 3 Elemente!"}}) {
    SCOPED_TRACE(c.Message);
    TFailing::OutOfMemory = c.OutOfMemory;
    TShownError shown;
    wxTEST_DIALOG(
        {
          ClickStartStop();
          PumpUntil([this] { return Frame->Sorting() == nullptr; });
        },
        TExpectError(shown));
    EXPECT_EQ(shown.Message, wxString::FromUTF8(c.Message));
    EXPECT_EQ(shown.Caption, "Fehler");
    EXPECT_EQ(Frame->Sorting(), nullptr);
    EXPECT_EQ(Frame->StartStopButton->GetLabel(), "&Start");
    EXPECT_TRUE(Frame->SettingsPanel->IsEnabled());
    EXPECT_EQ(Snapshot(), (std::vector<int32_t>{1, 2, 0}));  // as the algorithm left it
  }
}

}  // namespace
