// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sound/sound_stream.h"
#include "sound/wav_file.h"

// The tones recorded into a WAV file as the time passes, for a screen recording's sound track:
// a thread of its own renders, every 10 ms, the sound up to a little before now (so that a step
// just taken is not yet due) and appends it. The file's time 0 is when the recording began.
class TFileSound {
 public:
  static constexpr int Rate = 48000;
  static constexpr int64_t LagMs = 20;  // how far behind the clock the file is written

  // Records into file, named path (for messages), from now on. Throws std::system_error when no
  // thread can be made.
  TFileSound(std::shared_ptr<TTones> tones, std::unique_ptr<TWavFile> file, std::string path);
  TFileSound(const TFileSound&) = delete;
  TFileSound& operator=(const TFileSound&) = delete;
  ~TFileSound();

  // When the recording's time 0 was, on the steady clock (TTones::Now).
  int64_t StartNs() const { return StartNs_; }

  // Records up to a little past now, so that a silence asked for just before has faded, and ends
  // the recording: closes the file, and says so on standard error when the close reports that it
  // may not be whole. Waits at most for the block being written. Called again, it does nothing.
  void Stop();

 private:
  void Record();
  // Renders and appends the samples up to the one that now stands for, less lag.
  void WriteUpTo(int64_t nowNs, int64_t lag);
  // Ends the recording, saying why on standard error; nothing more is written.
  void Abort(const char* why) noexcept;

  TSoundStream Stream_;
  std::unique_ptr<TWavFile> File_;
  std::string Path_;
  std::vector<int16_t> Block_;
  int64_t StartNs_;
  bool Failed_ = false;  // the file refused samples: nothing more is written
  std::mutex Mutex_;
  std::condition_variable Wake_;
  bool Stopping_ = false;  // under Mutex_
  std::thread Thread_;
};
