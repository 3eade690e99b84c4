#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "core/database/tables/paycheck_allocations_table.h"

namespace cw {

// One allocation of a preset while the preset is being edited. Nothing is
// stored until the preset is saved; the save supplies the preset id, the
// position and the timestamps.
struct AllocDraft {
  std::optional<QString> id;  // none: not stored yet
  QString label;
  QString category;
  QString type;  // the stored type; a new allocation takes its category
  std::optional<double> fixedAmount;
  std::optional<double> percentOfGross;
  bool isPercent = false;
  std::optional<QString> targetAccountId;
  std::optional<double> employerMatch;
  bool autoApply = true;

  bool operator==(const AllocDraft&) const = default;

  static AllocDraft fromAllocation(const PaycheckAllocation& row);
};

// The tile's second line: "Tax · $120.00", "Investment · 6.0% of gross",
// then " (info only)" when logging creates no records for it.
QString allocTileSubtitle(const AllocDraft& draft);

// Moves the draft at `from` so that it ends up at `to` (its place after the
// move). Positions out of range change nothing.
void moveDraft(std::vector<AllocDraft>& drafts, int from, int to);

}  // namespace cw
