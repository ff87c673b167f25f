// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <wx/app.h>

#include <optional>
#include <string>
#include <utility>

// What the program says on the terminal to a command line that opens no window, and its exit
// status.
struct TCommandLineAnswer {
  int ExitStatus = 0;
  std::string Out = {};    // for standard output (UTF-8)
  std::string Error = {};  // for standard error (UTF-8)
};

// The application: builds and shows the one main window, and ends the process when its main loop
// has ended.
class TApplication : public wxApp {
 public:
  // version: what --version tells after the program's name.
  explicit TApplication(std::string version = {}) : Version_(std::move(version)) {}

  // The command line as main has it, read before any display is needed, GTK's own options still in
  // it: help, the version and a line that cannot be used are answered, nothing when the line opens
  // the window. With a display, a line that the reading here rejects is left to wxWidgets as well,
  // which reads it once GTK has taken out what it knows (and rejects it as here, if still unknown).
  std::optional<TCommandLineAnswer> AnswerCommandLine(int argc, char** argv, bool displayed);

  bool OnInit() override;
  // Ends the process at once with exit status 0; wxWidgets' own clean-up does not run.
  int OnExit() override;
  // An error that nothing handles: its message on standard error, exit status -1.
  void OnUnhandledException() override;
  bool OnExceptionInMainLoop() override;
  // The program's options besides wxWidgets' own: the window's settings, the seed of every run,
  // full screen and a start (app/command_line.h), and --version.
  void OnInitCmdLine(wxCmdLineParser& parser) override;
  // The usage on standard output, as GNU programs give it; exit status 0.
  bool OnCmdLineHelp(wxCmdLineParser& parser) override;
  // --version tells the version on standard output, status 0; a value the program cannot use is
  // told on standard error, before any window, and ends the program with exit status 1.
  bool OnCmdLineParsed(wxCmdLineParser& parser) override;
  // A command line that wxWidgets rejects ends the program with exit status 1, not 0.
  bool OnCmdLineError(wxCmdLineParser& parser) override;

  // Clears the once-only flag; the second call in a process throws std::runtime_error
  // ("Application can exist only once").
  static void ClaimOnce();

 private:
  std::string VersionLine() const;  // the program's name and version, a line

  std::string Version_;
};

// Writes the message of the exception being handled to standard error, without a line end, and
// ends the process with exit status -1. Called only from within a catch block.
[[noreturn]] void ReportUnhandledError();

// The program's entry: answers a command line that needs no window, requests 1 ms timer
// resolution, makes GTK use X11 (the OpenGL views need GLX) and runs wxWidgets with the
// application. version: the program's version, for --version.
int RunTauschwerk(int argc, char** argv, const char* version);
