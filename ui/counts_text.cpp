// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/counts_text.h"

#include <cstdio>

namespace {

// A count and its name, of the form "1234 Vergleiche" or, grouped, "1.234 Vergleiche".
struct TNamed {
  uint64_t Count;
  const char* Name;
};

// The order here is the order on the overlay and in the line's columns, as OverlayLines and
// CountsLine both walk this list. The names are string literals, so the pointers stay valid.
std::vector<TNamed> Named(const TCounts& counts) {
  return {{counts.Comparisons, "Vergleiche"},
          {counts.Writes, "Schreibzugriffe"},
          {counts.AuxWrites, "Schreibzugriffe im Hilfsfeld"},
          {counts.PassSteps, "Schritte"},
          {counts.DetailSteps, "Detailschritte"}};
}

}  // namespace

std::string GroupedDigits(uint64_t count) {
  const std::string digits = std::to_string(count);
  std::string grouped;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A dot goes before a digit when the digits left, itself included, are a multiple of three: in
    // "1234" that is at i = 1, giving "1.234". Without i > 0, "123" would begin with a dot.
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += '.';
    grouped += digits[i];
  }
  return grouped;
}

// A negative time counts as zero. Half a hundredth is added before the division, which truncates:
// 1,239,000,000 ns gives 124 hundredths, "1,24 s".
std::string SecondsText(int64_t ns) {
  // Rounded to hundredths of a second.
  const int64_t hundredths = (ns < 0 ? 0 : ns + 5000000) / 10000000;
  char text[32];
  // The padding to two digits keeps 5 hundredths as "0,05", not "0,5".
  std::snprintf(text, sizeof text, "%lld,%02lld s", static_cast<long long>(hundredths / 100),
                static_cast<long long>(hundredths % 100));
  return text;
}

std::vector<std::string> OverlayLines(const TRunDescription& run, const TCounts& counts,
                                      const char* tempo, bool paused) {
  std::vector<std::string> lines;
  lines.push_back(run.Algorithm + ", " + GroupedDigits(run.N) + " Elemente, " + run.Order);
  const std::vector<TNamed> named = Named(counts);
  for (const TNamed& count : named)
    lines.push_back(GroupedDigits(count.Count) + " " + count.Name);
  std::string time = SecondsText(counts.RunNs);
  if (tempo != nullptr) time += std::string(", Tempo ") + tempo;
  if (paused) time += ", angehalten";
  lines.push_back(time);
  return lines;
}

std::string CountsLine(const TRunDescription& run, const TCounts& counts, bool finished) {
  std::string line = run.Algorithm + '\t' + std::to_string(run.N) + '\t' + run.Order;
  // Without a seed the field is left out, not left empty, so the counts then begin one column
  // earlier.
  if (run.Seed) line += '\t' + std::to_string(*run.Seed);
  for (const TNamed& count : Named(counts))
    line += '\t' + std::to_string(count.Count) + ' ' + count.Name;
  line += '\t' + SecondsText(counts.RunNs);
  line += finished ? "\tfertig" : "\tgestoppt";
  return line;
}
