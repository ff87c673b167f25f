// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

// A WAV file of 16-bit mono PCM, written as it grows: its header counts the samples after every
// append, so that the file is whole at any moment (for a recorder that reads it while it grows, or
// when the program is killed).
class TWavFile {
 public:
  // Why path cannot be written, in German words ("keine Berechtigung"), or nothing when it can.
  // Leaves no file behind that was not there.
  static std::optional<std::string> WhyNotWritable(const std::string& path);
  // A new, empty recording at path (an existing file is emptied), or null with why set.
  // The reasons (why) are static German texts: saying one allocates nothing, so that a recording
  // can tell why it ended also when memory has run out.
  static std::unique_ptr<TWavFile> Create(const std::string& path, int rate, const char*& why);

  TWavFile(const TWavFile&) = delete;
  TWavFile& operator=(const TWavFile&) = delete;
  ~TWavFile();

  // Appends the samples; false when they could not be written (why says so), or would make the
  // file larger than a WAV file can count (4 GiB, 12 hours at 48 kHz). A block that went in only
  // in part is cut off again.
  bool Append(std::span<const int16_t> samples, const char*& why);
  // Closes the file; false when the system reports that what was written may not have reached it
  // (a network file system or a quota tells some errors only here). Once closed, nothing more is
  // appended.
  bool Close(const char*& why);
  int64_t Samples() const { return Samples_; }

 private:
  explicit TWavFile(int fd) : Fd_(fd) {}
  int Fd_;
  int64_t Samples_ = 0;
};

// The German words for a system error number (as errno holds it); the system's own words for an
// error without them.
const char* GermanReason(int error);
