// SPDX-License-Identifier: GPL-3.0-or-later
// The element count as typed: what is accepted, and what the refusal says.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "ui/element_count.h"

namespace {

// Accepted exactly when the trimmed text is empty or 1 to 8 ASCII digits, for a million random
// texts made of the characters that matter: digits, blanks and control codes, signs, letters, and
// multi-byte UTF-8 (full-width digits, umlauts).
TEST(ElementCount, PropertyOverAMillionTexts) {
  const std::vector<std::string> pieces = {
      "0",    "1",   "5", "9", " ", "\t", "\n",           std::string(1, '\0'),
      "\x1f", "-",   "+", "a", "Z", ".",  "\xef\xbc\x91", "\xc3\xa4",
      "\x7f", "\xff"};
  std::mt19937 random(20261214);
  for (int round = 0; round < 1000000; ++round) {
    std::string text;
    const int length = static_cast<int>(random() % 13);
    for (int i = 0; i < length; ++i)
      text += pieces[random() % pieces.size()];

    const TElementCount result = CheckElementCount(text);
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && static_cast<unsigned char>(text[begin]) <= 32)
      ++begin;
    while (end > begin && static_cast<unsigned char>(text[end - 1]) <= 32)
      --end;
    const std::string trimmed = text.substr(begin, end - begin);
    ASSERT_EQ(result.Trimmed, trimmed);
    const bool digitsOnly = trimmed.find_first_not_of("0123456789") == std::string::npos;
    const bool accepted = digitsOnly && trimmed.size() <= 8;
    ASSERT_EQ(!result.Error.has_value(), accepted) << text;
    if (accepted) {
      ASSERT_EQ(result.Count, trimmed.empty() ? 0 : std::stoi(trimmed));
    } else if (trimmed[0] == '-') {
      ASSERT_EQ(*result.Error, "Elenemtanzahl darf nicht negativ sein!");
    } else if (!digitsOnly) {
      ASSERT_EQ(*result.Error, "\"" + trimmed + "\" ist keine g\u00fcltige Zahl!");
    } else {
      ASSERT_EQ(*result.Error, "Elementanzahl ist zu gro\u00df!");
    }
  }
}

}  // namespace
