/*
 * Packs a payer, either an account or a card, into one prefixed text for a form field and unpacks
 * it again. The same id slots can also hold a pending choice, a marker plus a name, which passes
 * through the packing unchanged because the prefix is simply put in front.
 */
#include "shared/finance/payer_choice.h"

namespace cw {

namespace {

const QLatin1String kAccountPrefix{"b:"};
const QLatin1String kCardPrefix{"c:"};

}  // namespace

std::optional<QString> resolvedOrPending(const std::optional<QString>& resolved, const std::optional<QString>& hint,
                                         const QStringList& pendingNames) {
  if (resolved) return resolved;
  // The hint must equal a listed name exactly; otherwise the field stays empty.
  if (hint && pendingNames.contains(*hint)) return pendingChoice(*hint);
  return std::nullopt;
}

std::optional<QString> payerChoiceValue(const std::optional<QString>& accountId, const std::optional<QString>& cardId) {
  // The card wins if both are set.
  if (cardId) return kCardPrefix + *cardId;
  if (accountId) return kAccountPrefix + *accountId;
  return std::nullopt;
}

void setPayerChoice(std::optional<QString>& accountId, std::optional<QString>& cardId,
                    const std::optional<QString>& value) {
  // Both are cleared before `value` is read, so it must not refer to either of them. Text with
  // neither prefix leaves both empty.
  accountId.reset();
  cardId.reset();
  if (!value) return;
  if (value->startsWith(kCardPrefix)) cardId = value->mid(kCardPrefix.size());
  else if (value->startsWith(kAccountPrefix)) accountId = value->mid(kAccountPrefix.size());
}

bool chooseFirstAccount(std::optional<QString>& accountId, const std::optional<QString>& cardId,
                        const std::vector<BankAccountWithSnapshot>& accounts) {
  if (accountId || cardId || accounts.empty()) return false;
  accountId = accounts.front().id;
  return true;
}

bool isPendingChoice(const std::optional<QString>& id) { return id && id->startsWith(kPendingChoiceMarker); }

QString pendingChoice(const QString& name) { return kPendingChoiceMarker + name; }

QString pendingChoiceName(const QString& id) { return id.mid(kPendingChoiceMarker.size()); }

}  // namespace cw
