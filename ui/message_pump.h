#pragma once

// One pass of the GUI thread's event loop, made at the end of every timer tick so that the views
// repaint within the tick and any input that arrived meanwhile (a click on "Stop", the check box,
// the close button) is handled there: wait for an event, at most one timer period, then handle
// every pending one. Returns at once when a pass is already in progress.
void PumpMessagesOnce();
