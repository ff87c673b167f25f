// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/snapshot.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <new>

#include "engine/cores.h"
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
  if (a.size() == 0) return true;  // nothing was written, and the plot has no columns
  // What the copy needs memory for, before any mark is claimed.
  try {
    Claimed_.resize(a.MarkWords());
    ClaimedWordMarks_.resize((a.MarkWords() + 63) / 64);
    for (std::vector<uint32_t>& stretches : Stretches_) {
      const size_t room = Raster_.LongestColumn() / (TIntArray::Stretch * NTick::Share) + 1;
      if (stretches.size() < room) stretches.resize(room);
    }
    Raster_.PrepareMoves();
  } catch (const std::bad_alloc&) {
    return whole();  // which copies the array at the least
  }
  size_t stretches = 0;
  a.ClaimMarks([this, &stretches](size_t w, uint64_t marks) {
    Claimed_[w] = marks;
    ClaimedWordMarks_[w / 64] |= uint64_t{1} << (w % 64);
    stretches += static_cast<size_t>(std::popcount(marks));
  });
  const bool moved = CopyWritten(a, stretches);
  for (size_t v = 0; v < ClaimedWordMarks_.size(); ++v) {
    for (uint64_t words = ClaimedWordMarks_[v]; words != 0; words &= words - 1)
      Claimed_[(v << 6) + static_cast<size_t>(std::countr_zero(words))] = 0;
    ClaimedWordMarks_[v] = 0;
  }
  if (moved) return true;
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

size_t TSnapshot::NextClaimed(size_t s, size_t end) const {
  while (s < end) {
    const size_t w = s >> 6;
    if (const uint64_t marks = Claimed_[w] & (~uint64_t{0} << (s & 63)); marks != 0)
      return std::min(end, (w << 6) + static_cast<size_t>(std::countr_zero(marks)));
    // The next word with marks, by the words' own marks: a few look past the words without any.
    size_t v = (w + 1) >> 6;
    uint64_t words =
        v < ClaimedWordMarks_.size() ? ClaimedWordMarks_[v] & (~uint64_t{0} << ((w + 1) & 63)) : 0;
    while (words == 0) {
      if (++v >= ClaimedWordMarks_.size() || v << 12 >= end) return end;
      words = ClaimedWordMarks_[v];
    }
    s = ((v << 6) + static_cast<size_t>(std::countr_zero(words))) << 6;
  }
  return end;
}

size_t TSnapshot::GatherClaimed(size_t s, size_t end, size_t most, uint32_t* into) const {
  size_t count = 0;
  for (size_t w = s >> 6; w << 6 < end; ++w) {
    uint64_t marks = Claimed_[w];
    if (marks == 0) continue;
    if (w == s >> 6) marks &= ~uint64_t{0} << (s & 63);
    if (end - (w << 6) < 64) marks &= (uint64_t{1} << (end - (w << 6))) - 1;
    if (count + static_cast<size_t>(std::popcount(marks)) > most) return SIZE_MAX;
    for (; marks != 0; marks &= marks - 1)
      into[count++] =
          static_cast<uint32_t>((w << 6) + static_cast<size_t>(std::countr_zero(marks)));
  }
  return count;
}

bool TSnapshot::CopyColumns(TIntArrayReader a, int firstColumn, int endColumn, int part) {
  const TWord* const live = a.data();
  int32_t* const copy = A_.data();
  const size_t n = a.size();
  constexpr int Shift = TIntArray::StretchShift;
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
  // Column by column, from the first with a claimed stretch on: a stretch that reaches into the
  // next column is copied in both, each its own elements.
  const size_t end = std::min(Raster_.ColumnFirst(endColumn), n);
  const size_t stretchesEnd = (end + TIntArray::Stretch - 1) >> Shift;
  size_t from = std::min(Raster_.ColumnFirst(firstColumn), n);
  uint32_t* const stretches = Stretches_[part].data();
  while (from < end) {
    const size_t s = NextClaimed(from >> Shift, stretchesEnd);
    if (s == stretchesEnd) break;
    const int k = Raster_.ColumnOf(std::max(s << Shift, from));
    const size_t columnFirst = Raster_.ColumnFirst(k);
    const size_t columnEnd = std::min(Raster_.ColumnFirst(k + 1), end);
    const size_t most = (columnEnd - columnFirst) / (TIntArray::Stretch * NTick::Share);
    const size_t count =
        GatherClaimed(s, (columnEnd + TIntArray::Stretch - 1) >> Shift, most, stretches);
    if (count == SIZE_MAX) {
      Raster_.PassColumn(live, copy, k, part);
    } else {
      for (size_t u = 0; u < count; ++u) {
        if (u + NTick::PrefetchAhead < count)
          PrefetchStretch(live, copy, size_t{stretches[u + NTick::PrefetchAhead]} << Shift);
        const size_t first = size_t{stretches[u]} << Shift;
        copyRange(std::max(first, columnFirst), std::min(first + TIntArray::Stretch, columnEnd));
      }
    }
    from = columnEnd;
  }
  moves.Finish(copy);
  return moving;
}

bool TSnapshot::CopyWritten(TIntArrayReader a, size_t stretches) {
  const int columns = Raster_.Columns();
  if (stretches * TIntArray::Stretch < NTick::HelpedCopyElements)
    return CopyColumns(a, 0, columns, 0);
  // Several cores, by batches of columns: each moves the centres of its own columns only.
  bool moving[MostParts];
  std::fill_n(moving, MostParts, true);
  auto batch = [&](int which, int b) {
    const int first = static_cast<int>(int64_t{columns} * b / NTick::PassBatches);
    const int end = static_cast<int>(int64_t{columns} * (b + 1) / NTick::PassBatches);
    if (!CopyColumns(a, first, end, which)) moving[which] = false;
  };
  RunBatchesOnCores(NTick::PassBatches, batch,
                    stretches * TIntArray::Stretch >= NTick::LentElements);
  return std::all_of(moving, moving + MostParts, [](bool m) { return m; });
}

void TSnapshot::FitPlot(int w, int h) {
  if (!Raster_.Matches(A_.size(), w, h)) Raster_.Build(A_.data(), A_.size(), w, h);
}
