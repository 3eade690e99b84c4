#pragma once

#include <QString>
#include <optional>

#include "features/ai/data/action_plan_models_base.h"

namespace cw {

class JsonNode;

// Balances and rates (field lists as in action_plan_models_transactions.h).

// "add_bank_snapshot": the balance of a checking account on a date.
class AddBankSnapshotAction : public ParsedAction {
 public:
  static constexpr ActionKind kKind = ActionKind::addBankSnapshot;
  AddBankSnapshotAction() : ParsedAction(kKind) {}

  QString accountHint;
  double balance = 0;
  QString asOfDate;
  QString currency = QStringLiteral("USD");
  std::optional<QString> institutionHint;
  std::optional<QString> notes;

  static std::shared_ptr<AddBankSnapshotAction> fromJson(const JsonNode& json);
  bool operator==(const AddBankSnapshotAction&) const = default;

  template <class Self, class V>
  static void visitFields(Self& s, V& v) {
    v.def("account_hint", s.accountHint, QString());
    v.req("balance", s.balance);
    v.req("as_of_date", s.asOfDate);
    v.def("currency", s.currency, QStringLiteral("USD"));
    v.opt("institution_hint", s.institutionHint);
    v.opt("notes", s.notes);
  }
};

// "add_savings_snapshot": the balance of a savings account, with interest earned.
class AddSavingsSnapshotAction : public ParsedAction {
 public:
  static constexpr ActionKind kKind = ActionKind::addSavingsSnapshot;
  AddSavingsSnapshotAction() : ParsedAction(kKind) {}

  QString accountHint;
  double balance = 0;
  QString asOfDate;
  std::optional<double> interestEarned;
  QString currency = QStringLiteral("USD");
  std::optional<QString> institutionHint;
  std::optional<QString> notes;

  static std::shared_ptr<AddSavingsSnapshotAction> fromJson(const JsonNode& json);
  bool operator==(const AddSavingsSnapshotAction&) const = default;

  template <class Self, class V>
  static void visitFields(Self& s, V& v) {
    v.def("account_hint", s.accountHint, QString());
    v.req("balance", s.balance);
    v.req("as_of_date", s.asOfDate);
    v.opt("interest_earned", s.interestEarned);
    v.def("currency", s.currency, QStringLiteral("USD"));
    v.opt("institution_hint", s.institutionHint);
    v.opt("notes", s.notes);
  }
};

// "add_investment_snapshot": the value of an investment account.
class AddInvestmentSnapshotAction : public ParsedAction {
 public:
  static constexpr ActionKind kKind = ActionKind::addInvestmentSnapshot;
  AddInvestmentSnapshotAction() : ParsedAction(kKind) {}

  QString accountHint;
  double balance = 0;
  QString asOfDate;
  QString currency = QStringLiteral("USD");
  std::optional<QString> institutionHint;
  std::optional<QString> accountType;  // "brokerage", "401k", "roth_ira", ...
  std::optional<QString> notes;

  static std::shared_ptr<AddInvestmentSnapshotAction> fromJson(const JsonNode& json);
  bool operator==(const AddInvestmentSnapshotAction&) const = default;

  template <class Self, class V>
  static void visitFields(Self& s, V& v) {
    v.def("account_hint", s.accountHint, QString());
    v.req("balance", s.balance);
    v.req("as_of_date", s.asOfDate);
    v.def("currency", s.currency, QStringLiteral("USD"));
    v.opt("institution_hint", s.institutionHint);
    v.opt("account_type", s.accountType);
    v.opt("notes", s.notes);
  }
};

// "update_account_apy": the APY of a savings or bank account, in percent.
class UpdateAccountApyAction : public ParsedAction {
 public:
  static constexpr ActionKind kKind = ActionKind::updateAccountApy;
  UpdateAccountApyAction() : ParsedAction(kKind) {}

  QString accountHint;
  double apy = 0;
  std::optional<QString> notes;

  static std::shared_ptr<UpdateAccountApyAction> fromJson(const JsonNode& json);
  bool operator==(const UpdateAccountApyAction&) const = default;

  template <class Self, class V>
  static void visitFields(Self& s, V& v) {
    v.def("account_hint", s.accountHint, QString());
    v.req("apy", s.apy);
    v.opt("notes", s.notes);
  }
};

// "update_loan_apr": the APR of a loan (or a card), in percent.
class UpdateLoanAprAction : public ParsedAction {
 public:
  static constexpr ActionKind kKind = ActionKind::updateLoanApr;
  UpdateLoanAprAction() : ParsedAction(kKind) {}

  QString loanHint;
  double apr = 0;
  std::optional<QString> notes;

  static std::shared_ptr<UpdateLoanAprAction> fromJson(const JsonNode& json);
  bool operator==(const UpdateLoanAprAction&) const = default;

  template <class Self, class V>
  static void visitFields(Self& s, V& v) {
    v.def("loan_hint", s.loanHint, QString());
    v.req("apr", s.apr);
    v.opt("notes", s.notes);
  }
};

}  // namespace cw
