// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/snapshot.h"

#include <algorithm>
#include <new>
#include <optional>

#include "ui/lanes.h"

namespace {

// More written than this share of the array (one in Share elements) costs more than one whole pass
// that copies and plots; below Least elements either is quick.
constexpr size_t Share = 4;
constexpr size_t Least = size_t{1} << 20;
// More values changed than this share (one in MovesShare elements) cost more moved one by one than
// a raster built whole from the copy, which goes at the speed of reading it.
constexpr size_t MovesShare = 32;

}  // namespace

bool TSnapshot::Take(TIntArray& a, int32_t l, int32_t r, int w, int h) {
  L_ = l;
  R_ = r;
  if (a.Serial() != Follows_ || A_.size() != a.size() || !Raster_.Matches(a.size(), w, h) ||
      !a.WrittenAtMost(std::max(a.size() / Share, Least))) {
    Taken_ = ETaken::Whole;
    return TakeWhole(a, w, h);
  }
  Taken_ = ETaken::Written;
  std::optional<TPlotRaster::TMoves> moves;
  try {
    moves.emplace(Raster_);
  } catch (const std::bad_alloc&) {
    Taken_ = ETaken::Whole;
    return TakeWhole(a, w, h);  // which copies the array at the least
  }
  if (TakeWritten(a, *moves, std::max(a.size() / MovesShare, Least))) return true;
  try {
    Raster_.Build(A_.data(), A_.size(), w, h);
  } catch (const std::bad_alloc&) {
    return false;  // the copy is whole; the next paint or tick tries the plot again
  }
  return true;
}

bool TSnapshot::TakeWhole(TIntArray& a, int w, int h) {
  Follows_ = 0;
  if (A_.size() != a.size()) {
    A_ = {};  // the old copy goes first, so that both never need memory at once
    try {
      A_ = TLargeArray<int32_t>(a.size());
    } catch (const std::bad_alloc&) {
      return false;
    }
  }
  // What is written from here on, the next tick takes; the pass below may see it already.
  a.ForgetWritten();
  Follows_ = a.Serial();
  try {
    Raster_.Build(a.data(), A_.data(), A_.size(), w, h);
  } catch (const std::bad_alloc&) {
    // The raster's tables go before the pass: the copy is not made, and would otherwise show the
    // last tick's array, or nothing of it when the length changed.
    for (size_t i = 0; i < A_.size(); ++i)
      A_[i] = a[i];
    return false;
  }
  return true;
}

bool TSnapshot::TakeWritten(TIntArray& a, TPlotRaster::TMoves& moves, size_t most) {
  const TWord* const live = a.data();
  int32_t* const copy = A_.data();
  bool moving = true;
  auto take = [&](size_t i) {
    const int32_t value = live[i].load();
    if (value == copy[i]) return;
    moving = moving && most-- > 0 && moves(copy, i, copy[i], value);
    copy[i] = value;
  };
  a.TakeWritten([&](size_t first, size_t end) {
    size_t i = first;
    // Four at a time while nothing changed, which is most of a stretch.
    for (; i + 4 <= end; i += 4) {
      const TLanes values = LoadLanes(live + i);
      if (!AnyDiffer(values, LoadLanes(copy + i))) continue;
      for (size_t j = i; j < i + 4; ++j)
        take(j);
    }
    for (; i < end; ++i)
      take(i);
  });
  return moving;
}

const TPlotRaster& TSnapshot::Plot(int w, int h) {
  if (!Raster_.Matches(A_.size(), w, h)) Raster_.Build(A_.data(), A_.size(), w, h);
  return Raster_;
}
