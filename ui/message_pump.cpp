#include "ui/message_pump.h"

#include <wx/evtloop.h>

#include "engine/sorting.h"

void PumpMessagesOnce() {
  static bool inProgress = false;
  wxEventLoopBase* loop = wxEventLoopBase::GetActive();
  if (inProgress || loop == nullptr) return;
  inProgress = true;
  // A GTK timer cannot fire inside its own handler, so an unbounded wait would last until the
  // user moves the mouse whenever no paint is pending (a minimised window, say).
  loop->DispatchTimeout(1000 / TSorting::FPS);
  loop->YieldFor(wxEVT_CATEGORY_ALL);
  inProgress = false;
}
