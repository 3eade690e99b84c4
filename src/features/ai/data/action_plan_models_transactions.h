/*
 * Declares the record types for money that moves: expenses, card charges, income, loan and card
 * payments, and 401(k) contributions. Each class takes its members from a field list, and its
 * fromJson builds a shared record from one JSON entry. The rows decide what a missing key means:
 * Req makes the entry unreadable, Def fills in the named value, and Opt leaves the member empty.
 * The key strings are also those of the stored form, so changing one affects records that are
 * already saved as well as new replies.
 */
#pragma once

#include <QString>
#include <optional>

#include "features/ai/data/action_plan_fields.h"
#include "features/ai/data/action_plan_models_base.h"

namespace cw {

// The readers below take the node by reference, so its full definition is not needed to include
// this header.
class JsonNode;

// The money-movement kinds. Each kind lists its fields once (rows as in
// action_plan_fields.h); the reader, the stored form and the accepted-key
// notices all walk that list.

// "add_expense": a posted debit from a bank account.
#define CW_ACTION_FIELDS_AddExpense(F)                                 \
  F(Def, QString, merchant, "merchant", QString())                     \
  F(Req, double, amount, "amount")                                     \
  F(Req, QString, date, "date") /* YYYY-MM-DD, unchecked */            \
  F(Def, QString, currency, "currency", QStringLiteral("USD"))         \
  F(Opt, QString, categoryHint, "category_hint")                       \
  F(Opt, QString, accountHint, "account_hint")                         \
  F(Opt, QString, institutionHint, "institution_hint")                 \
  F(Opt, QString, recurrenceHint, "recurrence_hint")                   \
  F(Opt, QString, notes, "notes")                                      \
  F(Opt, QString, bankStatus, "bank_status") /* none = posted, or "pending" */ \
  F(Kept, QString, resolvedCategoryId, "_rcat") /* chosen in review */

// An empty bankStatus means posted, so code that looks for pending expenses must test for the text
// "pending" and not for absence. The category picked in review is kept under "_rcat", apart from
// the reply's free-text category_hint, so the choice can be restored without overwriting what the
// reply said.
class AddExpenseAction : public ParsedAction {
 public:
  static constexpr ActionKind kKind = ActionKind::addExpense;
  AddExpenseAction() : ParsedAction(kKind) {}

  // Expands the list into the class. A new row therefore becomes a member, takes part in the
  // defaulted comparison below and changes the JSON form, all at once.
  CW_ACTION_FIELDS(CW_ACTION_FIELDS_AddExpense)

  static std::shared_ptr<AddExpenseAction> fromJson(const JsonNode& json);
  // Two expenses that differ only in the category chosen in review are unequal, because that
  // member is part of the comparison too.
  bool operator==(const AddExpenseAction&) const = default;
};

// The card's own details a charge or a payment may carry, in their stored order.
#define CW_CARD_PROFILE_FIELDS(F)                  \
  F(Opt, QString, cardLastFour, "card_last_four")              \
  F(Opt, QString, cardNetwork, "card_network")                 \
  F(Opt, double, creditLimit, "credit_limit")                  \
  F(Opt, int, paymentDueDay, "payment_due_day")

// "add_cc_charge": a purchase on a credit card.
#define CW_ACTION_FIELDS_AddCcCharge(F)                        \
  F(Def, QString, merchant, "merchant", QString())             \
  F(Req, double, amount, "amount")                             \
  F(Req, QString, date, "date")                                \
  F(Def, QString, currency, "currency", QStringLiteral("USD")) \
  F(Opt, QString, categoryHint, "category_hint")               \
  F(Opt, QString, cardHint, "card_hint")                       \
  F(Opt, QString, institutionHint, "institution_hint")         \
  F(Opt, QString, recurrenceHint, "recurrence_hint")           \
  F(Opt, QString, notes, "notes")                              \
  CW_CARD_PROFILE_FIELDS(F)                                    \
  F(Opt, QString, chargeStatus, "charge_status") /* "pending", "billed" or "paid"; none reads as "pending" */ \
  F(Kept, QString, resolvedCategoryId, "_rcat")

// The status default is the reverse of an expense's: with no charge_status a charge reads as
// pending, while an expense with no bank_status reads as posted. Code that handles both kinds must
// not share one test for a missing status. The card's own details sit between notes and
// charge_status, so moving that nested list changes the field order.
class AddCcChargeAction : public ParsedAction {
 public:
  static constexpr ActionKind kKind = ActionKind::addCcCharge;
  AddCcChargeAction() : ParsedAction(kKind) {}

  CW_ACTION_FIELDS(CW_ACTION_FIELDS_AddCcCharge)

  static std::shared_ptr<AddCcChargeAction> fromJson(const JsonNode& json);
  bool operator==(const AddCcChargeAction&) const = default;
};

// "add_income": a deposit (paycheck, interest, dividend, transfer, other).
#define CW_ACTION_FIELDS_AddIncome(F)                                 \
  F(Def, QString, source, "source", QString()) /* the payer */        \
  F(Req, double, amountNet, "amount_net")                             \
  F(Opt, double, amountGross, "amount_gross")                         \
  F(Req, QString, date, "date")                                       \
  F(Def, QString, currency, "currency", QStringLiteral("USD"))        \
  F(Def, QString, sourceType, "source_type", QStringLiteral("other")) \
  F(Opt, QString, accountHint, "account_hint")                        \
  F(Opt, QString, institutionHint, "institution_hint")                \
  F(Opt, QString, recurrenceHint, "recurrence_hint")                  \
  F(Opt, QString, notes, "notes")                                     \
  F(Opt, QString, receiptStatus, "receipt_status") /* none = posted, or "pending" */

// sourceType falls back to "other", so it has a value even when the reply omits it. The exact
// value "transfer" matters beyond display: isBlockedFromExternalAi uses it to hold the record
// back. Only the net amount is required; a deposit of 1500 with no gross given leaves amountGross
// empty and not equal to 1500.
class AddIncomeAction : public ParsedAction {
 public:
  static constexpr ActionKind kKind = ActionKind::addIncome;
  AddIncomeAction() : ParsedAction(kKind) {}

  CW_ACTION_FIELDS(CW_ACTION_FIELDS_AddIncome)

  static std::shared_ptr<AddIncomeAction> fromJson(const JsonNode& json);
  bool operator==(const AddIncomeAction&) const = default;
};

// "add_loan_payment": one payment on a loan.
#define CW_ACTION_FIELDS_AddLoanPayment(F)                     \
  F(Def, QString, loanHint, "loan_hint", QString())            \
  F(Req, double, paymentAmount, "payment_amount")              \
  F(Opt, double, principalPortion, "principal_portion")        \
  F(Opt, double, interestPortion, "interest_portion")          \
  F(Opt, double, remainingBalance, "remaining_balance")        \
  F(Req, QString, paymentDate, "payment_date")                 \
  F(Def, QString, currency, "currency", QStringLiteral("USD")) \
  F(Opt, QString, loanType, "loan_type")                       \
  F(Opt, QString, institutionHint, "institution_hint")         \
  F(Opt, QString, notes, "notes")

// The split of a payment is optional piece by piece. A payment of 500 may come with 350 principal
// and 150 interest, with one of the two, or with neither, so read each portion only after testing
// that it is there. An absent remainingBalance means unknown, whereas 0 would mean paid off.
class AddLoanPaymentAction : public ParsedAction {
 public:
  static constexpr ActionKind kKind = ActionKind::addLoanPayment;
  AddLoanPaymentAction() : ParsedAction(kKind) {}

  CW_ACTION_FIELDS(CW_ACTION_FIELDS_AddLoanPayment)

  static std::shared_ptr<AddLoanPaymentAction> fromJson(const JsonNode& json);
  bool operator==(const AddLoanPaymentAction&) const = default;
};

// "add_cc_payment": money sent from a bank account to pay a card.
#define CW_ACTION_FIELDS_AddCcPayment(F)                       \
  F(Def, QString, cardHint, "card_hint", QString())            \
  F(Req, double, amount, "amount")                             \
  F(Req, QString, paymentDate, "payment_date")                 \
  F(Def, QString, currency, "currency", QStringLiteral("USD")) \
  F(Opt, QString, institutionHint, "institution_hint")         \
  F(Opt, QString, recurrenceHint, "recurrence_hint")           \
  F(Opt, QString, notes, "notes")                              \
  CW_CARD_PROFILE_FIELDS(F)

// This kind is held back from an outside chatbot's reply whatever its fields say. Its date key is
// payment_date, where a charge uses date, so code that reads raw JSON cannot treat the two alike.
// The card details come from the list it shares with AddCcChargeAction, and an edit to that list
// changes both types and both stored forms.
class AddCcPaymentAction : public ParsedAction {
 public:
  static constexpr ActionKind kKind = ActionKind::addCcPayment;
  AddCcPaymentAction() : ParsedAction(kKind) {}

  CW_ACTION_FIELDS(CW_ACTION_FIELDS_AddCcPayment)

  static std::shared_ptr<AddCcPaymentAction> fromJson(const JsonNode& json);
  bool operator==(const AddCcPaymentAction&) const = default;
};

// "add_401k_contribution": a paycheck contribution to a 401(k).
#define CW_ACTION_FIELDS_Add401kContribution(F)                     \
  F(Def, QString, accountHint, "account_hint", QString())           \
  F(Req, double, employeeContribution, "employee_contribution")     \
  F(Def, double, employerMatch, "employer_match", 0.0)              \
  F(Req, QString, periodDate, "period_date")                        \
  F(Def, QString, currency, "currency", QStringLiteral("USD"))      \
  F(Opt, QString, institutionHint, "institution_hint")              \
  F(Opt, QString, notes, "notes")

// employerMatch is a Def row and not an Opt one, so it can be added up without a test. The cost is
// that a missing match and a stated zero look the same: an entry with only employee_contribution
// 200 reads as 200 plus 0.0.
class Add401kContributionAction : public ParsedAction {
 public:
  static constexpr ActionKind kKind = ActionKind::add401kContribution;
  Add401kContributionAction() : ParsedAction(kKind) {}

  CW_ACTION_FIELDS(CW_ACTION_FIELDS_Add401kContribution)

  static std::shared_ptr<Add401kContributionAction> fromJson(const JsonNode& json);
  bool operator==(const Add401kContributionAction&) const = default;
};

}  // namespace cw
