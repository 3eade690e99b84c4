/*
 * Holds the switches that decide which details a PDF summary shows, with a way to derive a changed
 * copy.
 */
#pragma once

#include <optional>

namespace cw {

// The user's choices for a PDF summary; all off by default.
struct PdfExportOptions {
  bool includeTransactionTable = false;
  bool includeAccountNames = false;
  bool includeInstitutionNames = false;

  // An empty field keeps the current value, while an explicit false still switches the option off.
  struct Changes {
    std::optional<bool> includeTransactionTable;
    std::optional<bool> includeAccountNames;
    std::optional<bool> includeInstitutionNames;
  };
  // The values are matched to the fields by position, and since they are bools a swapped pair
  // would still compile.
  PdfExportOptions copyWith(const Changes& c) const {
    return {c.includeTransactionTable.value_or(includeTransactionTable),
            c.includeAccountNames.value_or(includeAccountNames),
            c.includeInstitutionNames.value_or(includeInstitutionNames)};
  }
  bool operator==(const PdfExportOptions&) const = default;
};

}  // namespace cw
