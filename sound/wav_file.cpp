// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound/wav_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <utility>

namespace {

constexpr int64_t HeaderBytes = 44;
// RIFF counts in 32 bits what follows its first 8 bytes.
constexpr int64_t MaxDataBytes = int64_t{0xffffffff} - (HeaderBytes - 8);

void PutLittle(unsigned char* at, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i)
    at[i] = static_cast<unsigned char>(value >> (8 * i));
}

bool WriteAll(int fd, const void* data, size_t bytes, off_t offset) {
  const auto* at = static_cast<const unsigned char*>(data);
  while (bytes > 0) {
    const ssize_t written = pwrite(fd, at, bytes, offset);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      if (written == 0) errno = ENOSPC;
      return false;
    }
    at += written;
    bytes -= static_cast<size_t>(written);
    offset += written;
  }
  return true;
}

// The two sizes of the header: of the RIFF chunk and of the samples.
bool WriteSizes(int fd, int64_t dataBytes) {
  unsigned char size[4];
  PutLittle(size, static_cast<uint32_t>(HeaderBytes - 8 + dataBytes), 4);
  if (!WriteAll(fd, size, 4, 4)) return false;
  PutLittle(size, static_cast<uint32_t>(dataBytes), 4);
  return WriteAll(fd, size, 4, 40);
}

}  // namespace

const char* GermanReason(int error) {
  switch (error) {
    case ENOENT:
      return "das Verzeichnis gibt es nicht";
    case ENOTDIR:
      return "ein Teil des Pfades ist kein Verzeichnis";
    case EACCES:
    case EPERM:
      return "keine Berechtigung";
    case EISDIR:
      return "das ist ein Verzeichnis";
    case EROFS:
      return "das Dateisystem ist schreibgesch\u00fctzt";
    case ENOSPC:
    case EDQUOT:
      return "kein Platz mehr auf dem Datentr\u00e4ger";
    case ENAMETOOLONG:
      return "der Name ist zu lang";
    case EFBIG:
      return "die Datei ist zu gro\u00df";
    default:
      return std::strerror(error);
  }
}

std::optional<std::string> TWavFile::WhyNotWritable(const std::string& path) {
  if (path.empty()) return GermanReason(ENOENT);
  // Created to see that it can be, and taken away again; an existing file is only opened.
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd >= 0) {
    close(fd);
    unlink(path.c_str());
    return std::nullopt;
  }
  if (errno == EEXIST) fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return GermanReason(errno);
  close(fd);
  return std::nullopt;
}

std::unique_ptr<TWavFile> TWavFile::Create(const std::string& path, int rate, const char*& why) {
  // Past a file-size limit (ulimit -f) the system ends a process that writes on with SIGXFSZ;
  // ignored, the write fails with EFBIG instead, and the recording ends as at a full disk.
  signal(SIGXFSZ, SIG_IGN);
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    why = GermanReason(errno);
    return nullptr;
  }
  std::unique_ptr<TWavFile> file(new TWavFile(fd));
  std::array<unsigned char, HeaderBytes> header{};
  std::memcpy(&header[0], "RIFF", 4);
  std::memcpy(&header[8], "WAVEfmt ", 8);
  PutLittle(&header[16], 16, 4);                               // the format chunk's size
  PutLittle(&header[20], 1, 2);                                // PCM
  PutLittle(&header[22], 1, 2);                                // mono
  PutLittle(&header[24], static_cast<uint32_t>(rate), 4);      // samples per second
  PutLittle(&header[28], static_cast<uint32_t>(rate) * 2, 4);  // bytes per second
  PutLittle(&header[32], 2, 2);                                // bytes per sample
  PutLittle(&header[34], 16, 2);                               // bits per sample
  std::memcpy(&header[36], "data", 4);
  if (!WriteAll(fd, header.data(), header.size(), 0) || !WriteSizes(fd, 0)) {
    why = GermanReason(errno);
    return nullptr;
  }
  return file;
}

TWavFile::~TWavFile() {
  if (Fd_ >= 0) close(Fd_);
}

bool TWavFile::Close(const char*& why) {
  if (Fd_ < 0) return true;
  // Never closed twice: Linux frees the descriptor before it reports an error.
  if (close(std::exchange(Fd_, -1)) == 0) return true;
  why = GermanReason(errno);
  return false;
}

bool TWavFile::Append(std::span<const int16_t> samples, const char*& why) {
  const int64_t dataBytes = Samples_ * 2;
  const auto bytes = static_cast<int64_t>(samples.size()) * 2;
  if (dataBytes + bytes > MaxDataBytes) {
    why = "die Datei hat die gr\u00f6\u00dfte L\u00e4nge einer WAV-Datei erreicht";
    return false;
  }
  std::array<unsigned char, 2 * 4096> little;
  for (size_t done = 0; done < samples.size();) {
    const size_t n = std::min(samples.size() - done, little.size() / 2);
    for (size_t i = 0; i < n; ++i)
      PutLittle(&little[2 * i], static_cast<uint16_t>(samples[done + i]), 2);
    if (!WriteAll(Fd_, little.data(), 2 * n,
                  static_cast<off_t>(HeaderBytes + 2 * (Samples_ + static_cast<int64_t>(done))))) {
      why = GermanReason(errno);
      // What part of the block went in is cut off again, so that the file ends where its header
      // says; should that fail too, the header still counts only what was appended whole.
      [[maybe_unused]] const int cut = ftruncate(Fd_, static_cast<off_t>(HeaderBytes + dataBytes));
      return false;
    }
    done += n;
  }
  Samples_ += static_cast<int64_t>(samples.size());
  if (!WriteSizes(Fd_, Samples_ * 2)) {
    why = GermanReason(errno);
    return false;
  }
  return true;
}
