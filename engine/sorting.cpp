// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/sorting.h"

#include <algorithm>
#include <cstring>

#include "engine/platform.h"
#include "engine/random.h"
#include "engine/sorting_algorithm.h"

namespace {

// Draws from a copy of the random service's generator, put back when the filling ends.
class TDraws {
 public:
  TDraws() : Generator_(TakeGenerator()) {}
  ~TDraws() { PutGenerator(Generator_); }
  TDraws(const TDraws&) = delete;
  TDraws& operator=(const TDraws&) = delete;

  uint64_t Next() { return Generator_.Next64(); }

 private:
  TSfmt19937 Generator_;
};

// Ascending, with each element displaced by its own random distance D: a geometric number of
// additions (another follows with probability 3/4), each uniform between n / 100 and 1, and a
// random sign; pushed past an end, the element is clamped there.
int32_t AlmostSortedValue(TDraws& draws, const TIntRange& addition, int32_t i, int32_t n) {
  int64_t d = 0;
  while (IntOf0To3IsNotZero(draws.Next()))
    d += addition(draws.Next());
  const int64_t sign = 2 * IntOf0To1(draws.Next()) - 1;
  const int64_t value = i + sign * d;
  return static_cast<int32_t>(std::max<int64_t>(std::min<int64_t>(value, n - 1), 0));
}

// Fills a chunk at a time and tells progress after each; false when it says stop.
template <class TFill>
bool FillInChunks(int32_t n, const TSorting::TFillProgress& progress, TFill fill) {
  for (int32_t begin = 0; begin < n;) {
    const int32_t end = begin + std::min(n - begin, TSorting::FillChunk);
    fill(begin, end);
    begin = end;
    if (progress && !progress(end)) return false;
  }
  return true;
}

// The seed of every run, when the user chose one: read and written on the thread that creates runs.
std::optional<uint32_t> EveryRunSeed;

}  // namespace

void TSorting::SeedEveryRun(std::optional<uint32_t> seed) {
  EveryRunSeed = seed;
}

std::optional<uint32_t> TSorting::SeedOfEveryRun() {
  return EveryRunSeed;
}

std::shared_ptr<TSorting> TSorting::Create(const std::string& name, int32_t n, EOrders order,
                                           wxFrame* frame, const TFillProgress& progress) {
  auto run = std::make_shared<TSorting>();
  // Every run reseeds, so two runs created in the same millisecond get the same values.
  SeedRandom(static_cast<int32_t>(EveryRunSeed.value_or(MillisecondsSinceBoot())));
  TIntArray a(static_cast<size_t>(std::max(n, 0)));
  if (!FillElements(a, order, progress)) return nullptr;
  run->Algorithm_ = name;
  run->Frame_ = frame;
  run->L = -1;
  run->R = -1;
  run->A = std::move(a);
  return run;
}

TIntArray TSorting::MakeElements(int32_t n, EOrders order) {
  TIntArray a(static_cast<size_t>(std::max(n, 0)));
  FillElements(a, order, {});
  return a;
}

bool TSorting::FillElements(TIntArray& array, EOrders order, const TFillProgress& progress) {
  // Nobody looks at an array being made: its writes need no marks.
  TWord* const a = array.Unmarked();
  const auto n = static_cast<int32_t>(array.size());
  switch (order.Get()) {
    case EOrders::Random.Get(): {
      if (n == 0) return true;  // no draw, and no need of a seed
      TDraws draws;
      const TIntRange value(n, 1);
      return FillInChunks(n, progress, [&](int32_t begin, int32_t end) {
        for (int32_t i = begin; i < end; ++i)
          a[i] = value(draws.Next()) - 1;
      });
    }
    case EOrders::Sorted.Get():
      return FillInChunks(n, progress, [&](int32_t begin, int32_t end) {
        for (int32_t i = begin; i < end; ++i)
          a[i] = i;
      });
    case EOrders::AlmostSorted.Get(): {
      if (n == 0) return true;
      TDraws draws;
      const TIntRange addition(n / 100, 1);
      return FillInChunks(n, progress, [&](int32_t begin, int32_t end) {
        for (int32_t i = begin; i < end; ++i)
          a[i] = AlmostSortedValue(draws, addition, i, n);
      });
    }
    case EOrders::ReverselySorted.Get():
      return FillInChunks(n, progress, [&](int32_t begin, int32_t end) {
        for (int32_t i = begin; i < end; ++i)
          a[i] = n - 1 - i;
      });
    default:
      return FillInChunks(n, progress, [&](int32_t begin, int32_t end) {
        for (int32_t i = begin; i < end; ++i)
          a[i] = 0;
      });
  }
}

TSorting::~TSorting() = default;  // a thread still held is released without waiting

void TSorting::Fail(bool outOfMemory, const char* message) noexcept {
  TFailure failure;
  failure.OutOfMemory = outOfMemory;
  size_t length = std::min(std::strlen(message), failure.Message.size() - 1);
  // Not within a character: a UTF-8 continuation byte is 10xxxxxx.
  while (length > 0 && (static_cast<unsigned char>(message[length]) & 0xc0) == 0x80)
    --length;
  std::memcpy(failure.Message.data(), message, length);
  Failure_ = failure;
}

void TSorting::Start() {
  if (Running_.load(std::memory_order_relaxed) != 0) return;
  Failure_.reset();
  auto argument =
      std::make_unique<TWorkerArgument>(TWorkerArgument{Algorithm_, shared_from_this()});
  // Set before the worker exists, so that its first step sees a running run.
  Running_.store(1, std::memory_order_relaxed);
  try {
    Thread_ = TThread::Create(&TSortingAlgorithm::RunAlgorithmThreaded, argument.get());
  } catch (...) {
    Running_.store(0, std::memory_order_release);
    throw;
  }
  argument.release();  // the worker's now
}

void TSorting::Stop() {
  Running_.store(0, std::memory_order_release);
  // The worker never waits for itself, nor touches the handle that Start may still be storing; its
  // thread ends when it returns from its entry.
  if (TSortingAlgorithm::IsWorkerOf(*this) || Thread_ == nullptr) return;
  Thread_->WaitFor();
  Thread_.reset();
}
