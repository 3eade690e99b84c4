/*
 * Turns the typed rows of a batch grid into totals, display texts, pick lists and, at the end,
 * database writes. Amounts stay text until batchAmountOf parses them, so the totals, the validity
 * test and the stored values all come from the same parse. batchTotals sums the rows and
 * batchTotalsTexts turns those sums into what the bar shows and whether saving is possible.
 * saveBatchRows hands each row to writeRow without testing isValid, so the caller has to pick the
 * rows that may be stored.
 */
#include "features/expenses/batch_entry_logic.h"

#include <QStringList>
#include <algorithm>

#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "features/expenses/expense_save_handler.h"
#include "shared/finance/income_source_types.h"
#include "core/utils/currency_formatter.h"
#include "core/utils/merchant_normalizer.h"

namespace cw {

namespace {

// Sums at or below half a cent count as nothing: a leftover of 0.004 in a double would read as
// zero anyway and must not bring up a line.
constexpr double kShownAbove = 0.005;

// Names that mark a category as income whatever its budget group says. The match is exact, case
// included.
const QStringList& incomeCategoryNames() {
  static const QStringList names{QStringLiteral("Gift"), QStringLiteral("Bonus"), QStringLiteral("Reimbursement"),
                                 QStringLiteral("Side Income"), QStringLiteral("Investment Income")};
  return names;
}

// Income rows look at the flags alone, other rows at name and group alone. A user's own visible
// category "Bonus" is thus offered for income only, while an own "Pets" without a group is offered
// for both; a missing group counts as not income.
bool offered(const Category& c, bool income) {
  if (income) return c.isSystem == 0 && c.userHidden == 0;
  return !incomeCategoryNames().contains(c.name) && c.budgetGroup.value_or(QString()) != QStringLiteral("income");
}

// Keeps blank notes stored as none instead of as an empty text.
std::optional<QString> nonEmptyText(const QString& text) {
  if (text.isEmpty()) return std::nullopt;
  return text;
}

// Stores one row as a card charge, money received or an expense. The card test comes first, so on
// a card target the income flag only changes the sign and type. One row can take several writes,
// which is why this must run inside the transaction of saveBatchRows.
void writeRow(AppDatabase& db, const BatchTarget& target, const BatchRowData& row) {
  const QString merchant = row.merchant.trimmed();
  const std::optional<QString> notes = nonEmptyText(row.notes.trimmed());
  const double amount = row.amount();
  const qint64 date = row.date.toMSecsSinceEpoch();
  // The key goes through the same normaliser as the typed text in merchantSuggestions; otherwise a
  // merchant learned here would not be found there.
  if (!merchant.isEmpty() && row.categoryId)
    merchantCategoryMapDao(db).upsert(*row.categoryId, normalizeMerchant(merchant), true);

  if (target.isCard()) {
    NewCcCharge charge;
    // Credits share the charge table and differ by sign: a refund typed as 25.00 is stored as
    // -25.00.
    charge.amount = row.isIncome ? -amount : amount;
    charge.cardId = *target.creditCardId;
    charge.chargeDate = date;
    charge.merchant = merchant;
    charge.categoryId = row.categoryId;
    // Every row carries a cashbackType by default, so copying it without this test would label
    // plain charges as credits.
    if (row.isIncome) charge.cashbackType = row.cashbackType;
    charge.notes = notes;
    charge.status = row.isPending ? QStringLiteral("pending") : QStringLiteral("billed");
    creditCardsDao(db).insertCharge(charge);
    return;
  }
  if (row.isIncome) {
    MoneyReceivedInput received;
    received.amount = amount;
    received.bankAccountId = target.bankAccountId;
    received.receivedDate = date;
    received.source = merchant;
    received.sourceType = row.sourceType;
    received.categoryId = row.categoryId;
    received.notes = notes;
    received.status = row.isPending ? QStringLiteral("pending") : QStringLiteral("posted");
    incomeDao(db).insertMoneyReceived(received);
    return;
  }
  NewExpenseOptions options;
  options.notes = notes;
  if (row.isPending) options.bankStatus = QStringLiteral("pending");
  options.subscriptionId = row.subscriptionId;
  // The insert comes before the steps below because both the subscription month and the bill
  // payment refer to the new id.
  const QString expenseId = expensesDao(db).insertExpense(amount, target.bankAccountId, row.categoryId, date,
                                                          merchant, options);
  // The month the row pays is the subscription's, once.
  if (row.subscriptionId) subscriptionsDao(db).recordChargedMonth(*row.subscriptionId, expenseId);
  if (!row.localBillId) return;
  BillPaymentInput payment;
  payment.billId = *row.localBillId;
  // The bill is settled for the month of the row's date: a row dated 17 March pays March.
  payment.billingMonth = billingMonthOf(row.date);
  payment.datePaid = date;
  payment.amountPaid = amount;
  payment.paidFromAccountId = target.bankAccountId;
  // The account type is set only together with an account.
  if (target.bankAccountId) payment.paidFromAccountType = QStringLiteral("bank_account");
  payment.linkedExpenseId = expenseId;
  payment.status = row.isPending ? QStringLiteral("pending") : QStringLiteral("posted");
  recurringBillsDao(db).markAsPaid(payment);
}

}  // namespace

double batchAmountOf(const QString& amountText) {
  QString cleaned = amountText.trimmed();
  cleaned.remove(QLatin1Char(','));
  bool ok = false;
  const double value = cleaned.toDouble(&ok);
  return ok ? value : 0.0;
}

double BatchRowData::amount() const { return batchAmountOf(amountText); }

// Since unparsable text reads as 0, the one comparison turns away blank, malformed, zero and
// negative amounts.
bool BatchRowData::isValid() const { return !merchant.trimmed().isEmpty() && amount() > 0; }

// Not the opposite of isValid: a row with just "0" as its amount is neither empty nor valid. Notes
// or a chosen category do not make a row count as filled.
bool BatchRowData::isEmpty() const { return merchant.trimmed().isEmpty() && amountText.trimmed().isEmpty(); }

// With the default going from "Cafe" to "Market", a blank row and "Cafe" become "Market" and "Cafe
// Rio" stays. An empty new name clears the rows that still showed the old one.
std::optional<QString> defaultNameFor(const QString& merchant, const QString& oldName, const QString& newName) {
  if (newName == oldName) return std::nullopt;
  const QString trimmed = merchant.trimmed();
  if (trimmed.isEmpty() || trimmed == oldName) return newName;
  return std::nullopt;
}

// Invalid rows still add their amounts: 5.00 without a merchant raises `out` but not validCount.
BatchTotals batchTotals(const std::vector<const BatchRowData*>& rows) {
  BatchTotals t;
  for (const BatchRowData* r : rows) {
    const double a = r->amount();
    if (r->isIncome) t.in += a;
    else if (r->isPending) t.pending += a;
    else t.out += a;
    if (r->isValid()) ++t.validCount;
    ++t.rowCount;
  }
  return t;
}

BatchTotalsTexts batchTotalsTexts(const BatchTotals& totals, bool saving) {
  BatchTotalsTexts out;
  const bool showIn = totals.in > kShownAbove;
  // Pending counts here too, so a batch of pending rows alone does not fall through to the zero
  // text.
  const bool showOut = totals.out > kShownAbove || totals.pending > kShownAbove;
  if (showIn) out.in = QStringLiteral("+ ") + formatCurrency(totals.in);
  if (showOut) out.out = QStringLiteral("- ") + formatCurrency(totals.out);
  if (totals.pending > kShownAbove) out.pending = QStringLiteral("- ") + formatCurrency(totals.pending);
  if (!showIn && !showOut) out.zero = formatCurrency(0);
  if (totals.rowCount > 0 && totals.validCount < totals.rowCount)
    out.valid = QString::number(totals.validCount) + QStringLiteral(" / ") + QString::number(totals.rowCount) +
                QStringLiteral(" valid");
  out.saveLabel = totals.validCount > 0 ? QStringLiteral("Save All (%1)").arg(totals.validCount)
                                        : QStringLiteral("Save All");
  // Off while a save runs, so the same rows cannot be submitted twice.
  out.saveEnabled = totals.validCount > 0 && !saving;
  return out;
}

const std::vector<BatchTypeChoice>& cardCreditTypes() {
  static const std::vector<BatchTypeChoice> types = {
      {QStringLiteral("cashback"), QStringLiteral("Cashback"), QStringLiteral("#4CAF50")},
      {QStringLiteral("refund"), QStringLiteral("Refund"), QStringLiteral("#2196F3")},
      {QStringLiteral("return"), QStringLiteral("Return"), QStringLiteral("#FF9800")},
      {QStringLiteral("statement_credit"), QStringLiteral("Statement Credit"), QStringLiteral("#00BCD4")},
  };
  return types;
}

std::vector<Category> offeredBatchCategories(const std::vector<Category>& categories, bool income) {
  std::vector<Category> out;
  std::copy_if(categories.begin(), categories.end(), std::back_inserter(out),
               [income](const Category& c) { return offered(c, income); });
  return out;
}

// Shares offered() with the list above, so an id passes exactly when the list for that kind of row
// would show it; no id or an unknown one gives false.
bool isBatchCategoryOffered(const std::vector<Category>& categories, bool income, const std::optional<QString>& id) {
  if (!id) return false;
  return std::any_of(categories.begin(), categories.end(),
                     [&](const Category& c) { return c.id == *id && offered(c, income); });
}

std::vector<MerchantCategoryMapData> merchantSuggestions(const std::vector<MerchantCategoryMapData>& maps,
                                                         const QString& typed) {
  std::vector<MerchantCategoryMapData> out;
  const QString key = normalizeMerchant(typed);
  // Every string contains the empty one, so without this exit a blank field would suggest the
  // first seven mappings.
  if (key.isEmpty()) return out;
  for (const MerchantCategoryMapData& m : maps) {
    // Matches anywhere in the key, not just at its start.
    if (!m.merchantNormalized.contains(key)) continue;
    out.push_back(m);
    if (static_cast<int>(out.size()) == kMaxMerchantSuggestions) break;
  }
  return out;
}

// Doubled spaces split into empty pieces, which are skipped because they have no first letter, and
// survive the join.
QString merchantDisplay(const QString& normalized) {
  QStringList pieces = normalized.split(QLatin1Char(' '));
  for (QString& p : pieces)
    if (!p.isEmpty()) p[0] = p[0].toUpper();
  return pieces.join(QLatin1Char(' '));
}

QString addBatchSourceType(AppConfigDao& config, const QString& label, qint64 nowMs) {
  SourceTypeSettings settings;
  settings.custom = config.getCustomSourceTypes();
  addCustomSourceType(config, settings, label, QString::fromLatin1(kNewCustomTypeColor), nowMs);
  // Built here from nowMs and not read back, so it has to stay in step with the code
  // addCustomSourceType stores.
  return QStringLiteral("custom_") + QString::number(nowMs);
}

// The pointers are dereferenced unchecked, so none may be null.
void saveBatchRows(AppDatabase& db, const BatchTarget& target, const std::vector<const BatchRowData*>& rows) {
  db.transaction([&] {
    for (const BatchRowData* row : rows) writeRow(db, target, *row);
  });
}

}  // namespace cw
