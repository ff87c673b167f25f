// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "ui/drawing.h"

// The counts over the plot's top-left corner (F3): lines of text on a translucent white panel,
// which reads on a plot of any density, drawn in the canvas's own pixels so that it is sharp on a
// scaled display. Made anew only when the lines or the scale change.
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
  void Make();

  bool On_ = false;
  std::vector<std::string> Lines_;
  double Scale_ = 0;
  bool Made_ = false;
  TOverlay Picture_;
};
