// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <wx/app.h>

// The application: builds and shows the one main window, and ends the process when its main loop
// has ended.
class TApplication : public wxApp {
 public:
  bool OnInit() override;
  // Ends the process at once with exit status 0; wxWidgets' own clean-up does not run.
  int OnExit() override;
  // An error that nothing handles: its message on standard error, exit status -1.
  void OnUnhandledException() override;
  bool OnExceptionInMainLoop() override;
  // The program's options besides wxWidgets' own: the window's settings, the seed of every run,
  // full screen and a start (app/command_line.h).
  void OnInitCmdLine(wxCmdLineParser& parser) override;
  // A value the program cannot use is told on standard error, before any window, and ends the
  // program with exit status 1.
  bool OnCmdLineParsed(wxCmdLineParser& parser) override;
  // A command line that wxWidgets rejects ends the program with exit status 1, not 0.
  bool OnCmdLineError(wxCmdLineParser& parser) override;

  // Clears the once-only flag; the second call in a process throws std::runtime_error
  // ("Application can exist only once").
  static void ClaimOnce();
};

// Writes the message of the exception being handled to standard error, without a line end, and
// ends the process with exit status -1. Called only from within a catch block.
[[noreturn]] void ReportUnhandledError();

// The program's entry: requests 1 ms timer resolution, makes GTK use X11 (the OpenGL views need
// GLX) and runs wxWidgets with the application.
int RunTauschwerk(int argc, char** argv);
