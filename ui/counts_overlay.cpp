// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/counts_overlay.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/settings.h>

#include <algorithm>
#include <cmath>
#include <new>

namespace {

// The panel's white, and how much of the plot shows through it.
constexpr int PanelAlpha = 210;
constexpr int Margin = 8;   // window units from the plot's corner
constexpr int Padding = 6;  // window units around the text

}  // namespace

void TCountsOverlay::Show(const std::vector<std::string>& lines, double scale) {
  if (Made_ && lines == Lines_ && scale == Scale_) return;
  try {
    Lines_ = lines;
    Scale_ = scale;
    Made_ = false;
    Make();
    Made_ = true;
  } catch (const std::bad_alloc&) {
    Lines_.clear();
  }
}

void TCountsOverlay::Make() {
  const auto pixels = [this](int units) { return static_cast<int>(std::lround(units * Scale_)); };
  const wxFont font =
      wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).Scaled(static_cast<float>(Scale_));
  // The text black on white, in pixels of the canvas: the bitmap has no scale of its own.
  wxBitmap measure(1, 1, 24);
  wxMemoryDC dc(measure);
  dc.SetFont(font);
  int width = 0;
  const int lineHeight = dc.GetCharHeight();
  std::vector<wxString> texts;
  for (const std::string& line : Lines_) {
    texts.push_back(wxString::FromUTF8(line));
    width = std::max(width, dc.GetTextExtent(texts.back()).x);
  }
  dc.SelectObject(wxNullBitmap);
  const int pad = pixels(Padding);
  const int w = width + 2 * pad;
  const int h = lineHeight * static_cast<int>(texts.size()) + 2 * pad;
  wxBitmap bitmap(w, h, 24);
  if (!bitmap.IsOk()) throw std::bad_alloc();
  dc.SelectObject(bitmap);
  dc.SetBackground(*wxWHITE_BRUSH);
  dc.Clear();
  dc.SetFont(font);
  dc.SetTextForeground(*wxBLACK);
  for (size_t i = 0; i < texts.size(); ++i)
    dc.DrawText(texts[i], pad, pad + lineHeight * static_cast<int>(i));
  dc.SelectObject(wxNullBitmap);
  const wxImage image = bitmap.ConvertToImage();
  const unsigned char* rgb = image.GetData();
  Picture_.X = pixels(Margin);
  Picture_.Y = pixels(Margin);
  Picture_.W = w;
  Picture_.H = h;
  Picture_.Pixels.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
  // The text over the panel: its ink (how far a pixel went from white to black) covers the panel's
  // white; where there is none the panel lets the plot show through.
  for (int y = 0; y < h; ++y) {
    uint32_t* row = Picture_.Pixels.data() + static_cast<size_t>(h - 1 - y) * w;  // bottom-up
    for (int x = 0; x < w; ++x) {
      const int ink = 255 - rgb[(static_cast<size_t>(y) * w + x) * 3 + 1];
      const int alpha = ink + PanelAlpha * (255 - ink) / 255;
      const int grey = alpha == 0 ? 255 : 255 * PanelAlpha * (255 - ink) / 255 / alpha;
      row[x] = static_cast<uint32_t>(alpha) << 24 | static_cast<uint32_t>(grey) << 16 |
               static_cast<uint32_t>(grey) << 8 | static_cast<uint32_t>(grey);
    }
  }
}
