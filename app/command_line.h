// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

class wxCmdLineParser;
class TMainFrameBase;

// What the command line prepares for a lecture: the settings the window opens with, the seed of
// every run, full screen, sound, and a start once the window is shown. What it leaves unset stays
// as the window opens without options.
struct TStartOptions {
  std::optional<int> Algorithm;      // position in the algorithm list
  std::optional<std::string> Count;  // the element count's text, trimmed and accepted (UTF-8)
  std::optional<int> Order;          // position in the order list
  bool Details = false;
  std::optional<uint32_t> Seed;
  bool Start = false;
  bool Paused = false;           // every run starts held at its first paced step
  std::optional<int32_t> Tempo;  // the live slider's position, 1 to 10
  bool Counts = false;           // the counts over the plot, and a line at every run's end
  bool FullScreen = false;
  bool Sound = false;                    // through the sound device,
  std::optional<std::string> SoundFile;  // or into this WAV file, which can be written
};

// Adds the program's options to wxWidgets' standard ones.
void DescribeStartOptions(wxCmdLineParser& parser);
// The options of a parsed command line, or the message (UTF-8, German, with a line end) that
// rejects one of their values; the element count is checked as its field checks it.
std::variant<TStartOptions, std::string> ReadStartOptions(const wxCmdLineParser& parser);
// Applies the options to the window just shown: its settings, the seed of every run, full screen,
// its sound, and "Start" pressed as a click would press it, once the events queued so far are
// handled.
void ApplyStartOptions(TMainFrameBase& frame, const TStartOptions& options);
