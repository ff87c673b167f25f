// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/application.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <variant>

#include <wx/cmdline.h>
#include <wx/msgout.h>

#include "app/command_line.h"
#include "engine/platform.h"
#include "sound/device_sound.h"
#include "ui/main_frame_controller.h"

// Last: Xlib defines names (None, Status, Bool) that other headers use.
#include <X11/Xlib.h>

namespace {

bool FirstInit = true;
bool InitCalled = false;
bool CommandLineRejected = false;
// The connection of the display check, kept until GTK has its own: an X server that runs for the
// program alone (xvfb-run) resets when its last client leaves, and meanwhile refuses GTK.
Display* CheckedDisplay = nullptr;
TStartOptions StartOptions;  // what the command line prepared

// Opens the X display with standard error silenced: Xlib says why on it itself when a server
// refuses us, and the caller says it in the program's own words.
Display* OpenDisplaySilently() {
  std::fflush(stderr);
  const int errors = dup(2);
  const int null = open("/dev/null", O_WRONLY);
  if (null >= 0) dup2(null, 2);
  Display* display = XOpenDisplay(nullptr);
  if (errors >= 0) dup2(errors, 2);
  if (errors >= 0) close(errors);
  if (null >= 0) close(null);
  return display;
}

// What wxWidgets' parser says of a command line it rejects, kept as its standard error output
// would write it (each piece ending a line).
class TKeptOutput : public wxMessageOutput {
 public:
  void Output(const wxString& text) override {
    Text += text.utf8_string();
    if (Text.empty() || Text.back() != '\n') Text += '\n';
  }
  std::string Text;
};

// The usage as wxWidgets gives it for -h and --help.
std::string UsageOf(const wxCmdLineParser& parser) {
  std::string usage = parser.GetUsageString().utf8_string();
  if (usage.empty() || usage.back() != '\n') usage += '\n';
  return usage;
}

// Under an address-space limit (ulimit -v), what the libraries reserve for their threads is kept
// in proportion to the limit rather than to the number of processors: unlimited, every thread
// that calls malloc gets an arena of its own (up to eight per processor, 64 MiB of address space
// each), and Mesa's software rasteriser starts two threads per processor (a stack of 8 MiB each).
// Where those took the limit, the rasteriser's threads went without memory and crashed the
// program, or left the window waiting on them for ever. So: an arena for every GiB of the limit,
// and a rasteriser thread for every 256 MiB of it (two at the least, as on two processors). A
// user's own choice (MALLOC_ARENA_MAX, LP_NUM_THREADS) stands. Called before any thread exists.
void FitLibrariesToAddressSpace() {
  const std::optional<size_t> limit = AddressSpaceLimit();
  if (!limit) return;
  constexpr size_t GiB = size_t{1} << 30;
  const size_t processors = UsableProcessors();
  if (std::getenv("MALLOC_ARENA_MAX") == nullptr) {
    const size_t arenas = std::clamp<size_t>(*limit / GiB, 1, 8 * processors);
    mallopt(M_ARENA_MAX, static_cast<int>(arenas));
  }
  const size_t rasterisers = std::clamp<size_t>(*limit / (GiB / 4), 2, processors);
  if (rasterisers < processors) setenv("LP_NUM_THREADS", std::to_string(rasterisers).c_str(), 0);
}

void Tell(const TCommandLineAnswer& answer) {
  std::fputs(answer.Out.c_str(), stdout);
  std::fputs(answer.Error.c_str(), stderr);
  std::fflush(stdout);
  std::fflush(stderr);
}

}  // namespace

std::optional<TCommandLineAnswer> TApplication::AnswerCommandLine(int argc, char** argv,
                                                                  bool displayed) {
  wxCmdLineParser parser(argc, argv);
  OnInitCmdLine(parser);
  // GTK takes these out before wxWidgets reads the command line (every GTK 3 does; its debugging
  // options only in its debug builds). Without a display they wait for one, as the rest does.
  for (const char* name : {"class", "name", "display", "gtk-module"})
    parser.AddLongOption(name, wxEmptyString, wxCMD_LINE_VAL_STRING, wxCMD_LINE_HIDDEN);
  parser.AddLongSwitch("g-fatal-warnings", wxEmptyString, wxCMD_LINE_HIDDEN);
  // Without an application running, the parser has no message output of its own.
  TKeptOutput rejection;
  wxMessageOutput* const previous = wxMessageOutput::Set(&rejection);
  const int parsed = parser.Parse(false);
  wxMessageOutput::Set(previous);
  if (parsed < 0) return TCommandLineAnswer{.ExitStatus = 0, .Out = UsageOf(parser)};
  if (parsed > 0) {
    if (displayed)
      return std::nullopt;  // perhaps an option of GTK's own: wxWidgets reads it after GTK
    return TCommandLineAnswer{.ExitStatus = 1, .Error = rejection.Text + UsageOf(parser)};
  }
  if (parser.Found("version")) return TCommandLineAnswer{.ExitStatus = 0, .Out = VersionLine()};
  auto options = ReadStartOptions(parser);
  if (auto* message = std::get_if<std::string>(&options))
    return TCommandLineAnswer{.ExitStatus = 1, .Error = *message};
  return std::nullopt;
}

std::string TApplication::VersionLine() const {
  return "Tauschwerk " + Version_ + "\n";
}

void TApplication::ClaimOnce() {
  if (!FirstInit) throw std::runtime_error("Application can exist only once");
  FirstInit = false;
}

bool TApplication::OnInit() {
  InitCalled = true;
  if (CheckedDisplay != nullptr) XCloseDisplay(CheckedDisplay);
  CheckedDisplay = nullptr;
  if (!wxApp::OnInit()) return false;
  ClaimOnce();
  auto* frame = new TMainFrameController();
  frame->Create(nullptr, -1, "Tauschwerk", -1, -1, 800, 600, TMainFrameBase::Style);
  Yield(false);
  frame->Show(true);
  ApplyStartOptions(*frame, StartOptions);
  return true;
}

int TApplication::OnExit() {
  if (TDeviceSound::AnyLeftOpening()) {
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(0);
  }
  std::exit(0);
}

void TApplication::OnUnhandledException() {
  ReportUnhandledError();
}

bool TApplication::OnExceptionInMainLoop() {
  ReportUnhandledError();
}

void TApplication::OnInitCmdLine(wxCmdLineParser& parser) {
  wxApp::OnInitCmdLine(parser);
  parser.AddLongSwitch("version", "Namen und Version des Programms ausgeben");
  DescribeStartOptions(parser);
}

bool TApplication::OnCmdLineHelp(wxCmdLineParser& parser) {
  Tell({.ExitStatus = 0, .Out = UsageOf(parser)});
  return false;
}

bool TApplication::OnCmdLineParsed(wxCmdLineParser& parser) {
  if (!wxApp::OnCmdLineParsed(parser)) return false;
  if (parser.Found("version")) {
    Tell({.ExitStatus = 0, .Out = VersionLine()});
    return false;
  }
  auto options = ReadStartOptions(parser);
  if (const auto* message = std::get_if<std::string>(&options)) {
    std::fputs(message->c_str(), stderr);
    CommandLineRejected = true;
    return false;
  }
  StartOptions = std::get<TStartOptions>(options);
  return true;
}

bool TApplication::OnCmdLineError(wxCmdLineParser& parser) {
  CommandLineRejected = true;
  return wxApp::OnCmdLineError(parser);
}

void ReportUnhandledError() {
  try {
    throw;
  } catch (const std::exception& error) {
    std::fputs(error.what(), stderr);
  } catch (...) {
    std::fputs("Unbekannter Fehler", stderr);
  }
  std::fflush(stderr);
  std::exit(-1);
}

int RunTauschwerk(int argc, char** argv, const char* version) {
  // Debian's wxWidgets draws OpenGL through GLX only, so under Wayland GTK must use X11 (Xwayland),
  // unless the user chose a backend.
  const bool chosenBackend = std::getenv("GDK_BACKEND") != nullptr;
  const bool displayed = std::getenv("DISPLAY") != nullptr ||
                         (chosenBackend && std::getenv("WAYLAND_DISPLAY") != nullptr);
  auto application = std::make_unique<TApplication>(version);
  // Help, the version and a command line that cannot be used need no display.
  if (const auto answer = application->AnswerCommandLine(argc, argv, displayed)) {
    Tell(*answer);
    return answer->ExitStatus;
  }
  if (!displayed) {
    std::fputs("Tauschwerk braucht eine grafische Anzeige (X11): DISPLAY ist nicht gesetzt.\n",
               stderr);
    return 1;
  }
  if (!chosenBackend) setenv("GDK_BACKEND", "x11", 0);
  // A display that cannot be opened would make GTK fail with warnings and wxWidgets assert;
  // the user gets the program's own word instead.
  if (std::getenv("DISPLAY") != nullptr && std::string_view(std::getenv("GDK_BACKEND")) == "x11") {
    Display* display = OpenDisplaySilently();
    if (display == nullptr) {
      std::fprintf(stderr,
                   "Tauschwerk braucht eine grafische Anzeige (X11): DISPLAY=%s l\u00e4sst sich "
                   "nicht \u00f6ffnen.\n",
                   std::getenv("DISPLAY"));
      return 1;
    }
    CheckedDisplay = display;
  }
  FitLibrariesToAddressSpace();
  BeginTimerResolution();
  // Never destroyed once wxWidgets has it; wxEntry returns only when OnInit has failed.
  wxApp::SetInstance(application.release());
  wxEntry(argc, argv);
  // Back here only when OnInit returned false (help or the version shown: status 0), or when
  // wxWidgets could not start at all, rejected the command line or the program refused one of its
  // values (status 1).
  return !InitCalled || CommandLineRejected ? 1 : 0;
}
