/*
 * Validates the money-received form, saves new and edited rows and hands over the demo prefill.
 * The save functions do not validate again, so callers run the checks first. Each save is one
 * transaction, which keeps a row in step with its tags or transfer.
 */
#include "features/income/money_received_form_logic.h"

#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "shared/utils/amount_parser.h"

namespace cw {

MoneyReceivedFieldErrors validateMoneyReceivedFields(const QString& sourceText, bool suggestionForm,
                                                     const QString& amountText, const QString& notesText) {
  MoneyReceivedFieldErrors e;
  // The source is measured after trimming, while the notes further down are measured as typed.
  const QString source = sourceText.trimmed();
  if (source.isEmpty())
    e.source = suggestionForm ? QStringLiteral("Name is required") : QStringLiteral("Source is required");
  else if (source.size() > kMoneyReceivedSourceMax)
    e.source = QStringLiteral("Too long (max 128 characters)");
  if (amountText.trimmed().isEmpty()) {
    e.amount = QStringLiteral("Amount is required");
  } else {
    const std::optional<double> amount = tryParseAmount(amountText);
    // Written as !(x > 0) so that a NaN is refused as well.
    if (!amount || !(*amount > 0)) e.amount = QStringLiteral("Enter a valid amount");
  }
  if (notesText.size() > kMoneyReceivedNotesMax) e.notes = QStringLiteral("Too long (max 500 characters)");
  return e;
}

std::optional<QString> moneyReceivedAccountError(bool hasAccounts, const std::optional<QString>& accountId,
                                                 bool hasLoanLink, bool receivedOutside) {
  // The order decides: receivedOutside is consulted only for a row with a loan link, so without
  // one it does not excuse a missing account.
  if (accountId || !hasAccounts) return std::nullopt;
  if (!hasLoanLink) return QStringLiteral("Select the account this was received into");
  if (receivedOutside) return std::nullopt;
  return QStringLiteral("Pick the account it went into, or confirm it was received outside your accounts");
}

QString saveNewMoneyReceived(AppDatabase& db, const MoneyReceivedInput& input, const QStringList& tagIds) {
  return db.transaction([&] {
    // The insert comes first because it yields the id that the tag links and the caller need.
    const QString id = incomeDao(db).insertMoneyReceived(input);
    for (const QString& tagId : tagIds) tagsDao(db).addTagToTransaction(tagId, id, QStringLiteral("income"));
    return id;
  });
}

void saveEditedMoneyReceived(AppDatabase& db, const QString& id, const MoneyReceivedInput& input) {
  db.transaction([&] {
    incomeDao(db).updateMoneyReceived(id, input);
    // Passes on the same date, status and amount that were just written, so both sides agree.
    transfersDao(db).syncTransferFromMoneyReceived(id, input.receivedDate, input.status, input.amount);
  });
}

MoneyReceivedPrefillHook& moneyReceivedDemoPrefillHook() {
  // One shared object, so assigning through the returned reference installs the hook for later
  // calls.
  static MoneyReceivedPrefillHook hook;
  return hook;
}

std::optional<MoneyReceivedPrefill> takeMoneyReceivedDemoPrefill() {
  const MoneyReceivedPrefillHook& hook = moneyReceivedDemoPrefillHook();
  // Calling an empty std::function would throw, hence the test.
  return hook ? hook() : std::nullopt;
}

}  // namespace cw
