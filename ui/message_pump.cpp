// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/message_pump.h"

#include <wx/evtloop.h>
#include <wx/utils.h>
#include <wx/window.h>

void PumpMessagesOnce(std::chrono::milliseconds waitAtMost) {
  static bool inProgress = false;
  wxEventLoopBase* loop = wxEventLoopBase::GetActive();
  // A handler dispatched below may be a timer tick that calls this again; the inner call ends
  // here.
  if (inProgress || loop == nullptr) return;
  inProgress = true;
  struct TPassOver {  // also when a handler throws: the next tick makes its pass again
    ~TPassOver() { inProgress = false; }
  } passOver;
  // The wait must not be negative, as the cast would make it huge.
  loop->DispatchTimeout(static_cast<unsigned long>(waitAtMost.count()));
  loop->YieldFor(wxEVT_CATEGORY_ALL);
}

void PaintNow(wxWindow* window, std::chrono::milliseconds settle) {
  wxEventLoopBase* loop = wxEventLoopBase::GetActive();
  if (loop == nullptr || !window->IsShownOnScreen()) return;
  bool painted = false;
  auto noted = [&painted](wxPaintEvent& event) {
    painted = true;
    // Lets the window's own paint handling still run.
    event.Skip();
  };
  window->Bind(wxEVT_PAINT, noted);
  window->Refresh(false);
  window->Update();
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    loop->YieldFor(wxEVT_CATEGORY_UI);
    const auto waited = std::chrono::steady_clock::now() - start;
    // With settle 250, a window already painted ends the loop at 250 ms, an unpainted one at 350
    // at the latest.
    if ((painted && waited >= settle) || waited >= settle + std::chrono::milliseconds(100)) break;
    wxMilliSleep(1);
  }
  loop->YieldFor(wxEVT_CATEGORY_UI);  // which sends what was drawn last to the display
  // The handler writes to the local painted, so it must go before the return; Unbind matches the
  // functor's address, hence the named lambda.
  window->Unbind(wxEVT_PAINT, noted);
}
