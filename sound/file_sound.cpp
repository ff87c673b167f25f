// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound/file_sound.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <exception>
#include <new>

// Records on a thread that alternates between short waits and rendering whatever the clock has
// made due since the last pass. Until Stop has joined that thread, the stream, the block and the
// file are its alone; only Stopping_ is shared, under Mutex_. A failure ends the writing but not
// the thread, which idles until Stop.
TFileSound::TFileSound(std::shared_ptr<TTones> tones, std::unique_ptr<TWavFile> file,
                       std::string path)
    : Stream_(std::move(tones), Rate),
      File_(std::move(file)),
      Path_(std::move(path)),
      Block_(TSoundStream::MaxBlock),
      StartNs_(TTones::Now()) {
  Thread_ = std::thread([this] {
    try {
      Record();
    } catch (const std::bad_alloc&) {  // nothing of it allocates; should something, it ends
      Abort("nicht genug Speicher");
    } catch (const std::exception& error) {  // a lock that failed
      Abort(error.what());
    }
  });
}

TFileSound::~TFileSound() {
  Stop();
}

void TFileSound::Stop() {
  {
    const std::lock_guard lock(Mutex_);
    Stopping_ = true;
  }
  Wake_.notify_one();
  // Joined before the file is closed, since the thread may still be appending its last block.
  if (Thread_.joinable()) Thread_.join();
  const char* why = nullptr;
  if (!File_->Close(why)) {
    std::fprintf(stderr, "Die Tonaufnahme in \"%s\" ist nicht vollst\u00e4ndig: %s.\n",
                 Path_.c_str(), why);
    std::fflush(stderr);
  }
}

void TFileSound::Abort(const char* why) noexcept {
  if (Failed_) return;
  Failed_ = true;
  std::fprintf(stderr, "Die Tonaufnahme in \"%s\" bricht ab: %s.\n", Path_.c_str(), why);
  std::fflush(stderr);
}

void TFileSound::Record() {
  std::unique_lock lock(Mutex_);
  while (!Wake_.wait_for(lock, std::chrono::milliseconds(10), [this] { return Stopping_; })) {
    // Rendering and writing run unlocked, so Stop can set its flag meanwhile.
    lock.unlock();
    WriteUpTo(TTones::Now(), int64_t{Rate} * LagMs / 1000);
    lock.lock();
  }
  lock.unlock();
  // The negative lag moves the end 480 samples past now.
  WriteUpTo(TTones::Now(), -int64_t{Rate} * 10 / 1000);
}

void TFileSound::WriteUpTo(int64_t nowNs, int64_t lag) {
  const double nowSample = static_cast<double>(nowNs - StartNs_) * Rate / 1e9;
  // One second in, nowSample is 48000 and a lag of 960 gives end 47040. During the first 20 ms end
  // is not above 0, so nothing is rendered.
  const auto end = static_cast<int64_t>(std::floor(nowSample)) - lag;
  while (!Failed_ && Stream_.Position() < end) {
    const auto n =
        static_cast<size_t>(std::min<int64_t>(end - Stream_.Position(), TSoundStream::MaxBlock));
    const std::span<int16_t> samples(Block_.data(), n);
    Stream_.Render(samples, nowNs, nowSample);
    const char* why = nullptr;
    if (!File_->Append(samples, why)) Abort(why);
  }
}
