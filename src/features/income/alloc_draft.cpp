/*
 * Turns stored allocation rows into editable drafts, words a draft for its list tile and reorders
 * drafts in place, all in memory.
 */
#include "features/income/alloc_draft.h"

#include "features/income/paycheck_preset_logic.h"
#include "core/utils/currency_formatter.h"

namespace cw {

AllocDraft AllocDraft::fromAllocation(const PaycheckAllocation& row) {
  AllocDraft d;
  d.id = row.id;
  d.label = row.label;
  d.category = row.category;
  d.type = row.type;
  d.fixedAmount = row.fixedAmount;
  d.percentOfGross = row.percentOfGross;
  // Only a stored 1 becomes true, here and for autoApply.
  d.isPercent = row.isPercent == 1;
  d.targetAccountId = row.targetAccountId;
  d.employerMatch = row.employerMatch;
  d.autoApply = row.autoApply == 1;
  return d;
}

QString allocTileSubtitle(const AllocDraft& draft) {
  QString amount;
  if (draft.isPercent) {
    // A missing percentage reads "0% of gross"; a missing fixed amount is formatted as 0.
    amount = draft.percentOfGross ? percentOneDecimal(*draft.percentOfGross) : QStringLiteral("0");
    amount += QStringLiteral("% of gross");
  } else {
    amount = formatCurrency(draft.fixedAmount.value_or(0.0));
  }
  QString line = allocationTileLabel(draft.category) + QStringLiteral(" · ") + amount;
  if (!draft.autoApply) line += QStringLiteral(" (info only)");
  return line;
}

void moveDraft(std::vector<AllocDraft>& drafts, int from, int to) {
  const int n = int(drafts.size());
  if (from < 0 || from >= n || to < 0 || to >= n || from == to) return;
  AllocDraft moved = std::move(drafts[size_t(from)]);
  drafts.erase(drafts.begin() + from);
  // `to` counts positions after the erase, so it needs no adjustment: in A B C D, moving 0 to 2
  // leaves B C D, then gives B C A D.
  drafts.insert(drafts.begin() + to, std::move(moved));
}

}  // namespace cw
