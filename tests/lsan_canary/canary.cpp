// SPDX-License-Identifier: GPL-3.0-or-later
// A leak planted in the real program, for LeakSanitizer to find. The application is the program's
// own, started with the command line it is given (the test starts a sort); after a second of
// sorting and painting, a tick of the main loop leaks one block from our own code and closes the
// window, and the program ends as it always does. LeakSanitizer then checks the process at its
// exit with the suppressions the asan preset gives it: they hide what GTK and its libraries keep,
// and must leave our block in sight.

#include <wx/app.h>
#include <wx/timer.h>
#include <wx/window.h>

#include <cstdlib>

#include "app/application.h"
#include "engine/platform.h"

namespace {

// The leak: a block whose only pointer is overwritten. Volatile, so that the allocation stays.
char* volatile Planted = nullptr;

[[gnu::noinline]] void PlantLeak() {
  Planted = new char[4242];
  Planted = nullptr;
}

class TLeakTimer : public wxTimer {
 public:
  void Notify() override {
    PlantLeak();
    wxTheApp->GetTopWindow()->Close();
  }
};

class TCanaryApp : public TApplication {
 public:
  bool OnInit() override {
    if (!TApplication::OnInit()) return false;
    Leak_.StartOnce(1000);
    return true;
  }

 private:
  TLeakTimer Leak_;
};

}  // namespace

int main(int argc, char** argv) {
  setenv("GDK_BACKEND", "x11", 0);
  BeginTimerResolution();
  wxApp::SetInstance(new TCanaryApp());
  wxEntry(argc, argv);
  return 2;  // the application ends the process itself, at the close
}
