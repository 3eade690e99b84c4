#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "core/database/daos/bank_accounts_dao.h"
#include "core/database/daos/recurring_bills_dao.h"
#include "core/database/tables/recurring_bills_table.h"
#include "features/ai/data/action_plan_models_recurring.h"
#include "shared/finance/payer_choice.h"

namespace cw {

inline constexpr int kBillNameMaxLength = 128;
inline constexpr int kBillNotesMaxLength = 500;

// Payment methods the form offers: (value, label), two per row.
const std::vector<std::pair<QString, QString>>& billPaymentMethods();

// What the bill form edits. Amount, notes and portal are the typed texts.
struct BillFormValues {
  QString name;
  QString amount;
  QString notes;
  QString portalUrl;
  int dueDay = 1;
  QString paymentMethod = QStringLiteral("auto_debit");
  std::optional<QString> categoryId = QStringLiteral("bills-fixed");
  // At most one is set; either may hold a pending choice.
  std::optional<QString> fromAccountId;
  std::optional<QString> linkedCardId;
};

BillFormValues billFormFromBill(const RecurringBill& bill);
BillFormValues billFormFromAction(const AddSubscriptionAction& action, const QStringList& pendingAccountNames,
                                  const QStringList& pendingCardNames);
// The first account becomes the payer when neither payer is set. True
// when it did.
bool applyDefaultPayer(BillFormValues& values, const std::vector<BankAccountWithSnapshot>& accounts);

// The payer field's value: "c:" + card, else "b:" + account, else none.
std::optional<QString> billPayerValue(const BillFormValues& values);
// Sets the payer from a field value ("b:…", "c:…" or none), clearing the
// other side.
void setBillPayer(BillFormValues& values, const std::optional<QString>& value);

// Field checks: the message, or nothing when the text may be saved.
std::optional<QString> billNameError(const QString& text);
std::optional<QString> billAmountError(const QString& text);
std::optional<QString> billNotesError(const QString& text);
std::optional<QString> billPortalError(const QString& text);
// Only asked while the payer field is shown.
std::optional<QString> billPayerError(const BillFormValues& values);

// The row values of an add or an edit (the amount must have passed its check).
BillInput billInputFrom(const BillFormValues& values);
// Writes the form into the builder's action; nothing else is touched.
void applyBillFormToAction(const BillFormValues& values, AddSubscriptionAction& action);

}  // namespace cw
