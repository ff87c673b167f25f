// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "sound/tones.h"

class TDeviceSound;
class TFileSound;

// The window's sound: the tones every run hands over, and where they go, through the desktop's
// sound device or into a WAV file. Off until turned on, and then nothing is opened before it is
// first turned on; without a device or with a file that cannot be written it says so once on
// standard error and stays silent. Used on the GUI thread.
class TSound {
 public:
  // Through the device, or into file when one is given.
  explicit TSound(std::optional<std::string> file = std::nullopt);
  TSound(const TSound&) = delete;
  TSound& operator=(const TSound&) = delete;
  ~TSound();

  // What every run is to hand its steps to.
  const std::shared_ptr<TTones>& Tones() const { return Tones_; }
  // On as the user last turned it (also while the device is still being opened).
  bool IsOn() const { return On_; }
  // Whether it turned out that there is no output (no device, a file that cannot be written).
  bool Silent() const;
  // Turns the tones on or off; off silences what sounds at once. The first time on opens the
  // device or the file.
  void SetOn(bool on);
  // Silences what sounds, at once; what comes after sounds.
  void Silence();
  // Silences and ends the output (the file is complete); the sound stays off.
  void Close();
  // When the recording into the file began, on the steady clock (TTones::Now), once it has.
  std::optional<int64_t> RecordingStartNs() const;

 private:
  std::shared_ptr<TTones> Tones_ = std::make_shared<TTones>();
  std::optional<std::string> File_;
  bool On_ = false;
  bool Opened_ = false;  // the output was made, or failed to be
  bool Failed_ = false;  // no output: the tones stay off
  std::unique_ptr<TDeviceSound> Device_;
  std::unique_ptr<TFileSound> Recording_;
};
