// SPDX-License-Identifier: GPL-3.0-or-later
// A data race planted in the real program, for ThreadSanitizer to find. The application is the
// program's own, started with the command line it is given (the test asks for a start); before the
// start it selects an algorithm of the canary's own in the window's list, as a user would choose
// one. That algorithm's worker writes the first element of the run's array once with a plain
// 32-bit store, where every write of the engine is a whole-word atomic one, and then takes steps
// until the run is stopped. The window's tick, copying the run's array into its snapshot, reads
// that element with nothing ordering the two: the race between a sort's worker and the tick that
// the engine's atomic words exist to prevent.
//
// With halt_on_error=1 ThreadSanitizer ends the program at its report, with status 66; should the
// race go unreported, the canary closes the window after a minute and the program ends with
// status 0. canary_test.sh checks which.

#include <wx/app.h>
#include <wx/choice.h>
#include <wx/timer.h>
#include <wx/window.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "app/application.h"
#include "engine/platform.h"
#include "engine/sorting.h"
#include "engine/sorting_algorithm.h"
#include "ui/main_frame_base.h"

namespace {

constexpr const char* CanaryName = "Wettlauf";

// The race: the run's first element written as a plain int32_t, not as a TWord, and not marked
// (a mark is stored with release, which would order the write before the tick that takes it): the
// first tick of the run copies the whole array and reads it.
[[gnu::noinline]] void PlainWrite(TSorting& run) {
  reinterpret_cast<int32_t*>(run.A.Unmarked())[0] = 0;
}

class TRacer : public TSortingAlgorithm {
 public:
  int32_t Run(TSorting& run) override {
    PlainWrite(run);
    // Paced steps, so that the run stays on and the ticks go on copying until the report.
    while (run.Update(1) != 0) {
    }
    return 0;
  }
};

class TGiveUpTimer : public wxTimer {
 public:
  void Notify() override { wxTheApp->GetTopWindow()->Close(); }
};

class TCanaryApp : public TApplication {
 public:
  bool OnInit() override {
    RegisterAlgorithmForTesting(CanaryName, []() -> std::unique_ptr<TSortingAlgorithm> {
      return std::make_unique<TRacer>();
    });
    if (!TApplication::OnInit()) return false;
    // The start that the command line asked for is queued: it runs the algorithm selected now.
    auto* frame = dynamic_cast<TMainFrameBase*>(GetTopWindow());
    if (frame == nullptr) return false;
    frame->AlgorithmChoice->Append(CanaryName);
    frame->AlgorithmChoice->SetStringSelection(CanaryName);
    GiveUp_.StartOnce(60'000);
    return true;
  }

 private:
  TGiveUpTimer GiveUp_;
};

}  // namespace

int main(int argc, char** argv) {
  setenv("GDK_BACKEND", "x11", 0);
  BeginTimerResolution();
  wxApp::SetInstance(new TCanaryApp());
  wxEntry(argc, argv);
  return 2;  // the application ends the process itself, at the close
}
