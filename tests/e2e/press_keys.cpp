// SPDX-License-Identifier: GPL-3.0-or-later
// Presses the given keys together through XTest (Alt_L s: Alt+S) and prints when the last of them
// went down, on the real-time clock in ns: the moment a test measures the program's answer from,
// without the start of a tool like xdotool in it.

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <cstdio>
#include <ctime>
#include <vector>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s KEYSYM...\n", argv[0]);
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "no display\n");
    return 2;
  }
  std::vector<KeyCode> codes;
  for (int i = 1; i < argc; ++i) {
    const KeySym sym = XStringToKeysym(argv[i]);
    const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(display, sym);
    if (code == 0) {
      std::fprintf(stderr, "no key %s\n", argv[i]);
      return 2;
    }
    codes.push_back(code);
  }
  for (const KeyCode code : codes) {
    XTestFakeKeyEvent(display, code, True, 0);
    XSync(display, False);
  }
  timespec pressed{};
  clock_gettime(CLOCK_REALTIME, &pressed);
  for (auto code = codes.rbegin(); code != codes.rend(); ++code)
    XTestFakeKeyEvent(display, *code, False, 0);
  XSync(display, False);
  XCloseDisplay(display);
  std::printf("%lld\n", pressed.tv_sec * 1000000000LL + pressed.tv_nsec);
  return 0;
}
