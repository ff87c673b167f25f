// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The check of the element count the user typed, without the window: what the count box is to
// show afterwards, and either the count or the message that rejects it.
struct TElementCount {
  std::string Trimmed;               // the text without leading and trailing codes <= 32
  std::optional<std::string> Error;  // the message, when the text is not accepted
  int32_t Count = 0;                 // the element count, when it is (the empty text gives 0)
};

// text and the results are UTF-8. A text is accepted exactly when, trimmed, it is empty or 1 to 8
// ASCII digits; the checks run in the order minus sign, digits, length.
TElementCount CheckElementCount(std::string_view text);
