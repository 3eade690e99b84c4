/*
 * Carries a bill between its stored row, a proposed action and the texts of an edit form. A form
 * is filled from a row or an action, checked field by field, and then turned into database input
 * or written back into the action. The functions keep no state between calls and work on the
 * values the caller passes in. Throughout, a linked card takes precedence over an account as
 * payer.
 */
#include "features/bills/recurring_bill_form_logic.h"

#include <QUrl>
#include <algorithm>
#include <cmath>

#include "shared/utils/amount_parser.h"
#include "shared/utils/text_values.h"
#include "shared/utils/thousands_input_formatter.h"

namespace cw {

// Built once on first use; the returned reference stays valid for the rest of the program.
const std::vector<std::pair<QString, QString>>& billPaymentMethods() {
  static const std::vector<std::pair<QString, QString>> methods = {
      {QStringLiteral("cash"), QStringLiteral("Cash")},
      {QStringLiteral("check"), QStringLiteral("Check")},
      {QStringLiteral("debit"), QStringLiteral("Debit")},
      {QStringLiteral("auto_debit"), QStringLiteral("Auto Debit")},
  };
  return methods;
}

BillFormValues billFormFromBill(const RecurringBill& bill) {
  BillFormValues v;
  v.name = bill.name;
  v.amount = ThousandsInputFormatter::format(bill.expectedAmount);
  v.notes = bill.notes.value_or(QString());
  v.portalUrl = bill.managementUrl.value_or(QString());
  v.dueDay = int(bill.dueDayOfMonth);
  v.paymentMethod = bill.paymentMethod;
  v.categoryId = bill.categoryId;
  v.linkedCardId = bill.linkedCardId;
  // A card wins over an account: the bill is charged to it.
  if (!bill.linkedCardId) v.fromAccountId = bill.fromAccountId;
  return v;
}

BillFormValues billFormFromAction(const AddSubscriptionAction& action, const QStringList& pendingAccountNames,
                                  const QStringList& pendingCardNames) {
  BillFormValues v;
  v.name = action.name;
  // Rounded to whole cents, so 9.999 is shown as 10. An amount of 0 leaves the text empty, and
  // billAmountError() then asks for one.
  if (action.amount != 0) v.amount = ThousandsInputFormatter::format(std::round(action.amount * 100.0) / 100.0);
  // A missing day becomes 15; others are forced into 1 to 31, so 0 gives 1 and 45 gives 31.
  v.dueDay = std::clamp(action.billingDay.value_or(15), 1, 31);
  // The card is tried first, and the account is looked at only when no card comes out, which keeps
  // at most one payer set.
  v.linkedCardId = resolvedOrPending(action.resolvedCardId, action.cardHint, pendingCardNames);
  if (!v.linkedCardId)
    v.fromAccountId = resolvedOrPending(action.resolvedAccountId, action.accountHint, pendingAccountNames);
  v.notes = action.notes.value_or(QString());
  return v;
}

bool applyDefaultPayer(BillFormValues& values, const std::vector<BankAccountWithSnapshot>& accounts) {
  return chooseFirstAccount(values.fromAccountId, values.linkedCardId, accounts);
}

std::optional<QString> billPayerValue(const BillFormValues& values) {
  return payerChoiceValue(values.fromAccountId, values.linkedCardId);
}

void setBillPayer(BillFormValues& values, const std::optional<QString>& value) {
  setPayerChoice(values.fromAccountId, values.linkedCardId, value);
}

std::optional<QString> billNameError(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return QStringLiteral("Name is required");
  // Measured after trimming, as the name is saved. The length counts UTF-16 units, so many emoji
  // count as two; exactly 128 still passes.
  if (t.size() > kBillNameMaxLength) return QStringLiteral("Too long (max 128 characters)");
  return std::nullopt;
}

std::optional<QString> billAmountError(const QString& text) {
  if (text.trimmed().isEmpty()) return QStringLiteral("Amount is required");
  const std::optional<double> amount = tryParseAmount(text);
  if (!amount || *amount <= 0) return QStringLiteral("Enter a valid amount");
  return std::nullopt;
}

// Measures the text untrimmed although it is saved trimmed: 498 characters followed by three
// spaces count as 501 and are refused.
std::optional<QString> billNotesError(const QString& text) {
  if (text.size() > kBillNotesMaxLength) return QStringLiteral("Too long (max 500 characters)");
  return std::nullopt;
}

std::optional<QString> billPortalError(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return std::nullopt;
  // Strict mode reports malformed text as invalid instead of repairing it. Text without a scheme
  // fails the scheme test below, while an empty field passes above because the link is optional.
  const QUrl url(t, QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  if (!url.isValid() || (scheme != u"http" && scheme != u"https"))
    return QStringLiteral("Must start with http:// or https://");
  return std::nullopt;
}

std::optional<QString> billPayerError(const BillFormValues& values) {
  if (!billPayerValue(values)) return QStringLiteral("Select an account or card");
  return std::nullopt;
}

BillInput billInputFrom(const BillFormValues& values) {
  BillInput in;
  in.name = values.name.trimmed();
  in.expectedAmount = parseAmount(values.amount);
  in.dueDayOfMonth = values.dueDay;
  in.paymentMethod = values.paymentMethod;
  in.categoryId = values.categoryId;
  in.notes = trimmedOrNone(values.notes);
  in.managementUrl = trimmedOrNone(values.portalUrl);
  // The account is passed on only without a card, so the input never names two payers even if both
  // were set in the form.
  if (!values.linkedCardId) in.fromAccountId = values.fromAccountId;
  in.linkedCardId = values.linkedCardId;
  return in;
}

void applyBillFormToAction(const BillFormValues& values, AddSubscriptionAction& action) {
  action.name = values.name.trimmed();
  // Text that cannot be parsed leaves the action's previous amount in place.
  if (const std::optional<double> amount = tryParseAmount(values.amount)) action.amount = *amount;
  action.billingDay = values.dueDay;
  if (values.linkedCardId) {
    // A pending choice has no stored id yet, so its name goes into the hint and the resolved id is
    // cleared; otherwise an older id would still point at another card.
    if (isPendingChoice(values.linkedCardId)) {
      action.cardHint = pendingChoiceName(*values.linkedCardId);
      action.resolvedCardId.reset();
    } else {
      action.resolvedCardId = values.linkedCardId;
    }
    // With a card as payer, both the account id and its hint are dropped, so nothing of an earlier
    // account choice remains.
    action.resolvedAccountId.reset();
    action.accountHint.reset();
  } else if (isPendingChoice(values.fromAccountId)) {
    action.accountHint = pendingChoiceName(*values.fromAccountId);
    action.resolvedAccountId.reset();
    action.resolvedCardId.reset();
  } else {
    // Also reached when no payer is chosen: the account id then becomes none, and both resolved
    // ids end up empty.
    action.resolvedAccountId = values.fromAccountId;
    action.resolvedCardId.reset();
  }
  action.notes = trimmedOrNone(values.notes);
}

}  // namespace cw
