// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/filling.h"

#include <algorithm>
#include <atomic>
#include <optional>

#include "engine/almost_sorted.h"
#include "engine/cores.h"
#include "engine/draw_stream.h"
#include "engine/platform.h"
#include "engine/random.h"
#include "engine/sfmt.h"

namespace {

// The parts of a filling. A part makes its elements in order from where it stands, Make(end)
// up to element end - 1; Skip(to, stop) goes past the draws of the elements before to, unless
// stop is set first (then false). A part that draws has its own generator, as it is after its
// draws.

// Elements without draws: value(i) for element i.
template <class TValue>
class TPlainPart {
 public:
  TPlainPart(TIntArray& a, TValue value) : A_(a), Value_(value) {}
  void Make(int32_t end) {
    TWord* a = A_.Unmarked();  // locals: a store to an element might otherwise be one to I_
    for (int32_t i = I_; i < end; ++i)
      a[i] = Value_(i);
    I_ = end;
  }
  bool Skip(int32_t to, const std::atomic<bool>&) {
    I_ = to;
    return true;
  }

 private:
  TIntArray& A_;
  TValue Value_;
  int32_t I_ = 0;
};

// Independent random values, one output each.
class TRandomPart {
 public:
  TRandomPart(TIntArray& a, const TSfmt19937& generator)
      : A_(a), Draws_(generator), Value_(static_cast<int32_t>(a.size()), 1) {}
  void Make(int32_t end) {
    while (I_ < end) {
      const TDrawStream::TPiece piece = Draws_.Ahead();
      const auto count = static_cast<int32_t>(std::min<size_t>(piece.Count, end - I_));
      TWord* a = A_.Unmarked() + I_;
      for (int32_t k = 0; k < count; ++k)
        a[k] = Value_(TSfmt19937::Output64(piece.Words, static_cast<size_t>(k))) - 1;
      Draws_.Draw(static_cast<size_t>(count));
      I_ += count;
    }
  }
  bool Skip(int32_t to, const std::atomic<bool>& stop) {
    while (I_ < to) {
      if (stop.load(std::memory_order_relaxed)) return false;
      const int32_t end = std::min(to, I_ + FillChunk);
      Draws_.Skip(static_cast<uint64_t>(end - I_));
      I_ = end;
    }
    return true;
  }
  TSfmt19937 Generator() const { return Draws_.Generator(); }

 private:
  TIntArray& A_;
  TDrawStream Draws_;
  TIntRange Value_;
  int32_t I_ = 0;
};

// Ascending with random displacements (see TAlmostSorted).
class TAlmostSortedPart {
 public:
  TAlmostSortedPart(TIntArray& a, const TSfmt19937& generator) : Draws_(generator), Made_(a) {}
  void Make(int32_t end) {
    while (Made_.Next() < end) {
      const TDrawStream::TPiece piece = Draws_.Ahead();
      Draws_.Draw(Made_.Make(piece.Words, piece.Count / 2, end));
    }
  }
  bool Skip(int32_t to, const std::atomic<bool>& stop) {
    while (Made_.Next() < to) {
      if (stop.load(std::memory_order_relaxed)) return false;
      const int32_t end = std::min(to, Made_.Next() + FillChunk);
      while (Made_.Next() < end) {
        const TDrawStream::TPiece piece = Draws_.Ahead();
        Draws_.Draw(Made_.Skip(piece.Words, piece.Count / 2, end));
      }
    }
    return true;
  }
  TSfmt19937 Generator() const { return Draws_.Generator(); }

 private:
  TDrawStream Draws_;
  TAlmostSorted Made_;
};

// Calls progress, when there is one, with the elements made; false when it says stop.
bool Tell(const TFillProgress& progress, int32_t made) {
  return !progress || progress(made);
}

// Makes elements begin .. end - 1 with part, a chunk at a time, telling progress each chunk's end;
// false when it says stop.
template <class TPart>
bool MakeInChunks(TPart& part, int32_t begin, int32_t end, const TFillProgress& progress) {
  while (begin < end) {
    begin += std::min(end - begin, FillChunk);
    part.Make(begin);
    if (!Tell(progress, begin)) return false;
  }
  return true;
}

// The elements split at split: first makes those before it on this thread, and the others too
// when it gets there before second has started making them; second goes past the draws of those
// before it and makes the others on the helper. Progress is told the leading elements made: first's
// chunks, then the split and second's. Returns whether all were made without progress saying stop,
// and in last the part that made the last one (first when stopped before).
template <class TPart>
bool FillOnTwoCores(int32_t n, int32_t split, const TFillProgress& progress, TPart& first,
                    TPart& second, const TPart*& last) {
  enum : int { Nobody, First, Second };
  std::atomic<int> owner{Nobody};       // who makes the elements from split on
  std::atomic<uint32_t> secondMade{0};  // how many of them second has made (a word to wait on)
  std::atomic<bool> stop{false};        // second is to stop: first makes them, or the filling ends
  bool whole = false;
  last = &first;
  auto parts = [&](int part) {
    if (part == 1) {
      int nobody = Nobody;
      if (!second.Skip(split, stop) || !owner.compare_exchange_strong(nobody, Second)) return;
      for (int32_t made = split; made < n && !stop.load(std::memory_order_relaxed);) {
        made += std::min(n - made, FillChunk);
        second.Make(made);
        secondMade.store(static_cast<uint32_t>(made - split), std::memory_order_release);
        WakeWordWaiters(secondMade);
      }
      return;
    }
    struct TStop {
      std::atomic<bool>& Stop;
      ~TStop() { Stop.store(true, std::memory_order_relaxed); }
    } stopping{stop};
    if (!MakeInChunks(first, 0, split, progress)) return;
    int nobody = Nobody;
    if (owner.compare_exchange_strong(nobody, First)) {
      stop.store(true, std::memory_order_relaxed);  // the helper need not go on skipping
      whole = MakeInChunks(first, split, n, progress);
      return;
    }
    // The helper makes them: progress is told at each of its chunks meanwhile (the split itself
    // was told with this thread's last chunk).
    for (uint32_t made = secondMade.load(std::memory_order_acquire);
         static_cast<int32_t>(made) < n - split;
         made = secondMade.load(std::memory_order_acquire)) {
      if (made > 0 && !Tell(progress, split + static_cast<int32_t>(made))) return;
      WaitOnWord(secondMade, made);
    }
    last = &second;
    whole = Tell(progress, n);
  };
  RunOnTwoCores(parts);
  return whole;
}

// Fills a with parts made by make(a), on both cores from TwoCoresFrom elements on, where this
// thread makes share of them (at least a chunk) before the helper's part; in last the part that
// made the last element.
template <class TPart, class TMake>
bool FillWithParts(TIntArray& a, const TFillProgress& progress, double share, TMake make,
                   std::optional<TPart>& first, std::optional<TPart>& second, const TPart*& last) {
  const auto n = static_cast<int32_t>(a.size());
  first.emplace(make(a));
  last = &*first;
  if (n < TwoCoresFrom) return MakeInChunks(*first, 0, n, progress);
  second.emplace(make(a));
  // At a chunk's end, so that this thread tells progress at the same counts as alone.
  const auto chunks = static_cast<int32_t>(std::clamp(share, 0.0, 1.0) * n) / FillChunk;
  const int32_t split = std::clamp(chunks, 1, (n - 1) / FillChunk) * FillChunk;
  return FillOnTwoCores(n, split, progress, *first, *second, last);
}

// The same for parts that draw: the generator taken from the random service, and put back as the
// part that made the last element leaves it.
template <class TPart>
bool FillDrawing(TIntArray& a, const TFillProgress& progress, double share) {
  if (a.empty()) return true;  // no draw, and no need of a seed
  const TSfmt19937 taken = TakeGenerator();
  std::optional<TPart> first;
  std::optional<TPart> second;
  const TPart* last = nullptr;
  struct TPutBack {
    const TPart*& Last;
    ~TPutBack() {
      if (Last != nullptr) PutGenerator(Last->Generator());
    }
  } putBack{last};
  return FillWithParts(
      a, progress, share, [&](TIntArray& elements) { return TPart(elements, taken); }, first,
      second, last);
}

template <class TValue>
bool FillPlain(TIntArray& a, const TFillProgress& progress, double share, TValue value) {
  std::optional<TPlainPart<TValue>> first;
  std::optional<TPlainPart<TValue>> second;
  const TPlainPart<TValue>* last = nullptr;
  return FillWithParts(
      a, progress, share, [&](TIntArray& elements) { return TPlainPart<TValue>(elements, value); },
      first, second, last);
}

}  // namespace

double FirstShare(EOrders order) {
  // Where the two cores finish together (BM_FillShare finds it): the helper goes past the first
  // elements at about two thirds of the cost of making them, the generator's refills being most
  // of both, and the plain orders cost the same everywhere.
  switch (order.Get()) {
    case EOrders::Random.Get():
      return 0.6;
    case EOrders::AlmostSorted.Get():
      return 0.72;
    default:
      return 0.5;
  }
}

TIntArray MakeElements(int32_t n, EOrders order) {
  TIntArray a(static_cast<size_t>(std::max(n, 0)));
  FillElements(a, order, {});
  return a;
}

bool FillElements(TIntArray& a, EOrders order, const TFillProgress& progress) {
  return FillElements(a, order, progress, FirstShare(order));
}

bool FillElements(TIntArray& a, EOrders order, const TFillProgress& progress, double share) {
  const auto n = static_cast<int32_t>(a.size());
  switch (order.Get()) {
    case EOrders::Random.Get():
      return FillDrawing<TRandomPart>(a, progress, share);
    case EOrders::Sorted.Get():
      return FillPlain(a, progress, share, [](int32_t i) { return i; });
    case EOrders::AlmostSorted.Get():
      return FillDrawing<TAlmostSortedPart>(a, progress, share);
    case EOrders::ReverselySorted.Get():
      return FillPlain(a, progress, share, [n](int32_t i) { return n - 1 - i; });
    default:
      return FillPlain(a, progress, share, [](int32_t) { return 0; });
  }
}
