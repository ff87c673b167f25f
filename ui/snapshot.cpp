// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/snapshot.h"

#include <algorithm>
#include <new>
#include <optional>

#include "engine/two_cores.h"
#include "ui/lanes.h"

namespace {

// More written than this share of the array (one in Share elements) costs more than one whole pass
// that copies and plots; below Least elements either is quick.
constexpr size_t Share = 4;
constexpr size_t Least = size_t{1} << 20;
// More values changed than this share (one in MovesShare elements) cost more moved one by one than
// a raster built whole from the copy, which goes at the speed of reading it.
constexpr size_t MovesShare = 32;
// Below this many elements written one core is quicker than waking the helper.
constexpr size_t TwoCoreElements = size_t{1} << 16;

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
  // What the take needs memory for, before any mark is taken.
  try {
    Written_.reserve(a.size() / TIntArray::Stretch + 1);
    Raster_.PrepareMoves();
  } catch (const std::bad_alloc&) {
    Taken_ = ETaken::Whole;
    return TakeWhole(a, w, h);  // which copies the array at the least
  }
  Written_.clear();
  a.TakeWritten([this](size_t first, size_t) { Written_.push_back(first); });
  if (CopyWritten(a, std::max(a.size() / MovesShare, Least))) return true;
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

bool TSnapshot::CopyWritten(const TIntArray& a, size_t most) {
  // Elements first .. end - 1 of the stretches written, the plot moved along by moves for at most
  // budget changed values; false when it stopped moving.
  const TWord* const live = a.data();
  int32_t* const copy = A_.data();
  auto copyRange = [&](size_t first, size_t end, TPlotRaster::TMoves& moves, size_t& budget) {
    bool moving = true;
    auto take = [&](size_t i) {
      const int32_t value = live[i].load();
      if (value == copy[i]) return;
      moving = moving && budget > 0 && moves(copy, i, copy[i], value);
      budget -= budget > 0 ? 1 : 0;
      copy[i] = value;
    };
    size_t i = first;
    // Four at a time while nothing changed, which is most of a stretch.
    for (; i + 4 <= end; i += 4) {
      if (!AnyDiffer(LoadLanes(live + i), LoadLanes(copy + i))) continue;
      for (size_t j = i; j < i + 4; ++j)
        take(j);
    }
    for (; i < end; ++i)
      take(i);
    return moving;
  };
  const size_t stretches = Written_.size();
  if (stretches * TIntArray::Stretch < TwoCoreElements) {
    TPlotRaster::TMoves moves(Raster_);
    bool moving = true;
    for (size_t first : Written_)
      moving =
          copyRange(first, std::min(first + TIntArray::Stretch, a.size()), moves, most) && moving;
    return moving;
  }
  // Both cores, split where a column begins: each moves the centres of its own columns only.
  const size_t split = Raster_.ColumnBegin(Written_[stretches / 2]);
  bool moving[2] = {true, true};
  // The stretches from the one that holds the split on lie on the second core's side, that one
  // partly on the first's.
  const auto beyond = std::partition_point(Written_.begin(), Written_.end(), [split](size_t first) {
    return first + TIntArray::Stretch <= split;
  });
  auto part = [&](int which) {
    TPlotRaster::TMoves moves(Raster_);
    size_t budget = most / 2;
    for (auto s = which == 0 ? Written_.begin() : beyond; s != Written_.end(); ++s) {
      const size_t first = *s;
      if (which == 0 && first >= split) break;
      const size_t end = std::min(first + TIntArray::Stretch, a.size());
      const size_t from = which == 0 ? first : std::max(first, split);
      const size_t to = which == 0 ? std::min(end, split) : end;
      if (from < to) moving[which] = copyRange(from, to, moves, budget) && moving[which];
    }
  };
  RunOnTwoCores(part);
  return moving[0] && moving[1];
}

const TPlotRaster& TSnapshot::Plot(int w, int h) {
  if (!Raster_.Matches(A_.size(), w, h)) Raster_.Build(A_.data(), A_.size(), w, h);
  return Raster_;
}
