// SPDX-License-Identifier: GPL-3.0-or-later
// The window's sound through a device that turns out to be missing: the tones never stay on with
// no one to sound them.

#include "sound/sound.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include "sanitizers.h"

namespace {

// Before the two were made to exclude each other the tones stayed on in nine openings out of ten;
// under a sanitizer an opening takes up to half a second, and on a machine under load far longer.
#ifdef TAUSCHWERK_SANITIZED
constexpr int Openings = 30;
#else
constexpr int Openings = 300;
#endif

// The window turns the tones on again and again while the device's opening finds no device and
// turns them off: whenever the opening is over, a turn on leaves them off. The race is narrow, so
// it is run many times over.
TEST(DeviceSound, TheTonesStayOffOnceThereTurnedOutToBeNoDevice) {
  setenv("SDL_AUDIODRIVER", "alsa", 1);
  setenv("AUDIODEV", "hw:99", 1);
  int stayedOn = 0;
  for (int k = 0; k < Openings; ++k) {
    TSound sound;
    sound.SetOn(true);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!sound.Silent() && std::chrono::steady_clock::now() < deadline)
      sound.SetOn(true);
    ASSERT_TRUE(sound.Silent()) << "attempt " << k;
    sound.SetOn(true);
    if (sound.Tones()->IsOn()) ++stayedOn;
  }
  EXPECT_EQ(stayedOn, 0);
}

}  // namespace
