// SPDX-License-Identifier: GPL-3.0-or-later
// Asks the window with the given id to close, as a window manager's close button does.

#include "close_request.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s WINDOW-ID\n", argv[0]);
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "no display\n");
    return 2;
  }
  SendCloseRequest(display, std::strtoul(argv[1], nullptr, 0));
  XCloseDisplay(display);
  return 0;
}
