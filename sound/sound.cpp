// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound/sound.h"

#include <cstdio>
#include <new>
#include <system_error>

#include "sound/device_sound.h"
#include "sound/file_sound.h"

// Gates the tones shared with the runs and makes their output, a device or a recording, at the
// first switch-on. On_ keeps the user's wish even when Failed_ holds the tones off.
TSound::TSound(std::optional<std::string> file) : File_(std::move(file)) {}

TSound::~TSound() {
  Close();
}

void TSound::SetOn(bool on) {
  On_ = on;
  if (!on) {
    Tones_->SetOn(false);
    Silence();
    return;
  }
  if (!Opened_) {
    // Set before the attempt, so a failed opening is not tried again at the next switch-on.
    Opened_ = true;
    try {
      if (File_) {
        const char* why = nullptr;
        auto file = TWavFile::Create(*File_, TFileSound::Rate, why);
        if (file == nullptr) {
          std::fprintf(stderr, "Die Tonaufnahme in \"%s\" l\u00e4sst sich nicht anlegen: %s.\n",
                       File_->c_str(), why);
          Failed_ = true;
        } else {
          // The recording takes its time 0 here, before the tones go on further down, so no step
          // precedes the file's start.
          Recording_ = std::make_unique<TFileSound>(Tones_, std::move(file), *File_);
        }
      } else {
        // On before the opening begins, so that an opening that fails turns them off for good.
        Tones_->SetOn(true);
        Device_ = std::make_unique<TDeviceSound>(Tones_);
        return;
      }
    } catch (const std::system_error&) {
      std::fputs("Tauschwerk bleibt stumm: kein Thread f\u00fcr den Ton.\n", stderr);
      Failed_ = true;
    } catch (const std::bad_alloc&) {
      std::fputs("Tauschwerk bleibt stumm: nicht genug Speicher f\u00fcr den Ton.\n", stderr);
      Failed_ = true;
    }
    // The device path turned the tones on before its thread could fail to start; this takes that
    // back.
    if (Failed_) Tones_->SetOn(false);
    std::fflush(stderr);
  }
  if (Failed_) return;
  // The device may have turned out missing meanwhile; its opening turns the tones off itself.
  if (Device_ != nullptr) {
    Device_->TurnOn();
  } else {
    Tones_->SetOn(true);
  }
}

bool TSound::Silent() const {
  return Failed_ || (Device_ != nullptr && Device_->Failed());
}

void TSound::Silence() {
  // Without an output no stream takes requests from Tones_, so none is made.
  if (Device_ != nullptr || Recording_ != nullptr) Tones_->Silence();
}

void TSound::Close() {
  Tones_->SetOn(false);
  Silence();
  // Comes after the silence request, so the recording's last pass still renders the fade.
  // Recording_ is kept, so RecordingStartNs still answers after closing.
  if (Recording_ != nullptr) Recording_->Stop();
  Device_.reset();
  On_ = false;
}

std::optional<int64_t> TSound::RecordingStartNs() const {
  if (Recording_ == nullptr) return std::nullopt;
  return Recording_->StartNs();
}
