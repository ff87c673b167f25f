// SPDX-License-Identifier: GPL-3.0-or-later
// The recording: a WAV file that is whole at every moment, the check of a path before the window
// opens, and the tones written into it as the time passes.

#include "sound/wav_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "allocation_hook.h"
#include "recording.h"
#include "run_harness.h"
#include "sound/file_sound.h"

namespace {

namespace fs = std::filesystem;

class Recording : public testing::Test {
 protected:
  void SetUp() override {
    Dir =
        fs::temp_directory_path() / ("tauschwerk-wav-" + std::to_string(getpid()) + "-" +
                                     testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(Dir);
    fs::create_directories(Dir);
  }
  void TearDown() override { fs::remove_all(Dir); }
  fs::path Dir;
};

// 16-bit mono PCM at the rate given; after every append the header counts what is there, so that
// the file can be read while it grows.
TEST_F(Recording, TheFileIsWholeAfterEveryAppend) {
  const std::string path = Dir / "a.wav";
  const char* why = "";
  auto file = TWavFile::Create(path, 44100, why);
  ASSERT_NE(file, nullptr) << why;
  std::vector<int16_t> written;
  for (const int16_t first : {int16_t{-32767}, int16_t{1000}}) {
    std::vector<int16_t> samples;
    for (int i = 0; i < 5000; ++i)
      samples.push_back(static_cast<int16_t>(first + i * 7));
    ASSERT_TRUE(file->Append(samples, why)) << why;
    written.insert(written.end(), samples.begin(), samples.end());
    const auto recording = ReadRecording(path);
    ASSERT_TRUE(recording);
    EXPECT_EQ(recording->Rate, 44100);
    EXPECT_EQ(recording->Pcm, written);
    EXPECT_EQ(recording->DataSize, written.size() * 2);
    EXPECT_EQ(recording->RiffSize, recording->FileSize - 8);
  }
  EXPECT_EQ(file->Samples(), 10000);
}

// Whether the command line's path can be written, said in German, with no file left behind.
TEST_F(Recording, APathIsCheckedWithoutLeavingAFile) {
  {
    std::ofstream existing(Dir / "existing.wav");
    existing << "kept";
  }
  std::ofstream(Dir / "plain");
  const struct {
    fs::path Path;
    std::optional<std::string> Why;
  } cases[] = {
      {Dir / "new.wav", std::nullopt},
      {Dir / "existing.wav", std::nullopt},
      {Dir / "missing" / "new.wav", "das Verzeichnis gibt es nicht"},
      {Dir, "das ist ein Verzeichnis"},
      {Dir / "plain" / "new.wav", "ein Teil des Pfades ist kein Verzeichnis"},
      {"", "das Verzeichnis gibt es nicht"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Path);
    EXPECT_EQ(TWavFile::WhyNotWritable(c.Path), c.Why);
  }
  EXPECT_FALSE(fs::exists(Dir / "new.wav"));
  std::ifstream existing(Dir / "existing.wav");
  std::string kept;
  existing >> kept;
  EXPECT_EQ(kept, "kept");
  if (geteuid() != 0) {  // the superuser may write anywhere
    fs::permissions(Dir, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(TWavFile::WhyNotWritable(Dir / "new.wav"), "keine Berechtigung");
    fs::permissions(Dir, fs::perms::owner_all);
  }
}

// The recording follows the clock: it grows as the time passes, holds the tones handed over, and
// after Stop it ends, whole, with a silence that came just before.
TEST_F(Recording, TheFileFollowsTheClock) {
  const std::string path = Dir / "tones.wav";
  auto tones = std::make_shared<TTones>();
  tones->SetOn(true);
  const char* why = "";
  auto file = TWavFile::Create(path, TFileSound::Rate, why);
  ASSERT_NE(file, nullptr) << why;
  TFileSound recording(tones, std::move(file), path);
  const int64_t start = recording.StartNs();
  TIntArray a(2);
  a[0] = 0;
  a[1] = 1;
  // A tone every 10 ms for a tenth of a second, from 0.2 s into the recording.
  ASSERT_TRUE(WaitUntil([&] { return TTones::Now() - start > 200000000; }));
  for (int k = 0; k < 10; ++k) {
    tones->Step(a, 1, -1);
    ASSERT_TRUE(WaitUntil([&] { return TTones::Now() - start > 200000000 + (k + 1) * 10000000; }));
  }
  ASSERT_TRUE(WaitUntil([&] {
    const auto grown = ReadRecording(path);
    return grown && grown->Samples.size() > static_cast<size_t>(TFileSound::Rate) * 6 / 10;
  }));
  tones->Silence();
  recording.Stop();
  const auto written = ReadRecording(path);
  ASSERT_TRUE(written);
  EXPECT_EQ(written->RiffSize, written->FileSize - 8);
  const std::span<const float> samples = written->Samples;
  const size_t tonesFrom = static_cast<size_t>(TFileSound::Rate) / 5;
  // Nothing before the first step; its tones where they were taken.
  EXPECT_EQ(Peak(samples.first(tonesFrom)), 0.0f);
  EXPECT_NEAR(ZeroCrossingHz(samples.subspan(tonesFrom, TFileSound::Rate / 10), TFileSound::Rate),
              1200, 60);
  EXPECT_EQ(Peak(samples.last(TFileSound::Rate / 100)), 0.0f);  // the close's silence
}

// A file that refuses more samples midway, here past a file-size limit (ulimit -f), ends the
// recording in one German line, and the file stays whole up to where it ends: the process is not
// ended by the limit's signal, and the line is said also when the recording's thread can get no
// memory.
TEST_F(Recording, AFileThatRefusesMoreEndsTheRecordingInWords) {
  rlimit unlimited{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &unlimited), 0);
  constexpr rlim_t Limit = 64 << 10;  // reached 0.68 s into the recording
  for (const bool memory : {true, false}) {
    SCOPED_TRACE(memory ? "memory to be had" : "no memory on the recording's thread");
    const std::string path = Dir / "limited.wav";
    const char* why = "";
    auto file = TWavFile::Create(path, TFileSound::Rate, why);
    ASSERT_NE(file, nullptr) << why;
    const rlimit limited{Limit, unlimited.rlim_max};
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    testing::internal::CaptureStderr();
    {
      TFileSound recording(std::make_shared<TTones>(), std::move(file), path);
      FailAllocationsOnOtherThreads(!memory);
      ASSERT_TRUE(WaitUntil([&] { return TTones::Now() - recording.StartNs() > 800000000; }));
      recording.Stop();  // has recorded up to now, past the limit
      FailAllocationsOnOtherThreads(false);
    }
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &unlimited), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Die Tonaufnahme in \"" + path + "\" bricht ab: die Datei ist zu gro\u00df.\n");
    const auto written = ReadRecording(path);
    ASSERT_TRUE(written);
    EXPECT_LE(written->FileSize, Limit);
    EXPECT_GT(written->FileSize, Limit - 2 * TSoundStream::MaxBlock - 44);
    EXPECT_EQ(written->RiffSize, written->FileSize - 8);
    EXPECT_EQ(written->DataSize, written->FileSize - 44);
  }
}

// A close that reports an error (a network file system or a quota may tell one only there) is
// said, since the recording may then not be whole.
TEST_F(Recording, AFailedCloseIsSaid) {
  const std::string path = Dir / "closed.wav";
  const char* why = "";
  auto file = TWavFile::Create(path, TFileSound::Rate, why);
  ASSERT_NE(file, nullptr) << why;
  testing::internal::CaptureStderr();  // opens its file before the recording's goes
  {
    TFileSound recording(std::make_shared<TTones>(), std::move(file), path);
    // The file's descriptor closed behind the recording's back: its own close then fails.
    bool closed = false;
    for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
      std::error_code error;
      if (fs::read_symlink(entry.path(), error) == path)
        closed = close(std::stoi(entry.path().filename())) == 0;
    }
    ASSERT_TRUE(closed);
    recording.Stop();
  }
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("Die Tonaufnahme in \"" + path +
                      "\" ist nicht vollst\u00e4ndig: " + std::strerror(EBADF) + ".\n"),
            std::string::npos)
      << said;
}

}  // namespace
