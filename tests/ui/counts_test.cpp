// SPDX-License-Identifier: GPL-3.0-or-later
// The counts of a run: over the plot (F3), read back from the screen, and in a line at its end
// (--counts). Run once more with GDK_SCALE=2, where the counts are drawn in the canvas's pixels.

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/uiaction.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "app/command_line.h"
#include "gui_harness.h"
#include "read_command_line.h"
#include "ui/counts_text.h"

namespace {

using namespace std::chrono_literals;

class Counts : public GuiTest {
 protected:
  // Runs the algorithm on n elements in the given order to its end (or, with stop, stops it once
  // it goes), with the window's own ticks.
  void RunToItsEnd(const char* algorithm, const char* n, int order, bool stop = false) {
    Frame->AlgorithmChoice->SetStringSelection(algorithm);
    Frame->ElementCountComboBox->SetValue(n);
    Frame->OrderChoice->SetSelection(order);
    ClickStartStop();
    ASSERT_NE(Frame->Sorting(), nullptr);
    if (stop) {
      ASSERT_TRUE(PumpUntil([&] { return Frame->Snapshot().Counts().PassSteps > 2; }));
      ClickStartStop();
    }
    ASSERT_TRUE(PumpUntil([&] { return Frame->Sorting() == nullptr; }, 30s));
  }
};

// F3 lays the counts of the last run over the plot's top-left corner and takes them away again:
// the plot around them stays as it was, and without them the plot is the same to the pixel. The
// text is drawn in the canvas's own pixels (twice as many each way with GDK_SCALE=2), so that it
// is sharp.
TEST_F(Counts, F3LaysTheCountsOverThePlotsCorner) {
  RunToItsEnd("Bubblesort", "300", 3);
  Frame->ElementCountComboBox->SetFocus();
  Pump(100ms);
  const TImage off = ReadCanvas(Frame->PaintPanelCanvas);
  EXPECT_EQ(Frame->Overlay(), nullptr);
  wxUIActionSimulator keyboard;
  keyboard.Char(WXK_F3);
  ASSERT_TRUE(PumpUntil([&] { return Frame->Overlay() != nullptr; }, 5s));
  Pump(100ms);
  const TImage on = ReadCanvas(Frame->PaintPanelCanvas);
  const TOverlay& overlay = *Frame->Overlay();
  ASSERT_EQ(on.W, off.W);
  ASSERT_EQ(on.H, off.H);
  const double scale = Frame->PaintPanelCanvas->GetContentScaleFactor();
  if (const char* gdkScale = std::getenv("GDK_SCALE"); gdkScale != nullptr) {
    EXPECT_EQ(scale, std::atof(gdkScale));
  }
  // Seven lines of the window's font in the canvas's pixels.
  EXPECT_GE(overlay.H, static_cast<int>(7 * Frame->GetCharHeight() * scale * 0.9));
  EXPECT_EQ(overlay.X, static_cast<int>(8 * scale));
  size_t ink = 0;
  size_t changedOutside = 0;
  for (int y = 0; y < on.H; ++y) {
    for (int x = 0; x < on.W; ++x) {
      const bool inside = x >= overlay.X && x < overlay.X + overlay.W && y >= overlay.Y &&
                          y < overlay.Y + overlay.H;
      if (!inside) {
        changedOutside += on.At(x, y) != off.At(x, y) ? 1 : 0;
      } else if ((on.At(x, y) & 0xff) < 0x60) {
        ++ink;
      }
    }
  }
  EXPECT_EQ(changedOutside, 0u);
  EXPECT_GT(ink, 200u);  // letters, dark on the panel
  keyboard.Char(WXK_F3);
  ASSERT_TRUE(PumpUntil([&] { return Frame->Overlay() == nullptr; }, 5s));
  Pump(100ms);
  const TImage again = ReadCanvas(Frame->PaintPanelCanvas);
  EXPECT_EQ(again.Rgb, off.Rgb);
}

// With --counts the counts show from the start, and every run's end writes a line of tab-separated
// fields to standard output: the run's own counts, its time and how it ended.
TEST_F(Counts, EveryRunEndsInALineOfItsCounts) {
  const auto options = ReadCommandLine({"--counts", "--seed", "7"});
  ASSERT_TRUE(std::holds_alternative<TStartOptions>(options));
  ApplyStartOptions(*Frame, std::get<TStartOptions>(options));
  testing::internal::CaptureStdout();
  RunToItsEnd("Bubblesort", "10", 1);  // sorted
  const TCounts finished = Frame->Snapshot().Counts();
  EXPECT_NE(Frame->Overlay(), nullptr);
  RunToItsEnd("Bozosort", "100", 0, true);
  const TCounts stopped = Frame->Snapshot().Counts();
  std::istringstream out(testing::internal::GetCapturedStdout());
  TSorting::SeedEveryRun(std::nullopt);
  std::vector<std::vector<std::string>> lines;
  for (std::string line; std::getline(out, line);) {
    std::vector<std::string> fields;
    std::istringstream split(line);
    for (std::string field; std::getline(split, field, '\t');)
      fields.push_back(field);
    lines.push_back(fields);
  }
  ASSERT_EQ(lines.size(), 2u) << testing::PrintToString(lines);
  // A sorted array under Bubblesort: n - 1 comparisons, no write, one pass.
  EXPECT_EQ(finished.Comparisons, 9u);
  EXPECT_EQ(finished.Writes, 0u);
  const auto text = [](const TCounts& c, const char* end) {
    return std::vector<std::string>{std::to_string(c.Comparisons) + " Vergleiche",
                                    std::to_string(c.Writes) + " Schreibzugriffe",
                                    std::to_string(c.AuxWrites) + " Schreibzugriffe im Hilfsfeld",
                                    std::to_string(c.PassSteps) + " Schritte",
                                    std::to_string(c.DetailSteps) + " Detailschritte",
                                    SecondsText(c.RunNs),
                                    end};
  };
  std::vector<std::string> first = {"Bubblesort", "10", "sortiert", "7"};
  for (const std::string& field : text(finished, "fertig"))
    first.push_back(field);
  EXPECT_EQ(lines[0], first);
  std::vector<std::string> second = {"Bozosort", "100", "zuf\u00e4llig", "7"};
  for (const std::string& field : text(stopped, "gestoppt"))
    second.push_back(field);
  EXPECT_EQ(lines[1], second);
  EXPECT_GT(stopped.Comparisons, 0u);
}

}  // namespace
