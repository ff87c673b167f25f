// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>

// One pass of the GUI thread's event loop, made at the end of every timer tick so that any input
// that arrived meanwhile (a click on "Stop", the check box, the close button) is handled within
// the tick: wait for an event, at most until the next tick is due (a timer cannot fire within its
// own handler), then handle every pending one. Returns at once when a pass is already in progress.
void PumpMessagesOnce(std::chrono::milliseconds waitAtMost);

class wxWindow;

// Has window, with every change made to it and its children, painted on the screen now, before
// a long computation on the GUI thread. With GTK 3, Update() paints nothing: the toolkit draws at
// its next frame, and fades a control into its disabled look over a few frames. So this handles
// paints and other window-system events (no input, no timers) until window has been painted and
// at least settle has passed, for at most settle + 100 ms.
void PaintNow(wxWindow* window, std::chrono::milliseconds settle);
