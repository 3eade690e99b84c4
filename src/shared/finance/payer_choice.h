#pragma once

#include <QLatin1String>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "core/database/daos/bank_accounts_dao.h"

// The "Pay from / Charge to" fields of the bill and subscription forms.
namespace cw {

// An account or card the finance builder has yet to create is chosen as
// this marker followed by its name; the name goes back into the action's
// hint on save, so the marker never reaches the database.
inline constexpr QLatin1String kPendingChoiceMarker{"_pending_:"};

bool isPendingChoice(const std::optional<QString>& id);
QString pendingChoice(const QString& name);
// The name after the marker.
QString pendingChoiceName(const QString& id);
// The resolved id, else the pending choice of a hint the builder lists.
std::optional<QString> resolvedOrPending(const std::optional<QString>& resolved, const std::optional<QString>& hint,
                                         const QStringList& pendingNames);

// A "Pay from / Charge to" field's value: "c:" + card, else "b:" + account,
// else none; setting one clears the other side.
std::optional<QString> payerChoiceValue(const std::optional<QString>& accountId, const std::optional<QString>& cardId);
void setPayerChoice(std::optional<QString>& accountId, std::optional<QString>& cardId,
                    const std::optional<QString>& value);
// The first account becomes the payer when neither is set. True when it did.
bool chooseFirstAccount(std::optional<QString>& accountId, const std::optional<QString>& cardId,
                        const std::vector<BankAccountWithSnapshot>& accounts);

}  // namespace cw
