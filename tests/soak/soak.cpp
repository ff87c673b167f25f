// SPDX-License-Identifier: GPL-3.0-or-later
// The program under a random walk of what a user does: starts and stops, the Details box, every
// algorithm and order, element counts valid and invalid, the error boxes and the fill's progress
// dialog, resizes down to 1 x 1 and up, the sound turned off and on (F4), the run paused and
// stepped (F5, F10), the tempo slider moved (live in every other walk, --tempo), and closing at a
// random moment. Every walk records its sound into a file (--sound-file). Each walk is one life of
// the program, from its start to the close; walks follow one another until the time is up. A walk
// fails when the program ends by itself or with a status other than 0 (a sanitizer report ends it
// so), writes a sanitizer report or a GTK or GLib warning, shows a window nobody expects (a
// wxWidgets assertion), leaves a ping unanswered for longer than the watchdog allows (a hang), or
// leaves a recording that its header does not count whole.
// A failing walk's seed replays its actions (their timing is the machine's).
//
// Usage: soak PROGRAM OUTPUT-DIRECTORY SECONDS
// Environment: TAUSCHWERK_SOAK_SECONDS overrides SECONDS; TAUSCHWERK_SOAK_SEED gives the first
// walk's seed (each further walk takes the next number), otherwise it comes from the clock.
// Runs on a virtual display of its own: it sends input with XTest, and there is no window
// manager, so it gives the keyboard focus to the program's window as one would.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "recording.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// A Start at 99,999,999 elements fills 400 MB on the GUI thread; under AddressSanitizer and
// ThreadSanitizer on two shared cores that takes up to a minute, in which the window answers
// nothing unless a progress dialog pumps its events. The watchdog allows twice that.
constexpr auto HangLimit = 120s;
constexpr auto StartLimit = 60s;  // from exec to the window shown
constexpr auto ExitLimit = 120s;  // from the close to the process gone (leak check included)

// The walk's actions, each with its weight.
enum class EAction {
  StartStopClick,
  StartStopKey,
  TypeCount,
  PickCount,
  Algorithm,
  AlgorithmMenu,
  Order,
  Details,
  Tempo,
  Resize,
  Key,
  SoundKey,
  PauseKey,
  Wait,
};
struct TActionKind {
  EAction Action;
  const char* Name;
  int Weight;
};
constexpr TActionKind Actions[] = {
    {EAction::StartStopClick, "start/stop click", 14},
    {EAction::StartStopKey, "start/stop Alt+S", 6},
    {EAction::TypeCount, "type a count", 12},
    {EAction::PickCount, "pick a count from the list", 2},
    {EAction::Algorithm, "algorithm by keyboard", 6},
    {EAction::AlgorithmMenu, "algorithm from the menu", 2},
    {EAction::Order, "order by keyboard", 5},
    {EAction::Details, "details", 7},
    {EAction::Tempo, "tempo", 3},
    {EAction::Resize, "resize", 6},
    {EAction::Key, "some key", 4},
    {EAction::SoundKey, "sound key F4", 3},
    {EAction::PauseKey, "pause F5 or step F10", 4},
    {EAction::Wait, "wait", 6},
};
// On average one close in this many actions; it ends the walk.
constexpr int CloseOneIn = 300;

// What is typed into the element count: valid counts from 0 to 99,999,999, with blanks, and
// invalid ones (negative, junk, full-width digits, too long). UTF-8.
struct TCount {
  const char* Text;
  int Weight;
};
constexpr TCount Counts[] = {
    {"10", 6},
    {"50", 6},
    {"100", 6},
    {"500", 4},
    {"1000", 4},
    {"10000", 4},
    {"100000", 3},
    {"1000000", 3},
    {"10000000", 1},
    {"99999999", 3},
    {"0", 2},
    {"1", 2},
    {"2", 2},
    {"00000000", 1},
    {"  500 ", 2},
    {"", 2},
    {"   ", 2},
    {"-5", 2},
    {"-", 1},
    {"12a", 2},
    {"abc", 1},
    {"1 000", 1},
    {"+5", 1},
    {"123456789", 2},
    {"000000001", 1},
    {"5-", 1},
    {"\uff11\uff12", 2},
    {"\uff15\uff10\uff10", 1},
};

std::optional<std::string> EnvString(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::string(value);
}

// Seeded draws that are the same on every system (the standard's distributions are not).
class TDraws {
 public:
  explicit TDraws(uint64_t seed) : Engine_(seed) {}
  int Pick(int n) { return static_cast<int>(Engine_() % static_cast<uint64_t>(n)); }
  bool OneIn(int n) { return Pick(n) == 0; }
  template <class T, size_t N>
  const T& Weighted(const T (&items)[N]) {
    int total = 0;
    for (const T& item : items)
      total += item.Weight;
    int pick = Pick(total);
    for (const T& item : items) {
      if (pick < item.Weight) return item;
      pick -= item.Weight;
    }
    return items[N - 1];
  }

 private:
  std::mt19937_64 Engine_;
};

std::vector<uint32_t> CodePoints(const std::string& utf8) {
  std::vector<uint32_t> points;
  for (size_t i = 0; i < utf8.size();) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    const int length = c < 0x80 ? 1 : c < 0xe0 ? 2 : c < 0xf0 ? 3 : 4;
    uint32_t point = length == 1 ? c : c & (0x7f >> length);
    for (int k = 1; k < length; ++k)
      point = point << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3f);
    points.push_back(point);
    i += static_cast<size_t>(length);
  }
  return points;
}

KeySym KeySymOf(uint32_t point) {
  return point < 0x100 ? point : 0x01000000 | point;
}

// With TAUSCHWERK_SOAK_TRACE set, every action is told on standard output as it is taken.
const bool Tracing = std::getenv("TAUSCHWERK_SOAK_TRACE") != nullptr;
const auto TraceStart = std::chrono::steady_clock::now();
void Trace(const std::string& what) {
  if (!Tracing) return;
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - TraceStart);
  std::printf("%7.2f  %s\n", static_cast<double>(ms.count()) / 1000, what.c_str());
}

bool XFailed = false;
int IgnoreXError(Display*, XErrorEvent*) {
  XFailed = true;  // windows come and go between a query and the next request
  return 0;
}

// The display, the input sent to it and the program's windows found on it.
class TScreen {
 public:
  TScreen() {
    Display_ = XOpenDisplay(nullptr);
    if (Display_ == nullptr) throw std::runtime_error("cannot open the display");
    int event = 0;
    int error = 0;
    int major = 0;
    int minor = 0;
    if (!XTestQueryExtension(Display_, &event, &error, &major, &minor))
      throw std::runtime_error("the display has no XTEST");
    XSetErrorHandler(IgnoreXError);
    Root_ = DefaultRootWindow(Display_);
    // A program's answer to a ping goes to the root window.
    XSelectInput(Display_, Root_, SubstructureNotifyMask);
    Protocols_ = XInternAtom(Display_, "WM_PROTOCOLS", False);
    Delete_ = XInternAtom(Display_, "WM_DELETE_WINDOW", False);
    Ping_ = XInternAtom(Display_, "_NET_WM_PING", False);
    Pid_ = XInternAtom(Display_, "_NET_WM_PID", False);
    Name_ = XInternAtom(Display_, "_NET_WM_NAME", False);
    Utf8_ = XInternAtom(Display_, "UTF8_STRING", False);
  }
  ~TScreen() {
    RestoreKeys();
    XCloseDisplay(Display_);
  }

  // Gives every character that is typed a key of its own where the keyboard map has none at the
  // first level: unused key codes get those characters for the whole soak, and get their old
  // (empty) map back at the end. Mapped before the program starts, so it never sees a change.
  void MapKeys(const std::vector<uint32_t>& points) {
    int low = 0;
    int high = 0;
    XDisplayKeycodes(Display_, &low, &high);
    int perCode = 0;
    KeySym* map =
        XGetKeyboardMapping(Display_, static_cast<KeyCode>(low), high - low + 1, &perCode);
    std::vector<int> free;
    for (int code = low; code <= high; ++code) {
      bool empty = true;
      for (int k = 0; k < perCode; ++k)
        empty = empty && map[(code - low) * perCode + k] == NoSymbol;
      if (empty) free.push_back(code);
    }
    XFree(map);
    for (uint32_t point : points) {
      const KeySym sym = KeySymOf(point);
      const KeyCode code = XKeysymToKeycode(Display_, sym);
      if (code != 0 && XkbKeycodeToKeysymCompat(code) == sym) {
        Keys_[point] = code;
        continue;
      }
      if (Keys_.count(point) != 0) continue;
      if (free.empty()) throw std::runtime_error("no key code left for a character");
      const int spare = free.back();
      free.pop_back();
      KeySym syms[2] = {sym, sym};
      XChangeKeyboardMapping(Display_, spare, 2, syms, 1);
      Keys_[point] = static_cast<KeyCode>(spare);
      Remapped_.push_back(spare);
    }
    XSync(Display_, False);
  }

  void Key(const char* name, bool shift = false, bool alt = false) {
    const KeyCode code = XKeysymToKeycode(Display_, XStringToKeysym(name));
    if (code == 0) throw std::runtime_error(std::string("no key ") + name);
    const KeyCode shiftCode = XKeysymToKeycode(Display_, XK_Shift_L);
    const KeyCode altCode = XKeysymToKeycode(Display_, XK_Alt_L);
    if (shift) XTestFakeKeyEvent(Display_, shiftCode, True, 0);
    if (alt) XTestFakeKeyEvent(Display_, altCode, True, 0);
    XTestFakeKeyEvent(Display_, code, True, 0);
    XTestFakeKeyEvent(Display_, code, False, 0);
    if (alt) XTestFakeKeyEvent(Display_, altCode, False, 0);
    if (shift) XTestFakeKeyEvent(Display_, shiftCode, False, 0);
    XFlush(Display_);
  }
  void Control(const char* name) {
    const KeyCode control = XKeysymToKeycode(Display_, XK_Control_L);
    const KeyCode code = XKeysymToKeycode(Display_, XStringToKeysym(name));
    XTestFakeKeyEvent(Display_, control, True, 0);
    XTestFakeKeyEvent(Display_, code, True, 0);
    XTestFakeKeyEvent(Display_, code, False, 0);
    XTestFakeKeyEvent(Display_, control, False, 0);
    XFlush(Display_);
  }
  void Type(const std::string& utf8) {
    for (uint32_t point : CodePoints(utf8)) {
      const KeyCode code = Keys_.at(point);
      XTestFakeKeyEvent(Display_, code, True, 0);
      XTestFakeKeyEvent(Display_, code, False, 0);
      XFlush(Display_);
      std::this_thread::sleep_for(5ms);
    }
  }

  // A click at x, y of window (its own coordinates).
  void Click(Window window, int x, int y) {
    int rootX = 0;
    int rootY = 0;
    Window child = 0;
    XFailed = false;
    XTranslateCoordinates(Display_, window, Root_, x, y, &rootX, &rootY, &child);
    XSync(Display_, False);
    if (XFailed) return;
    XTestFakeMotionEvent(Display_, -1, rootX, rootY, 0);
    XTestFakeButtonEvent(Display_, 1, True, 0);
    XTestFakeButtonEvent(Display_, 1, False, 0);
    XFlush(Display_);
  }

  // The keyboard goes to window, as a window manager gives it the focus of a window clicked or
  // shown.
  void Focus(Window window) {
    Window focused = 0;
    int revert = 0;
    XGetInputFocus(Display_, &focused, &revert);
    if (focused == window) return;
    XFailed = false;
    XSetInputFocus(Display_, window, RevertToParent, CurrentTime);
    XSync(Display_, False);
  }

  void Resize(Window window, int w, int h) {
    XResizeWindow(Display_, window, static_cast<unsigned>(w), static_cast<unsigned>(h));
    XFlush(Display_);
  }
  struct TGeometry {
    int W = 0;
    int H = 0;
  };
  TGeometry Geometry(Window window) {
    XWindowAttributes attributes{};
    XFailed = false;
    if (!XGetWindowAttributes(Display_, window, &attributes) || XFailed) return {};
    return {attributes.width, attributes.height};
  }

  void Close(Window window) { SendProtocol(window, Delete_, CurrentTime); }
  void Ping(Window window, long token) { SendProtocol(window, Ping_, token); }

  // The tokens of the pings answered since the last call.
  std::vector<long> Pongs() {
    std::vector<long> tokens;
    while (XPending(Display_) > 0) {
      XEvent event;
      XNextEvent(Display_, &event);
      if (event.type == ClientMessage && event.xclient.message_type == Protocols_ &&
          static_cast<Atom>(event.xclient.data.l[0]) == Ping_) {
        tokens.push_back(event.xclient.data.l[1]);
      }
    }
    return tokens;
  }

  // The shown top-level windows of process pid, with their titles.
  struct TTopLevel {
    Window Id;
    std::string Title;
  };
  std::vector<TTopLevel> Windows(pid_t pid) {
    std::vector<TTopLevel> found;
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    XFailed = false;
    if (!XQueryTree(Display_, Root_, &root, &parent, &children, &count)) return found;
    for (unsigned i = 0; i < count; ++i) {
      XWindowAttributes attributes{};
      XFailed = false;
      if (!XGetWindowAttributes(Display_, children[i], &attributes) || XFailed) continue;
      // Menus and pop-ups (override-redirect) belong to what opened them.
      if (attributes.map_state != IsViewable || attributes.override_redirect) continue;
      if (Cardinal(children[i], Pid_) != static_cast<long>(pid)) continue;
      found.push_back({children[i], Title(children[i])});
    }
    if (children != nullptr) XFree(children);
    return found;
  }

 private:
  KeySym XkbKeycodeToKeysymCompat(KeyCode code) {
    int perCode = 0;
    KeySym* syms = XGetKeyboardMapping(Display_, code, 1, &perCode);
    const KeySym first = perCode > 0 ? syms[0] : NoSymbol;
    XFree(syms);
    return first;
  }

  void RestoreKeys() {
    for (int code : Remapped_) {
      KeySym none[2] = {NoSymbol, NoSymbol};
      XChangeKeyboardMapping(Display_, code, 2, none, 1);
    }
    XSync(Display_, False);
  }

  void SendProtocol(Window window, Atom protocol, long argument) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = Protocols_;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(protocol);
    event.xclient.data.l[1] = argument;
    event.xclient.data.l[2] = static_cast<long>(window);
    XSendEvent(Display_, window, False, NoEventMask, &event);
    XFlush(Display_);
  }

  long Cardinal(Window window, Atom property) {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    long value = -1;
    XFailed = false;
    if (XGetWindowProperty(Display_, window, property, 0, 1, False, XA_CARDINAL, &type, &format,
                           &items, &after, &data) == Success &&
        !XFailed && data != nullptr && items == 1 && format == 32) {
      value = *reinterpret_cast<long*>(data);
    }
    if (data != nullptr) XFree(data);
    return value;
  }

  std::string Title(Window window) {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::string title;
    XFailed = false;
    if (XGetWindowProperty(Display_, window, Name_, 0, 256, False, Utf8_, &type, &format, &items,
                           &after, &data) == Success &&
        !XFailed && data != nullptr) {
      title.assign(reinterpret_cast<char*>(data), items);
    }
    if (data != nullptr) XFree(data);
    return title;
  }

  Display* Display_;
  Window Root_;
  Atom Protocols_, Delete_, Ping_, Pid_, Name_, Utf8_;
  std::map<uint32_t, KeyCode> Keys_;
  std::vector<int> Remapped_;
};

// Where the controls are, in the main window's coordinates, with GTK's default theme and the
// DejaVu fonts: the settings from the left edge, the button from the right edge (the row keeps
// its order and widths; the filler before the button takes all spare width). A click that misses
// after a change of layout is still a click a user might make.
constexpr int RowY = 30;
constexpr int CountEntryX = 245;  // the element count's text, just right of its left edge
constexpr int CountArrowX = 330;
constexpr int AlgorithmX = 75;
constexpr int SliderLeftX = 688;
constexpr int SliderRightX = 743;
constexpr int DetailsX = 808;         // the check box's label
constexpr int ButtonFromRightX = 58;  // the button's middle

class TFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct TTally {
  std::map<std::string, int> Actions;
  int Walks = 0;
  int ErrorBoxes = 0;
  int ProgressDialogs = 0;
  int Pings = 0;
  std::chrono::milliseconds LongestPing{0};
};

// One life of the program.
class TWalk {
 public:
  TWalk(TScreen& screen, TDraws& draws, TTally& tally, const std::string& program,
        const std::string& stderrPath, const std::string& recording, Clock::time_point end)
      : Screen_(screen), Draws_(draws), Tally_(tally), End_(end), Recording_(recording) {
    // Every other walk with the slider live, from a position of its own; drawn before the fork,
    // so that a replay draws the same.
    const bool live = draws.OneIn(2);
    const std::string tempo = std::to_string(1 + draws.Pick(10));
    Pid_ = fork();
    if (Pid_ < 0) throw std::runtime_error("fork failed");
    if (Pid_ == 0) {
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (std::freopen(stderrPath.c_str(), "w", stderr) == nullptr) _exit(127);
      dup2(fileno(stderr), STDOUT_FILENO);
      if (live) {
        execl(program.c_str(), program.c_str(), "--sound-file", recording.c_str(), "--tempo",
              tempo.c_str(), static_cast<char*>(nullptr));
      } else {
        execl(program.c_str(), program.c_str(), "--sound-file", recording.c_str(),
              static_cast<char*>(nullptr));
      }
      _exit(127);
    }
  }
  ~TWalk() {
    if (Pid_ > 0 && !Reaped_) {
      kill(Pid_, SIGKILL);
      waitpid(Pid_, nullptr, 0);
    }
  }

  void Run() {
    const auto shownBy = Clock::now() + StartLimit;
    while ((Main_ = MainWindow()) == 0) {
      CheckAlive();
      if (Clock::now() > shownBy) throw TFailure("the window did not appear within a minute");
      std::this_thread::sleep_for(50ms);
    }
    Screen_.Focus(Main_);
    while (Clock::now() < End_) {
      CheckAlive();
      Watch();
      CatchUp();
      const std::vector<TScreen::TTopLevel> dialogs = Dialogs();
      if (!dialogs.empty() && !Draws_.OneIn(4)) {
        Answer(dialogs.back());
      } else {
        if (Draws_.OneIn(CloseOneIn)) break;
        const TActionKind& kind = Draws_.Weighted(Actions);
        ++Tally_.Actions[kind.Name];
        Trace(kind.Name);
        Act(kind.Action);
      }
      Pause(std::chrono::milliseconds(Draws_.Pick(120)));
    }
    ++Tally_.Actions["close"];
    Trace("close");
    Close();
  }

 private:
  Window MainWindow() {
    for (const TScreen::TTopLevel& window : Screen_.Windows(Pid_)) {
      if (window.Title == "Tauschwerk") return window.Id;
    }
    return 0;
  }

  // The program's other shown windows: its error box and its progress dialog; any other is a
  // failure (a wxWidgets assertion shows one).
  std::vector<TScreen::TTopLevel> Dialogs() {
    std::vector<TScreen::TTopLevel> dialogs;
    for (const TScreen::TTopLevel& window : Screen_.Windows(Pid_)) {
      if (window.Id == Main_) continue;
      if (window.Title != "Fehler" && window.Title != "Elemente werden erzeugt") {
        throw TFailure("an unexpected window \"" + window.Title + "\"");
      }
      dialogs.push_back(window);
    }
    return dialogs;
  }

  void CheckAlive() {
    int status = 0;
    const pid_t done = waitpid(Pid_, &status, WNOHANG);
    if (done == Pid_) {
      Reaped_ = true;
      throw TFailure("the program ended by itself: " + Describe(status));
    }
  }

  // Where the program's threads are, where gdb is installed, for the report of a hang.
  std::string Stacks() const {
    const std::string command = "command -v gdb >/dev/null && timeout 60 gdb -batch -p " +
                                std::to_string(Pid_) +
                                " -ex 'thread apply all bt 60' 2>/dev/null | grep '^#\\|^Thread'";
    std::string stacks;
    if (FILE* gdb = popen(command.c_str(), "r")) {
      char line[512];
      while (std::fgets(line, sizeof line, gdb) != nullptr)
        stacks += line;
      pclose(gdb);
    }
    return stacks.empty() ? "" : "; its threads:\n" + stacks;
  }

  static std::string Describe(int status) {
    if (WIFEXITED(status)) return "exit status " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return std::string("signal ") + strsignal(WTERMSIG(status));
    return "status " + std::to_string(status);
  }

  // The watchdog: one ping at a time; a ping unanswered for HangLimit is a hang.
  void Watch() {
    for (long token : Screen_.Pongs()) {
      if (token == Token_ && Pinged_) {
        const auto took =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - PingedAt_);
        if (took > Tally_.LongestPing) Tally_.LongestPing = took;
        if (took > 1s) Trace("(a ping answered after " + std::to_string(took.count()) + " ms)");
        Pinged_ = false;
      }
    }
    if (!Pinged_) {
      ++Token_;
      Pinged_ = true;
      PingedAt_ = Clock::now();
      ++Tally_.Pings;
      Screen_.Ping(Main_, Token_);
    } else if (Clock::now() - PingedAt_ > HangLimit) {
      throw TFailure(
          "the window answered no ping for " +
          std::to_string(std::chrono::duration_cast<std::chrono::seconds>(HangLimit).count()) +
          " s (a hang)" + Stacks());
    }
  }

  // A user goes on while the program is busy, but not for ever: input that the program has not
  // handled for a second (a ping sent before it is unanswered) is waited for before the next
  // action, so that what is queued stays a second's worth however slow the build.
  void CatchUp() {
    while (Pinged_ && Clock::now() - PingedAt_ > 1s) {
      CheckAlive();
      Watch();
      std::this_thread::sleep_for(10ms);
    }
  }

  // Waits as a user would, watching the program meanwhile.
  void Pause(std::chrono::milliseconds duration) {
    const auto until = Clock::now() + duration;
    do {
      CheckAlive();
      Watch();
      std::this_thread::sleep_for(std::min<Clock::duration>(10ms, until - Clock::now()));
    } while (Clock::now() < until);
  }

  // An error box is confirmed, a progress dialog cancelled: by Return, Escape, Space or a click
  // on its button; or the dialog is left alone for a while.
  void Answer(const TScreen::TTopLevel& dialog) {
    const bool error = dialog.Title == "Fehler";
    const char* what = error ? "answer the error box" : "answer the progress dialog";
    ++Tally_.Actions[what];
    Trace(what);
    if (dialog.Id != Seen_) {
      Seen_ = dialog.Id;
      ++(error ? Tally_.ErrorBoxes : Tally_.ProgressDialogs);
    }
    Screen_.Focus(dialog.Id);
    switch (Draws_.Pick(error ? 4 : 5)) {
      case 0:
        Screen_.Key("Return");
        break;
      case 1:
        Screen_.Key("Escape");
        break;
      case 2:
        Screen_.Key("space");
        break;
      case 3: {
        // Both dialogs have their one button across or at the right of the bottom.
        const TScreen::TGeometry size = Screen_.Geometry(dialog.Id);
        Screen_.Click(dialog.Id, size.W - 40, size.H - 18);
        break;
      }
      default:
        Pause(std::chrono::milliseconds(200 + Draws_.Pick(800)));
        break;
    }
    // The keyboard-pressed button fires after showing its press for 250 ms.
    Pause(300ms);
    Screen_.Focus(Main_);
  }

  void ClickMain(int x, int y) {
    Screen_.Focus(Main_);
    Screen_.Click(Main_, x, y);
  }
  void ClickButton() { ClickMain(Screen_.Geometry(Main_).W - ButtonFromRightX, RowY); }
  // Puts the keyboard into the element count (when the settings are enabled: idle).
  void FocusCount() {
    ClickMain(CountEntryX, RowY);
    Pause(30ms);
  }
  void Keys(const char* name, int times, bool shift = false) {
    for (int i = 0; i < times; ++i) {
      Screen_.Key(name, shift);
      std::this_thread::sleep_for(5ms);
    }
  }

  void Act(EAction action) {
    Screen_.Focus(Main_);
    switch (action) {
      case EAction::StartStopClick:
        ClickButton();
        break;
      case EAction::StartStopKey:
        Screen_.Key("s", false, true);
        Pause(300ms);
        break;
      case EAction::TypeCount: {
        FocusCount();
        Screen_.Control("a");
        const std::string text = Draws_.Weighted(Counts).Text;
        Trace("    \"" + text + "\"");
        if (text.empty()) {
          Screen_.Key("BackSpace");
        } else {
          Screen_.Type(text);
        }
        if (Draws_.OneIn(3)) Screen_.Key("Return");  // Return in the field starts nothing
        // Often what is typed is started at once.
        if (Draws_.OneIn(2)) {
          Trace("    and Start");
          ClickButton();
        }
        break;
      }
      case EAction::PickCount:
        // The list drops down under the field; a click picks one of its first entries, or Escape
        // closes it.
        ClickMain(CountArrowX, RowY);
        Pause(300ms);
        if (Draws_.OneIn(3)) {
          Screen_.Key("Escape");
        } else {
          ClickMain(CountEntryX, RowY + 30 + 25 * Draws_.Pick(8));
        }
        break;
      case EAction::Algorithm:
        FocusCount();
        Screen_.Key("Tab", true);
        Keys("Up", 14);
        Keys("Down", Draws_.Pick(14));
        break;
      case EAction::AlgorithmMenu:
        // The menu opens with the chosen entry under the pointer; the click picks a neighbour.
        ClickMain(AlgorithmX, RowY);
        Pause(300ms);
        if (Draws_.OneIn(4)) {
          Screen_.Key("Escape");
        } else {
          ClickMain(AlgorithmX, RowY + 30 * (Draws_.Pick(9) - 4));
        }
        break;
      case EAction::Order:
        FocusCount();
        Keys("Tab", 2);  // past the list's arrow
        Keys("Up", 4);
        Keys("Down", Draws_.Pick(4));
        break;
      case EAction::Details:
        ClickMain(DetailsX, RowY);
        break;
      case EAction::Tempo:
        ClickMain(SliderLeftX + Draws_.Pick(SliderRightX - SliderLeftX), RowY);
        break;
      case EAction::Resize: {
        // Down to 1 x 1 (the program's minimum size binds only a window manager) and up; a
        // window made too small to use is made larger again a moment later, as a user would.
        static constexpr int Sizes[][2] = {{1, 1},       {2, 3},     {100, 50},
                                           {755, 110},   {936, 600}, {1280, 1024},
                                           {1600, 1200}, {0, 0},     {0, 0}};
        const auto& size = Sizes[Draws_.Pick(std::size(Sizes))];
        const int w = size[0] != 0 ? size[0] : 1 + Draws_.Pick(1600);
        const int h = size[1] != 0 ? size[1] : 1 + Draws_.Pick(1200);
        Trace("    " + std::to_string(w) + " x " + std::to_string(h));
        Screen_.Resize(Main_, w, h);
        if (w < 936 || h < 110) {
          Pause(std::chrono::milliseconds(Draws_.Pick(1500)));
          Screen_.Resize(Main_, 936 + Draws_.Pick(400), 110 + Draws_.Pick(900));
        }
        break;
      }
      case EAction::Key: {
        static constexpr const char* Names[] = {"Tab", "Return", "Escape", "space",
                                                "Up",  "Down",   "Home",   "End"};
        const bool shift = Draws_.OneIn(4);
        Screen_.Key(Names[Draws_.Pick(std::size(Names))], shift);
        break;
      }
      case EAction::SoundKey:
        Screen_.Key("F4");
        break;
      case EAction::PauseKey:
        Screen_.Key(Draws_.OneIn(2) ? "F5" : "F10");
        break;
      case EAction::Wait:
        Pause(std::chrono::milliseconds(200 + Draws_.Pick(1800)));
        break;
    }
  }

  // Closes the window as a window manager would, and expects the process to end with status 0.
  void Close() {
    Screen_.Close(Main_);
    const auto by = Clock::now() + ExitLimit;
    auto again = Clock::now() + 3s;
    int status = 0;
    while (waitpid(Pid_, &status, WNOHANG) == 0) {
      if (Clock::now() > by) {
        throw TFailure("the program did not end within 2 minutes of the close" + Stacks());
      }
      Screen_.Pongs();
      // GTK drops a close while a modal box or a drop-down list is open: the box is answered,
      // the list closed, and the window closed again, as a user would.
      const std::vector<TScreen::TTopLevel> dialogs = Dialogs();
      if (!dialogs.empty()) {
        Screen_.Focus(dialogs.back().Id);
        Screen_.Key("Escape");
        std::this_thread::sleep_for(300ms);
        again = Clock::now();
      }
      if (Clock::now() >= again) {
        Screen_.Focus(Main_);
        Screen_.Key("Escape");
        Screen_.Close(Main_);
        again = Clock::now() + 3s;
      }
      std::this_thread::sleep_for(20ms);
    }
    Reaped_ = true;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      throw TFailure("closed, the program ended with " + Describe(status));
    }
    const std::optional<TRecording> recorded = ReadRecording(Recording_);
    if (!recorded || recorded->RiffSize != recorded->FileSize - 8 ||
        recorded->DataSize != recorded->FileSize - 44) {
      throw TFailure("the recording " + Recording_ + " is not whole after the close");
    }
  }

  TScreen& Screen_;
  TDraws& Draws_;
  TTally& Tally_;
  Clock::time_point End_;
  std::string Recording_;
  pid_t Pid_ = 0;
  bool Reaped_ = false;
  Window Main_ = 0;
  Window Seen_ = 0;
  long Token_ = 0;
  bool Pinged_ = false;
  Clock::time_point PingedAt_;
};

// What in the program's output is a report of a fault: a sanitizer's report, or a warning or
// critical message of GTK or GLib (from a call the program made wrongly), except GTK's complaints
// when the window is smaller than its minimum size. Without a window manager nothing holds the X
// window to the program's size hints, so GTK then gives its widgets less than they need; a
// window manager never lets that happen.
bool Reported(const std::string& output) {
  static constexpr const char* Faults[] = {"AddressSanitizer", "LeakSanitizer", "ThreadSanitizer",
                                           "runtime error:",   "-CRITICAL **",  "-WARNING **"};
  static constexpr const char* BelowMinimumSize[] = {
      "Negative content width", "Negative content height",
      "gtk_box_gadget_distribute: assertion 'size >= 0' failed",
      "smaller than min-size"};  // "for_size smaller than min-size (1 < 14) while measuring ..."
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    bool fault = false;
    for (const char* mark : Faults)
      fault = fault || line.find(mark) != std::string::npos;
    for (const char* mark : BelowMinimumSize)
      fault = fault && line.find(mark) == std::string::npos;
    if (fault) return true;
  }
  return false;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s PROGRAM OUTPUT-DIRECTORY SECONDS\n", argv[0]);
    return 2;
  }
  const std::string program = argv[1];
  const std::string out = argv[2];
  const int seconds = std::atoi(EnvString("TAUSCHWERK_SOAK_SECONDS").value_or(argv[3]).c_str());
  const uint64_t firstSeed = std::strtoull(
      EnvString("TAUSCHWERK_SOAK_SEED")
          .value_or(std::to_string(std::chrono::system_clock::now().time_since_epoch().count() %
                                   1000000000))
          .c_str(),
      nullptr, 10);
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  // The soak's own watchdog: whatever blocks, the test ends.
  signal(SIGALRM, [](int) {
    static const char message[] = "FAILED: the soak itself did not finish in time\n";
    (void)!write(STDERR_FILENO, message, sizeof message - 1);
    _exit(1);
  });
  alarm(static_cast<unsigned>(seconds) + 600);

  TScreen screen;
  std::vector<uint32_t> points;
  for (const TCount& count : Counts) {
    for (uint32_t point : CodePoints(count.Text))
      points.push_back(point);
  }
  screen.MapKeys(points);

  TTally tally;
  const auto start = Clock::now();
  const auto end = start + std::chrono::seconds(seconds);
  uint64_t seed = firstSeed;
  std::printf("soak: %d s, walks from seed %llu\n", seconds,
              static_cast<unsigned long long>(firstSeed));
  for (; Clock::now() < end; ++seed) {
    const std::string stderrPath = out + "/walk.stderr";
    const std::string recording = out + "/walk.wav";
    TDraws draws(seed);
    ++tally.Walks;
    try {
      TWalk walk(screen, draws, tally, program, stderrPath, recording, end);
      walk.Run();
    } catch (const std::exception& failure) {
      std::fprintf(stderr, "FAILED: walk with seed %llu: %s\n",
                   static_cast<unsigned long long>(seed), failure.what());
      std::fprintf(stderr, "The program's output:\n%s\n", ReadFile(stderrPath).c_str());
      std::fprintf(stderr, "Replay: TAUSCHWERK_SOAK_SEED=%llu\n",
                   static_cast<unsigned long long>(seed));
      return 1;
    }
    const std::string output = ReadFile(stderrPath);
    if (Tracing && !output.empty()) std::printf("The program's output:\n%s\n", output.c_str());
    if (Reported(output)) {
      std::fprintf(stderr,
                   "FAILED: walk with seed %llu reported:\n%s\nReplay: TAUSCHWERK_SOAK_SEED=%llu\n",
                   static_cast<unsigned long long>(seed), output.c_str(),
                   static_cast<unsigned long long>(seed));
      return 1;
    }
  }
  const double took =
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count() / 1000.0;
  int actions = 0;
  for (const auto& [name, count] : tally.Actions)
    actions += count;
  std::printf(
      "soak: %d walks, %d actions in %.1f s (%d error boxes, %d progress dialogs), "
      "the slowest of %d ping answers %lld ms\n",
      tally.Walks, actions, took, tally.ErrorBoxes, tally.ProgressDialogs, tally.Pings,
      static_cast<long long>(tally.LongestPing.count()));
  for (const auto& [name, count] : tally.Actions)
    std::printf("  %5d  %s\n", count, name.c_str());
  std::printf("soak: passed\n");
  return 0;
}
