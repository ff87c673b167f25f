// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/counts_overlay.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/settings.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <new>

namespace {

// The panel's white, and how much of the plot shows through it.
constexpr int PanelAlpha = 210;
// The panel's pixel (BGRA) under text of each ink coverage: the ink covers the panel's white, and
// where there is none the panel lets the plot show through. Worked out once for the 256 coverages:
// the panel is made anew at every tick while a run counts, and two divisions per pixel cost more
// than the rest of making it.
constexpr std::array<uint32_t, 256> PanelPixels = [] {
  std::array<uint32_t, 256> pixels{};
  for (int ink = 0; ink < 256; ++ink) {
    const int alpha = ink + PanelAlpha * (255 - ink) / 255;
    const int grey = 255 * PanelAlpha * (255 - ink) / 255 / alpha;
    pixels[static_cast<size_t>(ink)] = static_cast<uint32_t>(alpha) << 24 |
                                       static_cast<uint32_t>(grey) << 16 |
                                       static_cast<uint32_t>(grey) << 8 |
                                       static_cast<uint32_t>(grey);
  }
  return pixels;
}();
constexpr int Margin = 8;   // window units from the plot's corner
constexpr int Padding = 6;  // window units around the text

// What is put together from digits drawn one by one: the digits and their separators.
bool IsNumeral(char c) {
  return (c >= '0' && c <= '9') || c == '.' || c == ',';
}

// The line cut into pieces: each numeral a piece of its own, and the text between whole.
std::vector<std::string> PiecesOf(const std::string& line) {
  std::vector<std::string> pieces;
  for (size_t i = 0; i < line.size();) {
    size_t j = i + 1;
    if (IsNumeral(line[i])) {
      pieces.push_back(line.substr(i, 1));
    } else {
      while (j < line.size() && !IsNumeral(line[j]))
        ++j;
      pieces.push_back(line.substr(i, j - i));
    }
    i = j;
  }
  return pieces;
}

}  // namespace

void TCountsOverlay::Show(const std::vector<std::string>& lines, double scale) {
  if (Made_ && lines == Lines_ && scale == Scale_) return;
  try {
    if (scale != Scale_) Pieces_.clear();
    Lines_ = lines;
    Scale_ = scale;
    Made_ = false;
    Make();
    Made_ = true;
  } catch (const std::bad_alloc&) {
    Lines_.clear();
    Pieces_.clear();
  }
}

const TCountsOverlay::TInk& TCountsOverlay::Piece(const std::string& text) {
  if (const auto found = Pieces_.find(text); found != Pieces_.end()) return found->second;
  const wxFont font =
      wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).Scaled(static_cast<float>(Scale_));
  const wxString shown = wxString::FromUTF8(text);
  // Black on white, in pixels of the canvas: the bitmap has no scale of its own.
  wxBitmap measure(1, 1, 24);
  wxMemoryDC dc(measure);
  dc.SetFont(font);
  const wxSize size = dc.GetTextExtent(shown);
  const int w = std::max(size.x, 1);
  const int h = std::max(dc.GetCharHeight(), 1);
  dc.SelectObject(wxNullBitmap);
  wxBitmap bitmap(w, h, 24);
  if (!bitmap.IsOk()) throw std::bad_alloc();
  dc.SelectObject(bitmap);
  dc.SetBackground(*wxWHITE_BRUSH);
  dc.Clear();
  dc.SetFont(font);
  dc.SetTextForeground(*wxBLACK);
  dc.DrawText(shown, 0, 0);
  dc.SelectObject(wxNullBitmap);
  const wxImage image = bitmap.ConvertToImage();
  TInk ink{size.x, h, std::vector<uint8_t>(static_cast<size_t>(w) * h)};
  const unsigned char* rgb = image.GetData();
  for (size_t i = 0; i < ink.Coverage.size(); ++i)
    ink.Coverage[i] = static_cast<uint8_t>(255 - rgb[i * 3 + 1]);
  return Pieces_.emplace(text, std::move(ink)).first->second;
}

void TCountsOverlay::Make() {
  const auto pixels = [this](int units) { return static_cast<int>(std::lround(units * Scale_)); };
  std::vector<std::vector<const TInk*>> lines;
  int width = 0;
  int lineHeight = 0;
  for (const std::string& line : Lines_) {
    std::vector<const TInk*>& pieces = lines.emplace_back();
    int x = 0;
    for (const std::string& text : PiecesOf(line)) {
      pieces.push_back(&Piece(text));
      x += pieces.back()->W;
      lineHeight = std::max(lineHeight, pieces.back()->H);
    }
    width = std::max(width, x);
  }
  const int pad = pixels(Padding);
  const int w = width + 2 * pad;
  const int h = lineHeight * static_cast<int>(lines.size()) + 2 * pad;
  std::vector<uint8_t> coverage(static_cast<size_t>(w) * h, 0);
  for (size_t k = 0; k < lines.size(); ++k) {
    int x = pad;
    const int y = pad + lineHeight * static_cast<int>(k);
    for (const TInk* piece : lines[k]) {
      for (int row = 0; row < piece->H; ++row) {
        const uint8_t* from = piece->Coverage.data() + static_cast<size_t>(row) * piece->W;
        uint8_t* to = coverage.data() + static_cast<size_t>(y + row) * w + x;
        for (int column = 0; column < piece->W; ++column)
          to[column] = std::max(to[column], from[column]);
      }
      x += piece->W;
    }
  }
  Picture_.X = pixels(Margin);
  Picture_.Y = pixels(Margin);
  Picture_.W = w;
  Picture_.H = h;
  Picture_.Pixels.resize(coverage.size());
  // The text over the panel, a pixel for each coverage.
  for (int y = 0; y < h; ++y) {
    uint32_t* row = Picture_.Pixels.data() + static_cast<size_t>(h - 1 - y) * w;  // bottom-up
    const uint8_t* ink = coverage.data() + static_cast<size_t>(y) * w;
    for (int x = 0; x < w; ++x)
      row[x] = PanelPixels[ink[x]];
  }
}
