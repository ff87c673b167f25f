// SPDX-License-Identifier: GPL-3.0-or-later
// The controls as the user meets them: the count's field and the keyboard.

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/uiaction.h>

#include <algorithm>

#include "gui_harness.h"
#include "ui/panel_canvas.h"

namespace {

using namespace std::chrono_literals;
using Controls = GuiTest;

// The columns from the first to the last dark text pixel in the count's text field.
int TextSpan(TTestFrame* frame, const char* text) {
  frame->ElementCountComboBox->SetValue(text);
  frame->ElementCountComboBox->SetInsertionPoint(0);
  Pump(std::chrono::milliseconds(100));
  wxRect field = frame->ElementCountComboBox->GetScreenRect();
  field.width -= field.height;  // without the arrow
  const TImage shot = GrabScreen(field);
  int first = shot.W;
  int last = -1;
  for (int y = 0; y < shot.H; ++y) {
    for (int x = 0; x < shot.W; ++x) {
      if ((shot.At(x, y) & 0xff) < 0x60) {
        first = std::min(first, x);
        last = std::max(last, x);
      }
    }
  }
  return last - first;
}

// All eight digits of the largest count are shown: the eighth widens the text by a digit.
TEST_F(Controls, TheCountFieldShowsEightDigits) {
  const int digit = Frame->ElementCountComboBox->GetTextExtent("9").x;
  const int seven = TextSpan(Frame, "9999999");
  const int eight = TextSpan(Frame, "99999999");
  EXPECT_GE(eight - seven, digit * 4 / 5) << "seven digits " << seven << ", eight " << eight;
}

// Tab from the button passes the two views by and leads round to the algorithm list, which takes
// the next key. (Keys through the display: where a choice gets the focus by the keyboard,
// wxWidgets under GTK does not know it, and FindFocus says none.)
TEST_F(Controls, TheViewsTakeNoKeyboardFocus) {
  Frame->StartStopButton->SetFocus();
  Pump();
  ASSERT_EQ(wxWindow::FindFocus(), Frame->StartStopButton);
  ASSERT_EQ(Frame->AlgorithmChoice->GetSelection(), 0);
  wxUIActionSimulator keyboard;
  keyboard.Char(WXK_TAB);
  Pump();
  wxWindow* next = wxWindow::FindFocus();
  EXPECT_NE(next, Frame->StartStopButton);
  EXPECT_NE(next, Frame->PaintPanelCanvas);
  EXPECT_NE(next, Frame->ArrowPanelCanvas);
  keyboard.Char(WXK_DOWN);
  EXPECT_TRUE(PumpUntil([this] { return Frame->AlgorithmChoice->GetSelection() == 1; }, 2s));
}

}  // namespace
