// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/application.h"

// Passes the command line to RunTauschwerk, whose result becomes the exit status.
int main(int argc, char** argv) {
  return RunTauschwerk(argc, argv, TAUSCHWERK_VERSION);
}
