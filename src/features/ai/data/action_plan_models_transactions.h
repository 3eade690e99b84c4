#pragma once

#include <QString>
#include <optional>

#include "features/ai/data/action_plan_models_base.h"

namespace cw {

class JsonNode;

// The money-movement kinds. Each kind lists its reply keys once, in
// visitFields: v.req = required, v.def = a default when absent or null,
// v.opt = none when absent or null (an optional<int> takes integer literals
// only). The reader, the stored form and the accepted-key notices all walk
// that list.

// "add_expense": a posted debit from a bank account.
class AddExpenseAction : public ParsedAction {
 public:
  static constexpr ActionKind kKind = ActionKind::addExpense;
  AddExpenseAction() : ParsedAction(kKind) {}

  QString merchant;
  double amount = 0;
  QString date;  // YYYY-MM-DD, unchecked
  QString currency = QStringLiteral("USD");
  std::optional<QString> categoryHint;
  std::optional<QString> accountHint;
  std::optional<QString> institutionHint;
  std::optional<QString> recurrenceHint;
  std::optional<QString> notes;
  std::optional<QString> bankStatus;          // none = posted, or "pending"
  std::optional<QString> resolvedCategoryId;  // chosen in review; stored as "_rcat"

  static std::shared_ptr<AddExpenseAction> fromJson(const JsonNode& json);
  bool operator==(const AddExpenseAction&) const = default;

  template <class Self, class V>
  static void visitFields(Self& s, V& v) {
    v.def("merchant", s.merchant, QString());
    v.req("amount", s.amount);
    v.req("date", s.date);
    v.def("currency", s.currency, QStringLiteral("USD"));
    v.opt("category_hint", s.categoryHint);
    v.opt("account_hint", s.accountHint);
    v.opt("institution_hint", s.institutionHint);
    v.opt("recurrence_hint", s.recurrenceHint);
    v.opt("notes", s.notes);
    v.opt("bank_status", s.bankStatus);
  }
};

// "add_cc_charge": a purchase on a credit card.
class AddCcChargeAction : public ParsedAction {
 public:
  static constexpr ActionKind kKind = ActionKind::addCcCharge;
  AddCcChargeAction() : ParsedAction(kKind) {}

  QString merchant;
  double amount = 0;
  QString date;
  QString currency = QStringLiteral("USD");
  std::optional<QString> categoryHint;
  std::optional<QString> cardHint;
  std::optional<QString> institutionHint;
  std::optional<QString> recurrenceHint;
  std::optional<QString> notes;
  std::optional<QString> cardLastFour;
  std::optional<QString> cardNetwork;
  std::optional<double> creditLimit;
  std::optional<int> paymentDueDay;
  std::optional<QString> chargeStatus;  // "pending", "billed" or "paid"; none reads as "pending"
  std::optional<QString> resolvedCategoryId;

  static std::shared_ptr<AddCcChargeAction> fromJson(const JsonNode& json);
  bool operator==(const AddCcChargeAction&) const = default;

  template <class Self, class V>
  static void visitFields(Self& s, V& v) {
    v.def("merchant", s.merchant, QString());
    v.req("amount", s.amount);
    v.req("date", s.date);
    v.def("currency", s.currency, QStringLiteral("USD"));
    v.opt("category_hint", s.categoryHint);
    v.opt("card_hint", s.cardHint);
    v.opt("institution_hint", s.institutionHint);
    v.opt("recurrence_hint", s.recurrenceHint);
    v.opt("notes", s.notes);
    v.opt("card_last_four", s.cardLastFour);
    v.opt("card_network", s.cardNetwork);
    v.opt("credit_limit", s.creditLimit);
    v.opt("payment_due_day", s.paymentDueDay);
    v.opt("charge_status", s.chargeStatus);
  }
};

// "add_income": a deposit (paycheck, interest, dividend, transfer, other).
class AddIncomeAction : public ParsedAction {
 public:
  static constexpr ActionKind kKind = ActionKind::addIncome;
  AddIncomeAction() : ParsedAction(kKind) {}

  QString source;  // the payer
  double amountNet = 0;
  std::optional<double> amountGross;
  QString date;
  QString currency = QStringLiteral("USD");
  QString sourceType = QStringLiteral("other");
  std::optional<QString> accountHint;
  std::optional<QString> institutionHint;
  std::optional<QString> recurrenceHint;
  std::optional<QString> notes;
  std::optional<QString> receiptStatus;  // none = posted, or "pending"

  static std::shared_ptr<AddIncomeAction> fromJson(const JsonNode& json);
  bool operator==(const AddIncomeAction&) const = default;

  template <class Self, class V>
  static void visitFields(Self& s, V& v) {
    v.def("source", s.source, QString());
    v.req("amount_net", s.amountNet);
    v.opt("amount_gross", s.amountGross);
    v.req("date", s.date);
    v.def("currency", s.currency, QStringLiteral("USD"));
    v.def("source_type", s.sourceType, QStringLiteral("other"));
    v.opt("account_hint", s.accountHint);
    v.opt("institution_hint", s.institutionHint);
    v.opt("recurrence_hint", s.recurrenceHint);
    v.opt("notes", s.notes);
    v.opt("receipt_status", s.receiptStatus);
  }
};

// "add_loan_payment": one payment on a loan.
class AddLoanPaymentAction : public ParsedAction {
 public:
  static constexpr ActionKind kKind = ActionKind::addLoanPayment;
  AddLoanPaymentAction() : ParsedAction(kKind) {}

  QString loanHint;
  double paymentAmount = 0;
  std::optional<double> principalPortion;
  std::optional<double> interestPortion;
  std::optional<double> remainingBalance;
  QString paymentDate;
  QString currency = QStringLiteral("USD");
  std::optional<QString> loanType;
  std::optional<QString> institutionHint;
  std::optional<QString> notes;

  static std::shared_ptr<AddLoanPaymentAction> fromJson(const JsonNode& json);
  bool operator==(const AddLoanPaymentAction&) const = default;

  template <class Self, class V>
  static void visitFields(Self& s, V& v) {
    v.def("loan_hint", s.loanHint, QString());
    v.req("payment_amount", s.paymentAmount);
    v.opt("principal_portion", s.principalPortion);
    v.opt("interest_portion", s.interestPortion);
    v.opt("remaining_balance", s.remainingBalance);
    v.req("payment_date", s.paymentDate);
    v.def("currency", s.currency, QStringLiteral("USD"));
    v.opt("loan_type", s.loanType);
    v.opt("institution_hint", s.institutionHint);
    v.opt("notes", s.notes);
  }
};

// "add_cc_payment": money sent from a bank account to pay a card.
class AddCcPaymentAction : public ParsedAction {
 public:
  static constexpr ActionKind kKind = ActionKind::addCcPayment;
  AddCcPaymentAction() : ParsedAction(kKind) {}

  QString cardHint;
  double amount = 0;
  QString paymentDate;
  QString currency = QStringLiteral("USD");
  std::optional<QString> institutionHint;
  std::optional<QString> recurrenceHint;
  std::optional<QString> notes;
  std::optional<QString> cardLastFour;
  std::optional<QString> cardNetwork;
  std::optional<double> creditLimit;
  std::optional<int> paymentDueDay;

  static std::shared_ptr<AddCcPaymentAction> fromJson(const JsonNode& json);
  bool operator==(const AddCcPaymentAction&) const = default;

  template <class Self, class V>
  static void visitFields(Self& s, V& v) {
    v.def("card_hint", s.cardHint, QString());
    v.req("amount", s.amount);
    v.req("payment_date", s.paymentDate);
    v.def("currency", s.currency, QStringLiteral("USD"));
    v.opt("institution_hint", s.institutionHint);
    v.opt("recurrence_hint", s.recurrenceHint);
    v.opt("notes", s.notes);
    v.opt("card_last_four", s.cardLastFour);
    v.opt("card_network", s.cardNetwork);
    v.opt("credit_limit", s.creditLimit);
    v.opt("payment_due_day", s.paymentDueDay);
  }
};

// "add_401k_contribution": a paycheck contribution to a 401(k).
class Add401kContributionAction : public ParsedAction {
 public:
  static constexpr ActionKind kKind = ActionKind::add401kContribution;
  Add401kContributionAction() : ParsedAction(kKind) {}

  QString accountHint;
  double employeeContribution = 0;
  double employerMatch = 0;
  QString periodDate;
  QString currency = QStringLiteral("USD");
  std::optional<QString> institutionHint;
  std::optional<QString> notes;

  static std::shared_ptr<Add401kContributionAction> fromJson(const JsonNode& json);
  bool operator==(const Add401kContributionAction&) const = default;

  template <class Self, class V>
  static void visitFields(Self& s, V& v) {
    v.def("account_hint", s.accountHint, QString());
    v.req("employee_contribution", s.employeeContribution);
    v.def("employer_match", s.employerMatch, 0.0);
    v.req("period_date", s.periodDate);
    v.def("currency", s.currency, QStringLiteral("USD"));
    v.opt("institution_hint", s.institutionHint);
    v.opt("notes", s.notes);
  }
};

}  // namespace cw
