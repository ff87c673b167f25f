// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main_frame_base.h"

#include <array>
#include <span>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/log.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/stattext.h>

static_assert(TMainFrameBase::Style ==
              ((wxDEFAULT_FRAME_STYLE & ~wxCLIP_CHILDREN) | wxTAB_TRAVERSAL));

namespace {

std::array<const char*, Algorithms.size() + 1> ListedAlgorithms() {
  std::array<const char*, Algorithms.size() + 1> names{};
  // The registry's names are string literals, so each view's data ends where its name does.
  for (size_t i = 0; i < Algorithms.size(); ++i)
    names[i] = Algorithms[i].Name.data();
  names.back() = "AVLSort";
  return names;
}

}  // namespace

// Made at start-up from the registry, which is constinit and so made before it.
const std::array<const char*, Algorithms.size() + 1> AlgorithmNames = ListedAlgorithms();

const char* const OrderNames[4] = {"zuf\u00e4llig", "sortiert", "fast sortiert",
                                   "umgekehrt sortiert"};

namespace {

// Every spacer of the window: 10 x 10 pixels, no proportion, no flags.
void AddSpacer(wxSizer* sizer) {
  sizer->Add(10, 10, 0, 0, 5);
}

wxArrayString Items(std::initializer_list<const wchar_t*> texts) {
  wxArrayString items;
  for (const wchar_t* text : texts)
    items.Add(text);
  return items;
}

wxArrayString Items(std::span<const char* const> texts) {
  wxArrayString items;
  for (const char* text : texts)
    items.Add(wxString::FromUTF8(text));
  return items;
}

// The frame that a control's event concerns: the top-level window the control belongs to.
TMainFrameBase* FrameOf(wxEvent& event) {
  auto* window = wxDynamicCast(event.GetEventObject(), wxWindow);
  return window == nullptr ? nullptr : dynamic_cast<TMainFrameBase*>(wxGetTopLevelParent(window));
}

}  // namespace

TMainFrameBase* TMainFrameBase::Create(wxWindow* parent, int id, const wxString& title, int x,
                                       int y, int w, int h, long style) {
  wxFrame::Create(parent, id, title, wxPoint(x, y), wxSize(w, h), style);
  OnInit();
  return this;
}

int TMainFrameBase::OnInit() {
  SetMinSize(wxSize(755, 110));

  auto* frameSizer = new wxBoxSizer(wxVERTICAL);
  FramePanel = new wxPanel(this, -1, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
  auto* outerRow = new wxBoxSizer(wxHORIZONTAL);
  AddSpacer(outerRow);
  auto* mainColumn = new wxBoxSizer(wxVERTICAL);
  AddSpacer(mainColumn);
  auto* controlRow = new wxBoxSizer(wxHORIZONTAL);

  SettingsPanel = new wxPanel(FramePanel, -1, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
  auto* settingsRow = new wxBoxSizer(wxHORIZONTAL);
  AlgorithmChoice =
      new wxChoice(SettingsPanel, -1, wxDefaultPosition, wxDefaultSize, Items(AlgorithmNames), 0);
  AlgorithmChoice->SetSelection(0);
  settingsRow->Add(AlgorithmChoice, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
  AddSpacer(settingsRow);
  StaticText1 = new wxStaticText(SettingsPanel, -1, "Elemente:", wxDefaultPosition, wxDefaultSize,
                                 wxALIGN_RIGHT);
  StaticText1->Wrap(-1);
  settingsRow->Add(StaticText1, 0, wxALIGN_CENTER_VERTICAL | wxTOP | wxBOTTOM | wxLEFT, 5);
  ElementCountComboBox =
      new wxComboBox(SettingsPanel, -1, "10000", wxDefaultPosition, wxDefaultSize,
                     Items({L"10", L"50", L"100", L"500", L"1000", L"5000", L"10000", L"50000",
                            L"100000", L"500000", L"1000000"}),
                     0);
  // Wide enough for the largest count, eight digits, in the system's font.
  ElementCountComboBox->SetMinSize(ElementCountComboBox->GetSizeFromText("99999999"));
  settingsRow->Add(ElementCountComboBox, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
  AddSpacer(settingsRow);
  StaticText2 = new wxStaticText(SettingsPanel, -1, "Anordnung:", wxDefaultPosition, wxDefaultSize,
                                 wxALIGN_RIGHT);
  StaticText2->Wrap(-1);
  settingsRow->Add(StaticText2, 0, wxALIGN_CENTER_VERTICAL | wxTOP | wxBOTTOM | wxLEFT, 5);
  OrderChoice =
      new wxChoice(SettingsPanel, -1, wxDefaultPosition, wxDefaultSize, Items(OrderNames), 0);
  OrderChoice->SetSelection(0);
  settingsRow->Add(OrderChoice, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
  SettingsPanel->SetSizer(settingsRow);
  SettingsPanel->Layout();
  settingsRow->Fit(SettingsPanel);
  controlRow->Add(SettingsPanel, 0, wxEXPAND, 5);
  AddSpacer(controlRow);

  StaticText21 =
      new wxStaticText(FramePanel, -1, "Tempo:", wxDefaultPosition, wxDefaultSize, wxALIGN_RIGHT);
  StaticText21->Wrap(-1);
  controlRow->Add(StaticText21, 0, wxALIGN_CENTER_VERTICAL | wxTOP | wxBOTTOM | wxLEFT, 5);
  TempoSlider =
      new wxSlider(FramePanel, -1, 1, 1, 10, wxDefaultPosition, wxSize(70, -1), wxSL_HORIZONTAL);
  controlRow->Add(TempoSlider, 0, wxALIGN_CENTER_VERTICAL | wxTOP | wxBOTTOM | wxLEFT, 5);
  DetailsCheckBox = new wxCheckBox(FramePanel, -1, "Details", wxDefaultPosition, wxDefaultSize, 0);
  controlRow->Add(DetailsCheckBox, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
  // The filler takes all spare width, so that the button stands at the right end of the row. An
  // empty box sizer counts as hidden in wxWidgets 3 and would get none, so it is a stretching
  // spacer.
  controlRow->Add(0, 0, 1, wxEXPAND, 5);

  StartStopButton = new wxButton(FramePanel, -1, "&Start", wxDefaultPosition, wxDefaultSize, 0);
  // The button fills the row's height; a vertical alignment beside wxEXPAND would be ignored (and
  // wxWidgets 3 asserts on it), so it is left out.
  controlRow->Add(StartStopButton, 0, wxEXPAND | wxALL, 5);
  StartStopButtonAltLabelStaticText =
      new wxStaticText(FramePanel, -1, "&Stop", wxDefaultPosition, wxDefaultSize, 0);
  StartStopButtonAltLabelStaticText->Wrap(-1);
  StartStopButtonAltLabelStaticText->Show(false);
  controlRow->Add(StartStopButtonAltLabelStaticText, 0, wxALL, 5);
  mainColumn->Add(controlRow, 0, wxEXPAND, 5);
  AddSpacer(mainColumn);

  PaintPanel = new wxPanel(FramePanel, -1, wxDefaultPosition, wxDefaultSize, wxSUNKEN_BORDER);
  auto* plotHost = new wxBoxSizer(wxVERTICAL);
  PaintPanel->SetSizer(plotHost);
  PaintPanel->Layout();
  plotHost->Fit(PaintPanel);
  mainColumn->Add(PaintPanel, 1, wxEXPAND, 5);

  ArrowPanel = new wxPanel(FramePanel, -1, wxDefaultPosition, wxSize(-1, 10), wxTAB_TRAVERSAL);
  ArrowPanel->SetMinSize(wxSize(-1, 10));
  ArrowPanel->SetMaxSize(wxSize(-1, 10));
  auto* markerHost = new wxBoxSizer(wxVERTICAL);
  markerHost->SetMinSize(wxSize(-1, 10));
  ArrowPanel->SetSizer(markerHost);
  ArrowPanel->Layout();
  markerHost->Fit(ArrowPanel);
  mainColumn->Add(ArrowPanel, 0, wxEXPAND, 5);
  AddSpacer(mainColumn);

  outerRow->Add(mainColumn, 1, wxEXPAND, 5);
  AddSpacer(outerRow);
  FramePanel->SetSizer(outerRow);
  FramePanel->Layout();
  outerRow->Fit(FramePanel);
  frameSizer->Add(FramePanel, 1, wxEXPAND, 5);

  SetSizer(frameSizer);
  // Where the toolkit's controls need more than the frame's width (GTK's default theme wants about
  // 930 pixels for the control row), the frame is widened to them and cannot be made narrower,
  // so that the Start button is never pushed out of the window.
  const int contentWidth = ClientToWindowSize(frameSizer->GetMinSize()).x;
  if (contentWidth > GetMinSize().x) SetMinSize(wxSize(contentWidth, GetMinSize().y));
  if (contentWidth > GetSize().x) SetSize(wxSize(contentWidth, GetSize().y));
  Layout();
  Centre(wxBOTH);

  Bind(wxEVT_CLOSE_WINDOW, &TMainFrameBase::OnClose_);
  Bind(wxEVT_SIZE, &TMainFrameBase::OnSize_);
  DetailsCheckBox->Bind(wxEVT_CHECKBOX, &TMainFrameBase::OnDetailsCheckBox_);
  StartStopButton->Bind(wxEVT_BUTTON, &TMainFrameBase::OnStartStopClick_);
  Bind(wxEVT_CHAR_HOOK, &TMainFrameBase::OnCharHook_, this);
  return 0;
}

void TMainFrameBase::PressStartStop() {
  wxCommandEvent click(wxEVT_BUTTON, StartStopButton->GetId());
  click.SetEventObject(StartStopButton);
  StartStopButton->ProcessWindowEvent(click);
}

int TMainFrameBase::OnClose(wxCloseEvent& event) {
  event.Skip(true);
  wxLogDebug("Please override TMainFrame.OnClose(wxCloseEvent)");
  return 0;
}

int TMainFrameBase::OnSize(wxSizeEvent& event) {
  event.Skip(true);
  wxLogDebug("Please override TMainFrame.OnSize(wxSizeEvent)");
  return 0;
}

int TMainFrameBase::OnDetailsCheckBox(wxCommandEvent& event) {
  event.Skip(true);
  wxLogDebug("Please override TMainFrame.OnDetailsCheckBox(wxCommandEvent)");
  return 0;
}

int TMainFrameBase::OnStartStopClick(wxCommandEvent& event) {
  event.Skip(true);
  wxLogDebug("Please override TMainFrame.OnStartStopClick(wxCommandEvent)");
  return 0;
}

void TMainFrameBase::OnClose_(wxCloseEvent& event) {
  if (auto* frame = dynamic_cast<TMainFrameBase*>(event.GetEventObject())) frame->OnClose(event);
}

void TMainFrameBase::OnSize_(wxSizeEvent& event) {
  if (auto* frame = dynamic_cast<TMainFrameBase*>(event.GetEventObject())) frame->OnSize(event);
}

void TMainFrameBase::OnDetailsCheckBox_(wxCommandEvent& event) {
  if (TMainFrameBase* frame = FrameOf(event)) frame->OnDetailsCheckBox(event);
}

void TMainFrameBase::OnStartStopClick_(wxCommandEvent& event) {
  if (TMainFrameBase* frame = FrameOf(event)) frame->OnStartStopClick(event);
}

void TMainFrameBase::OnCharHook_(wxKeyEvent& event) {
  // The window's function keys, unmodified: F11 full screen, as in other GTK programs; F4 the
  // sound; F5 and F10 pause and step the run, as a debugger's continue and step over; F3 the counts
  // over the plot. GTK binds none of them in the window's controls (F10 only to a menu bar, which
  // the window has not), and the window has no Alt mnemonic for them. Every other key goes on as if
  // not seen.
  struct TKey {
    int Code;
    void (*Act)(TMainFrameBase& frame);
  };
  static constexpr TKey Keys[] = {
      {WXK_F11, [](TMainFrameBase& frame) { frame.SetFullScreen(!frame.IsFullScreen()); }},
      {WXK_F4, [](TMainFrameBase& frame) { frame.ToggleSound(); }},
      {WXK_F5, [](TMainFrameBase& frame) { frame.TogglePause(); }},
      {WXK_F10, [](TMainFrameBase& frame) { frame.StepOnce(); }},
      {WXK_F3, [](TMainFrameBase& frame) { frame.ToggleCounts(); }},
  };
  if (event.GetModifiers() == wxMOD_NONE) {
    for (const TKey& key : Keys) {
      if (event.GetKeyCode() == key.Code) {
        key.Act(*this);
        return;
      }
    }
  }
  event.Skip();
}

void TMainFrameBase::UseSound(const std::optional<std::string>& /*file*/) {
  wxLogDebug("Please override TMainFrame.UseSound");
}

void TMainFrameBase::ToggleSound() {
  wxLogDebug("Please override TMainFrame.ToggleSound");
}

void TMainFrameBase::TogglePause() {
  wxLogDebug("Please override TMainFrame.TogglePause");
}

void TMainFrameBase::StepOnce() {
  wxLogDebug("Please override TMainFrame.StepOnce");
}

void TMainFrameBase::StartPaused(bool /*paused*/) {
  wxLogDebug("Please override TMainFrame.StartPaused");
}

void TMainFrameBase::UseTempo(int32_t /*position*/) {
  wxLogDebug("Please override TMainFrame.UseTempo");
}

void TMainFrameBase::ToggleCounts() {
  wxLogDebug("Please override TMainFrame.ToggleCounts");
}

void TMainFrameBase::UseCounts() {
  wxLogDebug("Please override TMainFrame.UseCounts");
}

void TMainFrameBase::SetFullScreen(bool full) {
  if (full == IsFullScreen()) return;
  if (full) {
    Windowed_ = GetClientSize();
    ShowFullScreen(true);
  } else {
    ShowFullScreen(false);
    // The window manager may restore the window at the size it first saw, which is its minimum
    // size when the window went full screen as it opened.
    if (Windowed_) SetClientSize(*Windowed_);
  }
}
