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

// Exchanges the first two elements, then throws what Throw says.
class TFailing : public TSortingAlgorithm {
 public:
  enum EThrow { Error, OutOfMemory, NoException };
  // Static because the factory makes the object out of the test's reach; the test sets it before
  // each start, once the previous run is gone.
  static inline EThrow Throw = Error;

  int32_t Run(TSorting& run) override {
    Swap_(run.A, 0, 1);
    if (Throw == OutOfMemory) throw std::bad_alloc();
    // An int does not derive from std::exception, so it carries no text and only a catch-all
    // handler takes it.
    if (Throw == NoException) throw 42;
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
  // Three elements start as {2, 1, 0}; the single exchange makes them the {1, 2, 0} expected
  // below, so an unchanged or stale snapshot would not pass.
  Frame->OrderChoice->SetSelection(3);
  struct TCase {
    TFailing::EThrow Throw;
    const char* Message;
  };
  // The first message is the exception's own text, the second names the count set above, and the
  // third stands in where there is no text.
  for (const TCase& c : {TCase{TFailing::Error, "Der Puffer l\u00e4uft \u00fcber"},
                         TCase{TFailing::OutOfMemory, "Nicht genug Speicher f\u00fcr 3 Elemente!"},
                         TCase{TFailing::NoException, "Unbekannter Fehler"}}) {
    SCOPED_TRACE(c.Message);
    TFailing::Throw = c.Throw;
    TShownError shown;
    // The pumping belongs inside the macro: the failure reaches the window through the event loop,
    // and the box must open while TExpectError is there to answer it.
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
