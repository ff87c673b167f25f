// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound/device_sound.h"

#include <SDL.h>
#include <dlfcn.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <system_error>

#include "sound/sound_stream.h"

namespace {

// ALSA's library writes its own complaints to standard error when it finds no card; the program
// says it in one line of its own instead.
using TAlsaErrorHandler = void (*)(const char* file, int line, const char* function, int error,
                                   const char* format, ...);
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

void SilenceAlsa() {
  // SDL brings libasound along; looked up rather than linked, so the program needs no ALSA
  // headers and does without when SDL comes without ALSA.
  using TSetHandler = int (*)(TAlsaErrorHandler);
  if (auto set = reinterpret_cast<TSetHandler>(dlsym(RTLD_DEFAULT, "snd_lib_error_set_handler")))
    set(&QuietAlsa);
}

// An opening left behind at a close is still inside SDL and the sound server's library.
std::atomic<bool> LeftOpening{false};

}  // namespace

struct TDeviceSound::TState {
  explicit TState(std::shared_ptr<TTones> tones) : Tones(tones), Stream(std::move(tones), Rate) {}

  // SDL's audio thread: the next block. The clock's now stands for the sample about one block
  // and a little ahead of the one rendered first (when it will be heard, near enough); the offset
  // between clock and samples is smoothed over callbacks, so that a late or early callback does
  // not shift the steps, and followed slowly, so that the device's clock may drift.
  static void Callback(void* self, Uint8* bytes, int length) {
    auto& state = *static_cast<TState*>(self);
    const int64_t nowNs = TTones::Now();
    const double perNs = Rate / 1e9;
    const double offset = static_cast<double>(state.Stream.Position()) + state.LatencyFrames -
                          static_cast<double>(nowNs) * perNs;
    if (!state.HasOffset || std::fabs(offset - state.Offset) > 4.0 * state.LatencyFrames) {
      state.Offset = offset;
      state.HasOffset = true;
    } else {
      state.Offset += (offset - state.Offset) / 32;
    }
    state.Stream.Render({reinterpret_cast<int16_t*>(bytes), static_cast<size_t>(length) / 2}, nowNs,
                        static_cast<double>(nowNs) * perNs + state.Offset);
  }

  // The opening thread.
  void Open() {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Tauschwerk");
    SilenceAlsa();
    SDL_AudioDeviceID device = 0;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
      SDL_AudioSpec want{};
      want.freq = Rate;
      want.format = AUDIO_S16SYS;
      want.channels = 1;
      want.samples = BlockFrames;
      want.callback = &TState::Callback;
      want.userdata = this;
      SDL_AudioSpec have{};
      device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
      // A block, the synthesis's look-ahead and 2 ms to spare: the steps of the last block's time
      // fall into the next one that can still take them.
      LatencyFrames = have.samples + Rate * (TSynthesizer::AheadMs + 2) / 1000;
      // A step later than that again is dropped: the steps of the time before the device played,
      // or of a stall, would sound as one chord.
      Stream.SetLateLimit(LatencyFrames);
      if (device == 0) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    if (device != 0) SDL_PauseAudioDevice(device, 0);
    {
      // Off and failed at once for TurnOn, which turns the tones on only before.
      const std::lock_guard lock(Mutex);
      if (device == 0) {
        Tones->SetOn(false);
        Failed = true;
      }
      Device = device;
      Opened = true;
      if (Closing) Close();
      OpenedSignal.notify_all();
    }
    if (device == 0) {
      std::fprintf(stderr, "Tauschwerk bleibt stumm: kein Tonger\u00e4t (SDL: %s).\n",
                   SDL_GetError());
      std::fflush(stderr);
    }
  }

  // Under Mutex, once opened.
  void Close() {
    if (Device == 0) return;
    SDL_CloseAudioDevice(Device);  // waits for the callback under way
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    Device = 0;
  }

  std::shared_ptr<TTones> Tones;
  TSoundStream Stream;  // SDL's audio thread's once the device is open
  int LatencyFrames = BlockFrames;
  bool HasOffset = false;
  double Offset = 0;
  std::atomic<bool> Failed{false};

  // The opening thread's, once SDL has answered, the closer's and TurnOn's; never SDL's audio
  // thread's.
  std::mutex Mutex;
  std::condition_variable OpenedSignal;
  SDL_AudioDeviceID Device = 0;
  bool Opened = false;
  bool Closing = false;
};

TDeviceSound::TDeviceSound(std::shared_ptr<TTones> tones)
    : State_(std::make_shared<TState>(std::move(tones))) {
  // The thread keeps the state alive, should it still be opening when the sound is closed. It is
  // SDL's, so that SDL frees what it keeps for the thread (its error message) when it ends.
  auto* held = new std::shared_ptr<TState>(State_);
  SDL_Thread* thread = SDL_CreateThread(
      [](void* state) {
        const std::unique_ptr<std::shared_ptr<TState>> own(
            static_cast<std::shared_ptr<TState>*>(state));
        try {
          (*own)->Open();
        } catch (...) {  // a lock that failed: the sound stays off
          (*own)->Failed = true;
          (*own)->Tones->SetOn(false);
        }
        return 0;
      },
      "tauschwerk-sound", held);
  if (thread == nullptr) {
    delete held;
    throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
  }
  SDL_DetachThread(thread);
}

TDeviceSound::~TDeviceSound() {
  std::unique_lock lock(State_->Mutex);
  State_->Closing = true;
  // Opening takes a few milliseconds; a server that keeps it waiting longer is left behind.
  if (State_->OpenedSignal.wait_for(lock, std::chrono::seconds(1),
                                    [this] { return State_->Opened; })) {
    State_->Close();
  } else {
    LeftOpening.store(true, std::memory_order_relaxed);
  }
}

bool TDeviceSound::AnyLeftOpening() {
  return LeftOpening.load(std::memory_order_relaxed);
}

bool TDeviceSound::Failed() const {
  return State_->Failed.load();
}

void TDeviceSound::TurnOn() {
  const std::lock_guard lock(State_->Mutex);
  if (!State_->Failed.load()) State_->Tones->SetOn(true);
}
