#include <wx/wx.h>

#include "engine/platform.h"

// Until the window is built this shows an empty frame.
class TApplication : public wxApp {
 public:
  bool OnInit() override {
    if (!wxApp::OnInit()) return false;
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Tauschwerk", wxDefaultPosition, wxSize(800, 600));
    frame->Centre(wxBOTH);
    frame->Show(true);
    return true;
  }
};

wxIMPLEMENT_APP_NO_MAIN(TApplication);

int main(int argc, char** argv) {
  BeginTimerResolution();
  return wxEntry(argc, argv);
}
