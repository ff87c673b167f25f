#include "engine/sorting.h"

#include <algorithm>

#include "engine/platform.h"
#include "engine/random.h"
#include "engine/sorting_algorithm.h"

namespace {

// Ascending, with each element displaced by its own random distance D: a geometric number of
// additions (another follows with probability 3/4), each uniform between n / 100 and 1, and a
// random sign; pushed past an end, the element is clamped there.
int32_t AlmostSortedValue(int32_t i, int32_t n) {
  int64_t d = 0;
  while (RandomInt(0, 3) != 0)
    d += RandomInt(n / 100, 1);
  const int64_t sign = 2 * RandomInt(0, 1) - 1;
  const int64_t value = i + sign * d;
  return static_cast<int32_t>(std::max<int64_t>(std::min<int64_t>(value, n - 1), 0));
}

}  // namespace

std::shared_ptr<TSorting> TSorting::Create(const std::string& name, int32_t n, EOrders order,
                                           wxFrame* frame) {
  auto run = std::make_shared<TSorting>();
  // Every run reseeds, so two runs created in the same millisecond get the same values.
  SeedRandom(static_cast<int32_t>(MillisecondsSinceBoot()));
  TIntArray a = MakeElements(n, order);
  run->Algorithm_ = name;
  run->Frame_ = frame;
  run->L = -1;
  run->R = -1;
  run->A = std::move(a);
  return run;
}

TIntArray TSorting::MakeElements(int32_t n, EOrders order) {
  TIntArray a(static_cast<size_t>(std::max(n, 0)));
  switch (order.Get()) {
    case EOrders::Random.Get():
      for (int32_t i = 0; i < n; ++i)
        a[i] = RandomInt(n, 1) - 1;
      break;
    case EOrders::Sorted.Get():
      for (int32_t i = 0; i < n; ++i)
        a[i] = i;
      break;
    case EOrders::AlmostSorted.Get():
      for (int32_t i = 0; i < n; ++i)
        a[i] = AlmostSortedValue(i, n);
      break;
    case EOrders::ReverselySorted.Get():
      for (int32_t i = 0; i < n; ++i)
        a[i] = n - 1 - i;
      break;
    default:
      for (int32_t i = 0; i < n; ++i)
        a[i] = 0;
      break;
  }
  return a;
}

TSorting::~TSorting() = default;  // a thread still held is released without waiting

void TSorting::Start() {
  if (Running_.load(std::memory_order_relaxed) != 0) return;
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
