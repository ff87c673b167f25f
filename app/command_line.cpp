// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/command_line.h"

#include <charconv>
#include <span>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/cmdline.h>
#include <wx/combobox.h>

#include "engine/sorting.h"
#include "engine/tempo.h"
#include "sound/wav_file.h"
#include "ui/element_count.h"
#include "ui/main_frame_base.h"

namespace {

// The names for a message: "a", "b" und "c" (or the last joined by another word).
std::string Listed(std::span<const char* const> names, const char* last = " und ") {
  std::string list;
  for (size_t i = 0; i < names.size(); ++i) {
    // The joining word replaces the comma before the last name: of three names, i = 1 gets the
    // comma and i = 2 the word.
    if (i > 0) list += i + 1 < names.size() ? ", " : last;
    list += '"';
    list += names[i];
    list += '"';
  }
  return list;
}

// The match is exact, including case. The position found goes to SetSelection later, so the names
// must stand in the same order as the entries of the window's control.
std::optional<int> PositionIn(std::span<const char* const> names, const std::string& name) {
  for (size_t i = 0; i < names.size(); ++i)
    if (name == names[i]) return static_cast<int>(i);
  return std::nullopt;
}

// A number in decimal digits, nothing else, within the type's range.
template <class T>
std::optional<T> NumberOf(const std::string& text) {
  T number = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, number);
  // from_chars stops at the first character it cannot use, so "12x" leaves stop short of end and
  // is refused, as are leading blanks and a plus sign. A value beyond the type sets error:
  // 4294967296 does for uint32_t.
  if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
  return number;
}

std::optional<int32_t> TempoOf(const std::string& text) {
  const auto position = NumberOf<int32_t>(text);
  // A minus sign is valid for the signed type, so "-3" gets this far and is refused by the range.
  // The test for a missing number must come first, since the others read it.
  if (!position || *position < NTempo::Slowest || *position > NTempo::Fastest) return std::nullopt;
  return position;
}

std::string Quoted(const std::string& text) {
  return "\"" + text + "\"";
}

// The message for a name that is not in the window's list of the given things.
std::string NotListed(const char* option, const std::string& name, const char* things,
                      std::span<const char* const> names) {
  return std::string(option) + ": " + Quoted(name) + " steht nicht in der Liste der " + things +
         ". M\u00f6glich sind " + Listed(names) + ".\n";
}

}  // namespace

// The long names given here are compared again as strings in ReadStartOptions. A name changed in
// one place only would still be accepted by the parser, but then have no effect.
void DescribeStartOptions(wxCmdLineParser& parser) {
  // The texts are UTF-8; converting them explicitly keeps the umlauts independent of the locale.
  auto text = [](const std::string& utf8) { return wxString::FromUTF8(utf8.data(), utf8.size()); };
  parser.AddLongOption("algorithm",
                       text("den Algorithmus der Liste, wie er dort steht (etwa Quicksort)"));
  parser.AddLongOption("count", text("die Elementanzahl (0 bis 99999999)"));
  parser.AddLongOption("order", text("die Anordnung: " + Listed(OrderNames, " oder ")));
  parser.AddLongSwitch("details", text("\"Details\" ankreuzen"));
  parser.AddLongOption("seed", text("jeder Lauf zieht seine Elemente mit diesem Startwert "
                                    "(0 bis 4294967295) statt mit der Millisekundenuhr"));
  parser.AddLongSwitch("start", text("\"Start\" dr\u00fccken, sobald das Fenster zu sehen ist"));
  parser.AddLongSwitch("paused", text("jeden Lauf vor seinem ersten Schritt anhalten (F5 setzt "
                                      "fort, F10 geht einen Schritt)"));
  parser.AddLongOption("tempo",
                       text("den Tempo-Regler auf diese Stellung setzen und wirken lassen: "
                            "1 (1 s je Schritt) bis 10 (ungebremst); 7 ist 1 ms je "
                            "Schritt wie ohne die Option"));
  parser.AddLongSwitch("counts", text("Vergleiche, Schreibzugriffe und Schritte \u00fcber der "
                                      "Darstellung zeigen (F3 schaltet um) und am Ende jedes "
                                      "Laufs als Zeile ausgeben"));
  parser.AddLongSwitch("fullscreen", text("im Vollbild \u00f6ffnen (F11 schaltet um)"));
  parser.AddLongSwitch("sound",
                       text("mit Ton: jeder Schritt ein kurzer Ton, so hoch wie der Wert an "
                            "der Markierung (F4 schaltet den Ton um)"));
  parser.AddLongOption("sound-file",
                       text("den Ton als WAV-Datei (16 Bit) in diese Datei schreiben statt ihn "
                            "zu spielen, etwa als Tonspur einer Bildschirmaufnahme; schaltet "
                            "den Ton ein"));
}

// Gives either the complete options or the message for the first value that cannot be used. It can
// run twice for one command line, first in AnswerCommandLine, which drops the options, then in
// OnCmdLineParsed, which keeps them, so it must bear repeating.
std::variant<TStartOptions, std::string> ReadStartOptions(const wxCmdLineParser& parser) {
  // Every value in the order given, each checked; of an option given twice, the last one counts.
  TStartOptions options;
  for (const wxCmdLineArg& arg : parser.GetArguments()) {
    const std::string name = arg.GetLongName().utf8_string();
    // A switch has no value to read and is done here; one not named below, such as version, is
    // passed over.
    if (arg.GetKind() == wxCMD_LINE_SWITCH) {
      if (name == "details") options.Details = true;
      if (name == "start") options.Start = true;
      if (name == "paused") options.Paused = true;
      if (name == "counts") options.Counts = true;
      if (name == "fullscreen") options.FullScreen = true;
      if (name == "sound") options.Sound = true;
      continue;
    }
    if (arg.GetKind() != wxCMD_LINE_OPTION) continue;
    // Read before the name is known, which works because the options are declared without a type
    // and so hold strings. GetStrVal asserts on an option declared as a number.
    const std::string value = arg.GetStrVal().utf8_string();
    if (name == "algorithm") {
      options.Algorithm = PositionIn(AlgorithmNames, value);
      if (!options.Algorithm) return NotListed("--algorithm", value, "Algorithmen", AlgorithmNames);
    } else if (name == "count") {
      TElementCount count = CheckElementCount(value);
      if (count.Error) return "--count: " + *count.Error + "\n";
      // Kept as text, since it goes into the combo box as if typed.
      options.Count = count.Trimmed;
    } else if (name == "order") {
      options.Order = PositionIn(OrderNames, value);
      if (!options.Order) return NotListed("--order", value, "Anordnungen", OrderNames);
    } else if (name == "seed") {
      // Seed 0 is a valid value; only an empty optional means that no number was read.
      options.Seed = NumberOf<uint32_t>(value);
      if (!options.Seed)
        return "--seed: " + Quoted(value) +
               " ist kein Startwert. M\u00f6glich sind die ganzen Zahlen von 0 bis 4294967295.\n";
    } else if (name == "tempo") {
      options.Tempo = TempoOf(value);
      if (!options.Tempo)
        return "--tempo: " + Quoted(value) +
               " ist keine Stellung des Tempo-Reglers. M\u00f6glich sind die ganzen Zahlen von 1 "
               "(langsam) bis 10 (ungebremst).\n";
    } else if (name == "sound-file") {
      // Checked while reading, so that an unusable path is reported before any window opens.
      if (const auto why = TWavFile::WhyNotWritable(value))
        return "--sound-file: " + Quoted(value) + " l\u00e4sst sich nicht schreiben (" + *why +
               ").\n";
      options.SoundFile = value;
    }
  }
  return options;
}

// Needs a frame whose controls exist already, as OnInit calls it after Create and Show. An option
// that was not given leaves the window's own setting alone.
void ApplyStartOptions(TMainFrameBase& frame, const TStartOptions& options) {
  if (options.Algorithm) frame.AlgorithmChoice->SetSelection(*options.Algorithm);
  // ChangeValue, unlike SetValue, sends no text event, so the frame's handlers do not take this
  // for typing.
  if (options.Count) frame.ElementCountComboBox->ChangeValue(wxString::FromUTF8(*options.Count));
  if (options.Order) frame.OrderChoice->SetSelection(*options.Order);
  if (options.Details) frame.DetailsCheckBox->SetValue(true);
  // Tests whether a seed was given, not its value, so --seed 0 takes effect too. The setting
  // belongs to TSorting, not to this frame.
  if (options.Seed) TSorting::SeedEveryRun(options.Seed);
  if (options.FullScreen) frame.SetFullScreen(true);
  if (options.Paused) frame.StartPaused(true);
  if (options.Tempo) frame.UseTempo(*options.Tempo);
  if (options.Counts) frame.UseCounts();
  // A sound file turns the sound on by itself; with --sound alone, UseSound gets an empty
  // optional.
  if (options.Sound || options.SoundFile) frame.UseSound(options.SoundFile);
  // Queued, so that the window is on the screen and its first events are handled first. The button
  // takes the focus as from a click, so that Space stops the run as after one.
  if (options.Start) {
    // The call is queued on the frame itself, and a wxWidgets event handler drops its pending
    // events when destroyed, so the captured reference is not used after the frame is gone. The
    // settings above are all applied before the press.
    frame.CallAfter([&frame] {
      frame.StartStopButton->SetFocus();
      frame.PressStartStop();
    });
  }
}
