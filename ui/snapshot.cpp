// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/snapshot.h"

#include <algorithm>
#include <new>
#include <optional>

#include "engine/two_cores.h"
#include "ui/lanes.h"
#include "ui/tick.h"

namespace {

constexpr size_t CacheLineElements = 64 / sizeof(int32_t);

// Asks for the memory of a stretch of the run's array and of the copy. Inlined: GCC takes a
// function that only prefetches for one without effect, and drops its calls.
[[gnu::always_inline]] inline void PrefetchStretch(const TWord* live, const int32_t* copy,
                                                   size_t first) {
  for (size_t i = first; i < first + TIntArray::Stretch; i += CacheLineElements) {
    __builtin_prefetch(live + i);
    __builtin_prefetch(copy + i);
  }
}

}  // namespace

bool TSnapshot::Refresh(TIntArrayReader a, int32_t l, int32_t r, int w, int h) {
  L_ = l;
  R_ = r;
  auto whole = [&] {
    Refreshed_ = ERefreshed::Whole;
    return RefreshWhole(a, w, h);
  };
  if (a.Serial() != Follows_ || A_.size() != a.size() || !Raster_.Matches(a.size(), w, h))
    return whole();
  Refreshed_ = ERefreshed::Written;
  // More stretches written than this, and one pass over the whole array is quicker.
  const size_t most = std::max(a.size() / NTick::Share, NTick::Least) / TIntArray::Stretch;
  // What the copy needs memory for, before any mark is claimed.
  try {
    Written_.reserve(most);
    Raster_.PrepareMoves();
  } catch (const std::bad_alloc&) {
    return whole();  // which copies the array at the least
  }
  Written_.clear();
  if (!a.ClaimWritten([this, most](size_t first, size_t) {
        if (Written_.size() == most) return false;
        Written_.push_back(first);
        return true;
      }))
    return whole();
  if (CopyWritten(a)) return true;
  try {
    Raster_.Build(A_.data(), A_.size(), w, h);
  } catch (const std::bad_alloc&) {
    return false;  // the copy is whole; the next paint or tick tries the plot again
  }
  return true;
}

bool TSnapshot::RefreshWhole(TIntArrayReader a, int w, int h) {
  Follows_ = 0;
  if (A_.size() != a.size()) {
    A_ = {};  // the old copy goes first, so that both never need memory at once
    try {
      A_ = TLargeArray<int32_t>(a.size());
    } catch (const std::bad_alloc&) {
      return false;
    }
  }
  // What is written from here on, the next tick copies; the pass below may see it already.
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

bool TSnapshot::CopyWritten(TIntArrayReader a) {
  const TWord* const live = a.data();
  int32_t* const copy = A_.data();
  // The stretches written s .. end - 1, their elements from .. to - 1 (whole columns), column by
  // column with part's scratch: a column of which more than one element in NTick::Share lies in
  // them copied and passed over whole, the others' stretches copied with the plot moved along;
  // false where the plot did not keep up.
  auto copyPart = [&](size_t s, size_t end, size_t from, size_t to, int part) {
    TPlotRaster::TMoves moves(Raster_, part);
    bool moving = true;
    auto copyElement = [&](size_t i) {
      const int32_t value = live[i].load();
      if (value == copy[i]) return;
      moving = moving && moves(copy, i, copy[i], value);
      copy[i] = value;
    };
    auto copyRange = [&](size_t i, size_t stop) {
      // Four at a time while nothing changed, which is most of a stretch.
      for (; i + 4 <= stop; i += 4) {
        if (!AnyDiffer(LoadLanes(live + i), LoadLanes(copy + i))) continue;
        for (size_t j = i; j < i + 4; ++j)
          copyElement(j);
      }
      for (; i < stop; ++i)
        copyElement(i);
    };
    while (s < end) {
      const size_t first = std::max(Written_[s], from);
      if (first >= to) break;
      const int k = Raster_.ColumnOf(first);
      const size_t columnFirst = Raster_.ColumnFirst(k);
      const size_t columnEnd = std::min(Raster_.ColumnFirst(k + 1), to);
      size_t t = s;  // past the column's stretches
      while (t < end && Written_[t] < columnEnd)
        ++t;
      if ((t - s) * TIntArray::Stretch * NTick::Share > columnEnd - columnFirst) {
        Raster_.PassColumn(live, copy, k, part);
      } else {
        for (size_t u = s; u < t; ++u) {
          if (u + NTick::PrefetchAhead < end)
            PrefetchStretch(live, copy, Written_[u + NTick::PrefetchAhead]);
          copyRange(std::max(Written_[u], first),
                    std::min(Written_[u] + TIntArray::Stretch, columnEnd));
        }
      }
      // A stretch that reaches into the next column is copied there too.
      s = Written_[t - 1] + TIntArray::Stretch > columnEnd ? t - 1 : t;
      from = columnEnd;
    }
    moves.Finish(copy);
    return moving;
  };
  const size_t stretches = Written_.size();
  if (stretches * TIntArray::Stretch < NTick::TwoCoreCopyElements)
    return copyPart(0, stretches, 0, a.size(), 0);
  // Both cores, split where a column begins: each moves the centres of its own columns only. The
  // stretch that holds the split, if any, lies on both sides.
  const size_t split = Raster_.ColumnBegin(Written_[stretches / 2]);
  const auto secondBegin =
      std::partition_point(Written_.begin(), Written_.end(),
                           [split](size_t first) { return first + TIntArray::Stretch <= split; });
  bool moving[2] = {true, true};
  auto part = [&](int which) {
    moving[which] = which == 0 ? copyPart(0, stretches, 0, split, 0)
                               : copyPart(static_cast<size_t>(secondBegin - Written_.begin()),
                                          stretches, split, a.size(), 1);
  };
  RunOnTwoCores(part);
  return moving[0] && moving[1];
}

void TSnapshot::FitPlot(int w, int h) {
  if (!Raster_.Matches(A_.size(), w, h)) Raster_.Build(A_.data(), A_.size(), w, h);
}
