// SPDX-License-Identifier: GPL-3.0-or-later
// The window's ticks on the real clock and event loop: the repaint timer's ticks keep coming, a
// stop or a start made within a tick has its effect, and every tick gets its pass of the event
// loop.

#include <gtest/gtest.h>
#include <wx/event.h>

#include <functional>
#include <stdexcept>

#include "gui_harness.h"
#include "ui/message_pump.h"
#include "ui/repaint_timer.h"

namespace {

using namespace std::chrono_literals;

// A timer's owner that counts the ticks and lets a test act within them.
class TTicked : public wxEvtHandler {
 public:
  TTicked() {
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
      ++Ticks;
      if (DuringTick) DuringTick();
    });
  }

  TRepaintTimer Timer{this, 20ms};
  int Ticks = 0;
  std::function<void()> DuringTick;
};

using RepaintTimer = GuiTest;

TEST_F(RepaintTimer, TicksKeepComingUntilStopped) {
  TTicked owner;
  EXPECT_EQ(owner.Timer.UntilNextTick(), 20ms);  // no ticks yet: a pass waits a period at most
  owner.Timer.Start();
  EXPECT_TRUE(PumpUntil([&] { return owner.Ticks >= 5; }));
  owner.Timer.Stop();
  const int ticks = owner.Ticks;
  Pump(200ms);
  EXPECT_EQ(owner.Ticks, ticks);
  EXPECT_EQ(owner.Timer.UntilNextTick(), 20ms);
}

TEST_F(RepaintTimer, AStopWithinATickLeavesNoTickBehind) {
  TTicked owner;
  owner.DuringTick = [&] { owner.Timer.Stop(); };
  owner.Timer.Start();
  ASSERT_TRUE(PumpUntil([&] { return owner.Ticks == 1; }));
  Pump(200ms);  // ten periods
  EXPECT_EQ(owner.Ticks, 1);
  EXPECT_FALSE(owner.Timer.IsRunning());
}

// The window's ticks end with a pass of the event loop, which handles what came meanwhile: a stop
// and a start there (a run ended, a new one started) leave the ticks running.
TEST_F(RepaintTimer, AStopAndAStartHandledInATicksPassGoOnTicking) {
  TTicked owner;
  owner.DuringTick = [&] {
    if (owner.Ticks == 1) {
      owner.CallAfter([&] {
        owner.Timer.Stop();
        owner.Timer.Start();
      });
      PumpMessagesOnce(owner.Timer.UntilNextTick());
    }
  };
  owner.Timer.Start();
  EXPECT_TRUE(PumpUntil([&] { return owner.Ticks >= 5; }));
  owner.Timer.Stop();
}

// A handler that throws out of a tick's pass of the event loop does not leave the pass marked as
// under way: the next tick's pass handles what came meanwhile.
TEST(MessagePump, APassAfterAThrowingHandlerStillHandlesEvents) {
  wxEvtHandler handler;
  handler.CallAfter([] { throw std::runtime_error("thrown by a handler"); });
  EXPECT_THROW(PumpMessagesOnce(1ms), std::runtime_error);
  bool handled = false;
  handler.CallAfter([&handled] { handled = true; });
  PumpMessagesOnce(1ms);
  EXPECT_TRUE(handled);
}

}  // namespace
