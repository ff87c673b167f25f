// SPDX-License-Identifier: GPL-3.0-or-later
// The window's sound, recorded into a file: F4, "Stop" and the close silence it at once, a run
// that ends by itself closes with its sweep, and without options or key there is none.

#include <gtest/gtest.h>
#include <unistd.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/uiaction.h>

#include <filesystem>
#include <string>

#include "gui_harness.h"
#include "recording.h"
#include "sound/sound.h"
#include "sound/synthesis.h"
#include "sound/tones.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

class Sound : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    Path = (fs::temp_directory_path() /
            ("tauschwerk-sound-" + std::to_string(getpid()) + "-" +
             testing::UnitTest::GetInstance()->current_test_info()->name() + ".wav"))
               .string();
  }
  void TearDown() override {
    GuiTest::TearDown();
    fs::remove(Path);
  }

  // Sets the window's settings and presses "Start".
  void Start(const char* algorithm, const char* count, int order, bool details) {
    Frame->AlgorithmChoice->SetStringSelection(algorithm);
    Frame->ElementCountComboBox->ChangeValue(count);
    Frame->OrderChoice->SetSelection(order);
    Frame->DetailsCheckBox->SetValue(details);
    ClickStartStop();
    ASSERT_NE(Frame->Sorting(), nullptr);
  }

  TRecording Recorded() const { return ReadRecording(Path).value_or(TRecording{}); }
  // The recording's sample at a time on the steady clock.
  int64_t SampleAt(int64_t ns) const {
    return (ns - *Frame->Sound().RecordingStartNs()) * 48000 / 1000000000;
  }
  // Waits until the recording reaches the time, or has sound, as the window goes on.
  bool RecordedUpTo(int64_t ns) {
    return PumpUntil([&] { return static_cast<int64_t>(Recorded().Pcm.size()) > SampleAt(ns); });
  }
  bool Sounding() {
    return PumpUntil([&] { return Peak(Recorded().Samples) > 0; });
  }
  // The strength of the recording between two times.
  double RmsBetween(const TRecording& r, int64_t fromNs, int64_t toNs) const {
    const auto from = static_cast<size_t>(std::max<int64_t>(SampleAt(fromNs), 0));
    const auto to = std::min(r.Samples.size(), static_cast<size_t>(SampleAt(toNs)));
    return Rms(std::span(r.Samples).subspan(from, to > from ? to - from : 0));
  }
  // The time of the recording's last sound, on the steady clock.
  int64_t LastSoundNs(const TRecording& r) const {
    size_t end = r.Pcm.size();
    while (end > 0 && r.Pcm[end - 1] == 0)
      --end;
    return *Frame->Sound().RecordingStartNs() + static_cast<int64_t>(end) * 1000000000 / 48000;
  }

  std::string Path;
};

// As without sound: the runs' tones off, nothing opened.
TEST_F(Sound, WithoutOptionsOrKeyThereIsNone) {
  EXPECT_FALSE(Frame->Sound().IsOn());
  Start("Bubblesort", "100", 0, true);
  ASSERT_NE(Frame->Sorting()->Tones(), nullptr);
  EXPECT_FALSE(Frame->Sorting()->Tones()->IsOn());
  EXPECT_FALSE(Frame->Sound().RecordingStartNs().has_value());
}

// F4 turns the sound off and on wherever the focus is, and the key reaches no control.
TEST_F(Sound, F4TurnsItOffAndOnUnseenByTheFocusedControl) {
  Frame->UseSound(Path);
  EXPECT_TRUE(Frame->Sound().IsOn());
  Frame->ElementCountComboBox->SetFocus();
  Pump();
  const TKeysSeen focused(Frame->ElementCountComboBox);
  wxUIActionSimulator keyboard;
  keyboard.Char(WXK_F4);
  EXPECT_TRUE(PumpUntil([&] { return !Frame->Sound().IsOn(); }, 2s));
  keyboard.Char(WXK_F4);
  EXPECT_TRUE(PumpUntil([&] { return Frame->Sound().IsOn(); }, 2s));
  keyboard.Char(WXK_F12);
  EXPECT_TRUE(PumpUntil([&] { return focused.Count(WXK_F12) > 0; }, 2s));
  EXPECT_EQ(focused.Count(WXK_F4), 0);
  EXPECT_EQ(Frame->ElementCountComboBox->GetValue(), "10000");
  EXPECT_EQ(Frame->Sorting(), nullptr);
}

// "Stop" silences the sound within 30 ms: the recording sounds up to the click and not 30 ms
// after it.
TEST_F(Sound, StopSilencesItAtOnce) {
  Frame->UseSound(Path);
  Start("Bubblesort", "2000", 0, true);
  ASSERT_TRUE(Sounding());
  Pump(200ms);
  const int64_t stop = TTones::Now();
  ClickStartStop();
  EXPECT_EQ(Frame->Sorting(), nullptr);
  ASSERT_TRUE(RecordedUpTo(stop + 200000000));
  const TRecording r = Recorded();
  EXPECT_GT(RmsBetween(r, stop - 50000000, stop), 0.05);
  EXPECT_LE(LastSoundNs(r), stop + 30000000);
}

// Closing the window silences the sound within 30 ms and completes the recording.
TEST_F(Sound, TheCloseSilencesItAtOnceAndCompletesTheRecording) {
  Frame->UseSound(Path);
  Start("Bubblesort", "2000", 0, true);
  ASSERT_TRUE(Sounding());
  Pump(200ms);
  int64_t close = 0;
  Frame->BeforeClose = [&close] { close = TTones::Now(); };
  RequestClose("Tauschwerk");
  ASSERT_TRUE(PumpUntil([] { return ExitRequested(); }));
  const TRecording r = Recorded();
  EXPECT_EQ(r.RiffSize, r.FileSize - 8);
  EXPECT_EQ(r.DataSize, r.FileSize - 44);
  EXPECT_GT(RmsBetween(r, close - 50000000, close), 0.05);
  EXPECT_LE(LastSoundNs(r), close + 30000000);
  EXPECT_FALSE(Frame->Sound().IsOn());
}

// A run that ends by itself closes with a sweep over its array, rising over the sorted array from
// the lowest pitch to the highest: the window that ends the run on its tick does not cut it short.
TEST_F(Sound, ARunThatEndsByItselfClosesWithARisingSweep) {
  Frame->UseSound(Path);
  Start("Insertionsort", "100", 3, false);  // reversed: 100 passes of 1 ms
  ASSERT_TRUE(PumpUntil([this] { return Frame->Sorting() == nullptr; }));
  // The sweep has sounded once the recording has gone silent for a while after it.
  ASSERT_TRUE(PumpUntil([this] {
    const TRecording r = Recorded();
    return !r.Pcm.empty() && Peak(r.Samples) > 0 &&
           LastSoundNs(r) + 300000000 < *Frame->Sound().RecordingStartNs() +
                                            static_cast<int64_t>(r.Pcm.size()) * 1000000000 / 48000;
  }));
  const TRecording r = Recorded();
  const int64_t sweep = LastSoundNs(r) - 1045000000;
  std::vector<double> track;
  for (int w = 0; w < 10; ++w) {
    const auto from = static_cast<size_t>(SampleAt(sweep + w * 100000000));
    track.push_back(ZeroCrossingHz(std::span(r.Samples).subspan(from, 4800), 48000));
  }
  for (size_t w = 1; w < track.size(); ++w)
    EXPECT_GT(track[w], track[w - 1]) << testing::PrintToString(track);
  EXPECT_NEAR(Semitones(track.front(), PitchOf(5, 100)), 0, 2) << testing::PrintToString(track);
  EXPECT_NEAR(Semitones(track.back(), PitchOf(95, 100)), 0, 2) << testing::PrintToString(track);
}

}  // namespace
