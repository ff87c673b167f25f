// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <wx/timer.h>

#include <chrono>

// When the window's ticks are due: every period counted from when the tick before was due, not
// from when it ended, so that ticks come at their rate whatever they cost, as long as the cost
// fits in the period. After a tick that overran, the next one comes a millisecond after it ended,
// so that the event loop finds nothing pending now and then: a loop that handles events until none
// is left (wxYield's) would never end. A tick that ended more than a whole period late starts the
// count anew, so that ticks never crowd to catch up.
class TCadence {
 public:
  using TClock = std::chrono::steady_clock;

  explicit TCadence(std::chrono::milliseconds period) : Period_(period) {}

  // The first tick is due a period after now.
  void Start(TClock::time_point now) { Due_ = now + Period_; }
  // Called when the tick that was due has been handled, at now: how long to wait for the next one,
  // to the nearest millisecond (timers count in milliseconds), and at least one.
  std::chrono::milliseconds Next(TClock::time_point now);

  std::chrono::milliseconds Period() const { return Period_; }
  // How long from now until the tick after the one due last is due, zero when it is due already.
  std::chrono::milliseconds UntilNext(TClock::time_point now) const;

 private:
  std::chrono::milliseconds UntilDue(TClock::time_point now) const;

  std::chrono::milliseconds Period_;
  TClock::time_point Due_;  // when the tick handled last, or the first one, was due
};

// The window's repaint timer: a wxTimerEvent for its owner every period on average, as TCadence
// has them. (A repeating wxTimer counts its period from the end of each handler, since the tick's
// own pass of the event loop is part of it: the rate would fall with every millisecond a tick
// costs.) Made of a one-shot timer armed anew after each tick for the time left.
class TRepaintTimer {
 public:
  TRepaintTimer(wxEvtHandler* owner, std::chrono::milliseconds period);

  // Starts the ticks, the first a period from now; again while running, starts them anew.
  void Start();
  // No more ticks, also when called from within a tick.
  void Stop();
  bool IsRunning() const { return Running_; }
  std::chrono::milliseconds Period() const { return Cadence_.Period(); }
  // Within a tick: how long until the next one is due; a period when there are no ticks (before the
  // first start, or after a stop).
  std::chrono::milliseconds UntilNextTick() const;

 private:
  class TShot : public wxTimer {
   public:
    TShot(TRepaintTimer& timer, wxEvtHandler* owner) : wxTimer(owner, -1), Timer_(timer) {}
    void Notify() override;

   private:
    TRepaintTimer& Timer_;
  };

  TShot Shot_;
  TCadence Cadence_;
  bool Running_ = false;
  unsigned Starts_ = 0;  // tells a tick whether the ticks were started anew within it
};
