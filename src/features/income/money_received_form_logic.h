#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "core/database/daos/income_dao.h"

namespace cw {

class AppDatabase;

inline constexpr int kMoneyReceivedSourceMax = 128;
inline constexpr int kMoneyReceivedNotesMax = 500;

// Field messages of the money-received form; empty texts pass.
struct MoneyReceivedFieldErrors {
  QString source, amount, notes;
  bool any() const { return !source.isEmpty() || !amount.isEmpty() || !notes.isEmpty(); }
};

// `suggestionForm`: the person field with suggestions, whose empty message
// says "Name".
MoneyReceivedFieldErrors validateMoneyReceivedFields(const QString& sourceText, bool suggestionForm,
                                                     const QString& amountText, const QString& notesText);

// Checked after the fields: with accounts to choose from, one is required
// unless the row repays money lent and was received outside the accounts.
std::optional<QString> moneyReceivedAccountError(bool hasAccounts, const std::optional<QString>& accountId,
                                                 bool hasLoanLink, bool receivedOutside);

// A new row and its tag links ("income") as one write: a refused link
// leaves no row behind.
QString saveNewMoneyReceived(AppDatabase& db, const MoneyReceivedInput& input, const QStringList& tagIds);
// The row, then the bank transfer it is the incoming side of, as one write.
void saveEditedMoneyReceived(AppDatabase& db, const QString& id, const MoneyReceivedInput& input);

// The demo tour's one-time prefill ("amount", "sourceName"). The hook hands
// it over and forgets it; none is set until the demo tour supplies one.
using MoneyReceivedPrefill = QHash<QString, QString>;
using MoneyReceivedPrefillHook = std::function<std::optional<MoneyReceivedPrefill>()>;
MoneyReceivedPrefillHook& moneyReceivedDemoPrefillHook();
std::optional<MoneyReceivedPrefill> takeMoneyReceivedDemoPrefill();

}  // namespace cw
