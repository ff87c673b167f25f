// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// The initial order of a run's array. The window passes the index of its order list, whose
// entries stand in this order; any other value is kept as it is (and gives an array of zeros).
class EOrders {
 public:
  static const EOrders Random;           // independent random values
  static const EOrders Sorted;           // ascending
  static const EOrders AlmostSorted;     // ascending with random displacements
  static const EOrders ReverselySorted;  // descending

  constexpr EOrders() = default;
  static constexpr EOrders Create(int32_t value) {
    EOrders order;
    order.Value_ = value;
    return order;
  }
  constexpr int32_t Get() const { return Value_; }

 private:
  int32_t Value_ = 0;
};

inline constexpr EOrders EOrders::Random = EOrders::Create(0);
inline constexpr EOrders EOrders::Sorted = EOrders::Create(1);
inline constexpr EOrders EOrders::AlmostSorted = EOrders::Create(2);
inline constexpr EOrders EOrders::ReverselySorted = EOrders::Create(3);
