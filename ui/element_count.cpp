// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/element_count.h"

TElementCount CheckElementCount(std::string_view text) {
  // Bytes of multi-byte UTF-8 characters are all above 127, so trimming and checking bytes treats
  // every character by its code.
  auto blank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
  while (!text.empty() && blank(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && blank(text.back()))
    text.remove_suffix(1);

  TElementCount result;
  result.Trimmed = std::string(text);
  if (!text.empty() && text.front() == '-') {
    result.Error = "Elenemtanzahl darf nicht negativ sein!";
    return result;
  }
  for (char c : text) {
    if (c < '0' || c > '9') {
      result.Error = "\"" + result.Trimmed + "\" ist keine g\u00fcltige Zahl!";
      return result;
    }
  }
  if (text.size() > 8) {
    result.Error = "Elementanzahl ist zu gro\u00df!";
    return result;
  }
  for (char c : text)
    result.Count = result.Count * 10 + (c - '0');
  return result;
}
