// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

#include "sound/tones.h"

// The tones through the desktop's sound device (PipeWire, PulseAudio or ALSA, as SDL finds it):
// SDL's audio thread renders them block by block. The device is opened on a thread of its own,
// so that the window never waits for a sound server; without a device that thread says so in one
// line on standard error, turns the tones off, and the program goes on silent.
class TDeviceSound {
 public:
  static constexpr int Rate = 48000;
  static constexpr int BlockFrames = 256;  // 5.3 ms: a silence is heard within a few blocks

  explicit TDeviceSound(std::shared_ptr<TTones> tones);
  TDeviceSound(const TDeviceSound&) = delete;
  TDeviceSound& operator=(const TDeviceSound&) = delete;
  // Closes the device, waiting for the block being rendered, and for an opening under way up to a
  // second; one that takes longer (a sound server that does not answer) closes the device itself.
  ~TDeviceSound();

  // Whether a device's opening was left behind at its close, still under way: the program must then
  // end without its static destructors, which would tear down what SDL still uses on its thread.
  static bool AnyLeftOpening();

  // Whether it turned out that there is no device.
  bool Failed() const;
  // Turns the tones on, unless it turned out that there is no device: then they stay off, also
  // when that turns out just now. Waits at most for the opening thread's last few stores, never
  // for the sound server.
  void TurnOn();

 private:
  struct TState;
  std::shared_ptr<TState> State_;
};
