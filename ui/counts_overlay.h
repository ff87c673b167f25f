// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "ui/drawing.h"

// The counts over the plot's top-left corner (F3): lines of text on a translucent white panel,
// which reads on a plot of any density, drawn in the canvas's own pixels so that it is sharp on a
// scaled display. Made anew only when the lines or the scale change.
//
// The counts change at every tick, so a line is not laid out whole each time: its words are drawn
// once and kept, and its numbers are put together from their digits, drawn once each (the
// window's fonts have digits of one width, so a number reads as if laid out whole).
class TCountsOverlay {
 public:
  void SetOn(bool on) { On_ = on; }
  bool IsOn() const { return On_; }

  // The lines to show, for a canvas with this many pixels per window unit. Without the memory for
  // the picture there is none, until the next lines.
  void Show(const std::vector<std::string>& lines, double scale);
  // The picture while on and there is one; null otherwise.
  const TOverlay* Picture() const { return On_ && Made_ ? &Picture_ : nullptr; }

 private:
  // A piece of text as drawn: how much each pixel is inked, 0 to 255, rows top-down.
  struct TInk {
    int W = 0;
    int H = 0;
    std::vector<uint8_t> Coverage;
  };
  const TInk& Piece(const std::string& text);
  void Make();

  bool On_ = false;
  std::vector<std::string> Lines_;
  double Scale_ = 0;
  bool Made_ = false;
  TOverlay Picture_;
  std::map<std::string, TInk> Pieces_;  // drawn at Scale_
};
