/*
 * Declares five record types for balances and rates, each built from one field list that ties a
 * member to its C++ type and its JSON key. A Req row must be present in the entry, a Def row names
 * the value used when the key is missing, and an Opt row stays empty. Control enters through a
 * type's fromJson, which returns a shared record that plan code then handles through ParsedAction
 * pointers. Since the member and its key come from the same row, a field is added, renamed or
 * removed in the list and not in the class body.
 */
#pragma once

#include <QString>
#include <optional>

#include "features/ai/data/action_plan_fields.h"
#include "features/ai/data/action_plan_models_base.h"

namespace cw {

// A forward declaration is enough, because JsonNode appears below only as a reference parameter.
class JsonNode;

// Balances and rates (field lists as in action_plan_fields.h).

// "add_bank_snapshot": the balance of a checking account on a date.
#define CW_ACTION_FIELDS_AddBankSnapshot(F)                    \
  F(Def, QString, accountHint, "account_hint", QString())      \
  F(Req, double, balance, "balance")                           \
  F(Req, QString, asOfDate, "as_of_date")                      \
  F(Def, QString, currency, "currency", QStringLiteral("USD")) \
  F(Opt, QString, institutionHint, "institution_hint")         \
  F(Opt, QString, notes, "notes")

class AddBankSnapshotAction : public ParsedAction {
 public:
  // Known at compile time, so generic code can name the kind without an object. The constructor
  // hands the same constant to the base, which keeps the stored kind and the C++ class in step.
  static constexpr ActionKind kKind = ActionKind::addBankSnapshot;
  AddBankSnapshotAction() : ParsedAction(kKind) {}

  CW_ACTION_FIELDS(CW_ACTION_FIELDS_AddBankSnapshot)

  static std::shared_ptr<AddBankSnapshotAction> fromJson(const JsonNode& json);
  // Compares the base part as well as the listed members. Amounts are compared exactly, with no
  // rounding tolerance, and an empty optional differs from one that holds an empty string.
  bool operator==(const AddBankSnapshotAction&) const = default;
};

// "add_savings_snapshot": the balance of a savings account, with interest earned.
#define CW_ACTION_FIELDS_AddSavingsSnapshot(F)                 \
  F(Def, QString, accountHint, "account_hint", QString())      \
  F(Req, double, balance, "balance")                           \
  F(Req, QString, asOfDate, "as_of_date")                      \
  F(Opt, double, interestEarned, "interest_earned")            \
  F(Def, QString, currency, "currency", QStringLiteral("USD")) \
  F(Opt, QString, institutionHint, "institution_hint")         \
  F(Opt, QString, notes, "notes")

// Interest is optional, so absent and 0.0 are different states here. The nested-accounts converter
// in action_plan_prompt.cpp writes 0.0 for it, so a zero does not prove that the statement
// reported zero interest.
class AddSavingsSnapshotAction : public ParsedAction {
 public:
  static constexpr ActionKind kKind = ActionKind::addSavingsSnapshot;
  AddSavingsSnapshotAction() : ParsedAction(kKind) {}

  CW_ACTION_FIELDS(CW_ACTION_FIELDS_AddSavingsSnapshot)

  static std::shared_ptr<AddSavingsSnapshotAction> fromJson(const JsonNode& json);
  bool operator==(const AddSavingsSnapshotAction&) const = default;
};

// "add_investment_snapshot": the value of an investment account.
#define CW_ACTION_FIELDS_AddInvestmentSnapshot(F)                                 \
  F(Def, QString, accountHint, "account_hint", QString())                         \
  F(Req, double, balance, "balance")                                              \
  F(Req, QString, asOfDate, "as_of_date")                                         \
  F(Def, QString, currency, "currency", QStringLiteral("USD"))                    \
  F(Opt, QString, institutionHint, "institution_hint")                            \
  F(Opt, QString, accountType, "account_type") /* "brokerage", "401k", "roth_ira", ... */ \
  F(Opt, QString, notes, "notes")

// Records converted from the nested-accounts format arrive without accountType, because that
// converter does not write the key.
class AddInvestmentSnapshotAction : public ParsedAction {
 public:
  static constexpr ActionKind kKind = ActionKind::addInvestmentSnapshot;
  AddInvestmentSnapshotAction() : ParsedAction(kKind) {}

  CW_ACTION_FIELDS(CW_ACTION_FIELDS_AddInvestmentSnapshot)

  static std::shared_ptr<AddInvestmentSnapshotAction> fromJson(const JsonNode& json);
  bool operator==(const AddInvestmentSnapshotAction&) const = default;
};

// "update_account_apy": the APY of a savings or bank account, in percent.
#define CW_ACTION_FIELDS_UpdateAccountApy(F)              \
  F(Def, QString, accountHint, "account_hint", QString()) \
  F(Req, double, apy, "apy")                              \
  F(Opt, QString, notes, "notes")

// The rate is a percentage and not a fraction: 4.5 stands for 4.5%. The list has no date row, so
// the record itself cannot tell when the rate applied.
class UpdateAccountApyAction : public ParsedAction {
 public:
  static constexpr ActionKind kKind = ActionKind::updateAccountApy;
  UpdateAccountApyAction() : ParsedAction(kKind) {}

  CW_ACTION_FIELDS(CW_ACTION_FIELDS_UpdateAccountApy)

  static std::shared_ptr<UpdateAccountApyAction> fromJson(const JsonNode& json);
  bool operator==(const UpdateAccountApyAction&) const = default;
};

// "update_loan_apr": the APR of a loan (or a card), in percent.
#define CW_ACTION_FIELDS_UpdateLoanApr(F)           \
  F(Def, QString, loanHint, "loan_hint", QString()) \
  F(Req, double, apr, "apr")                        \
  F(Opt, QString, notes, "notes")

// The hint can name something other than a loan: the nested-accounts converter writes this kind
// for an account with a positive detected APR, whatever its account type.
class UpdateLoanAprAction : public ParsedAction {
 public:
  static constexpr ActionKind kKind = ActionKind::updateLoanApr;
  UpdateLoanAprAction() : ParsedAction(kKind) {}

  CW_ACTION_FIELDS(CW_ACTION_FIELDS_UpdateLoanApr)

  static std::shared_ptr<UpdateLoanAprAction> fromJson(const JsonNode& json);
  bool operator==(const UpdateLoanAprAction&) const = default;
};

}  // namespace cw
