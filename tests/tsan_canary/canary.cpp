// SPDX-License-Identifier: GPL-3.0-or-later
// A data race planted where the window's own threads meet, for ThreadSanitizer to find. A worker
// is started with TThread from a timer's notification, as a sort's worker is started from the
// click on "Start" (GLib dispatches both to wxWidgets), and writes a plain global; a tick of a
// second timer, on the GUI thread inside the main loop as the window's ticks are, then reads and
// writes it, with nothing ordering the two. The stacks ThreadSanitizer reports for it have the
// shape of a race between the window's tick and a sort's worker: our own functions, then the
// wxWidgets code that called them.
//
// With halt_on_error=1 ThreadSanitizer ends the program at its report, with status 66; should the
// race go unreported, the main loop ends and the status is 0. canary_test.sh checks which.

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/timer.h>

#include <atomic>
#include <cstdio>
#include <memory>

#include "engine/platform.h"

namespace {

// The race: a plain int, written by the worker and by the tick.
int CanaryShared = 0;
// Tells the tick that the worker has written. Relaxed, so that ThreadSanitizer sees it order
// nothing: the tick's access stays unordered with the worker's, whatever the timing.
std::atomic<bool> CanaryWritten{false};

std::unique_ptr<TThread> Worker;

[[gnu::noinline]] void* CanaryWorker(void*) {
  CanaryShared = 1;
  CanaryWritten.store(true, std::memory_order_relaxed);
  return nullptr;
}

[[gnu::noinline]] void CanaryTick() {
  ++CanaryShared;
}

// Starts the worker from GLib's dispatch of the timer, as a sort's worker is started.
class TStartTimer : public wxTimer {
 public:
  void Notify() override { Worker = TThread::Create(CanaryWorker, nullptr); }
};

// Ticks every 20 ms, as the window does, until the worker has written; then races with it and
// ends the main loop. Gives up after 500 ticks, 10 s at the least (status 2): the worker never ran.
class TTickTimer : public wxTimer {
 public:
  void Notify() override {
    constexpr int MaxTicks = 500;
    if (CanaryWritten.load(std::memory_order_relaxed)) {
      CanaryTick();
      wxEventLoopBase::GetActive()->ScheduleExit(0);
    } else if (++Ticks_ == MaxTicks) {
      std::fputs("canary: the worker did not write within 500 ticks\n", stderr);
      wxEventLoopBase::GetActive()->ScheduleExit(2);
    }
  }

 private:
  int Ticks_ = 0;
};

class TCanaryApp : public wxApp {
 public:
  bool OnInit() override {
    Start_.StartOnce(1);
    Tick_.Start(20);
    return true;
  }
  int OnExit() override {
    Tick_.Stop();
    if (Worker) Worker->WaitFor();
    return wxApp::OnExit();
  }

 private:
  TStartTimer Start_;
  TTickTimer Tick_;
};

}  // namespace

wxIMPLEMENT_APP(TCanaryApp);
