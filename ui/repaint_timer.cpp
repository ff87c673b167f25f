// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/repaint_timer.h"

#include <algorithm>

// Paces a one-shot timer by due times instead of by when handlers end. The cadence remembers when
// the last tick was due; each notification runs the owner's handler first, then arms the shot for
// the time left.
std::chrono::milliseconds TCadence::Next(TClock::time_point now) {
  Due_ += Period_;
  // With a period of 20 ms and a tick due at 100, ending at 130 keeps Due_ at 120, while ending at
  // 145 moves it to 145; both wait 1 ms.
  if (now - Due_ >= Period_) Due_ = now;
  return std::max(UntilDue(now), std::chrono::milliseconds(1));
}

std::chrono::milliseconds TCadence::UntilNext(TClock::time_point now) const {
  TCadence next = *this;
  next.Due_ += Period_;
  return next.UntilDue(now);
}

std::chrono::milliseconds TCadence::UntilDue(TClock::time_point now) const {
  if (Due_ <= now) return std::chrono::milliseconds(0);
  return std::chrono::round<std::chrono::milliseconds>(Due_ - now);
}

TRepaintTimer::TRepaintTimer(wxEvtHandler* owner, std::chrono::milliseconds period)
    : Shot_(*this, owner), Cadence_(period) {}

void TRepaintTimer::Start() {
  ++Starts_;
  Running_ = true;
  Cadence_.Start(TCadence::TClock::now());
  Shot_.StartOnce(static_cast<int>(Cadence_.Period().count()));
}

std::chrono::milliseconds TRepaintTimer::UntilNextTick() const {
  return Running_ ? Cadence_.UntilNext(TCadence::TClock::now()) : Cadence_.Period();
}

void TRepaintTimer::Stop() {
  Running_ = false;
  Shot_.Stop();
}

void TRepaintTimer::TShot::Notify() {
  const unsigned starts = Timer_.Starts_;
  wxTimer::Notify();  // the tick: the owner's handler, which may stop the ticks or start them anew
  // A Start within the handler has already armed the shot, and arming it again would cut short
  // that first period.
  if (Timer_.Running_ && Timer_.Starts_ == starts) {
    StartOnce(static_cast<int>(Timer_.Cadence_.Next(TCadence::TClock::now()).count()));
  }
}
