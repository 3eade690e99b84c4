#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace cw {

// The 14 kinds of an action plan record, in the order replies are matched
// against them.
enum class ActionKind {
  addExpense,
  addCcCharge,
  addIncome,
  addBankSnapshot,
  addSavingsSnapshot,
  addInvestmentSnapshot,
  addLoanPayment,
  addCcPayment,
  updateAccountApy,
  updateLoanApr,
  add401kContribution,
  addSubscription,
  addCreditCardProfile,
  addScheduledTransfer,
};

inline constexpr int kActionKindCount = 14;

// "add_expense", "add_cc_charge", ...: the "action" text of a kind.
QString actionKindName(ActionKind kind);
// The kind of an exact (case-sensitive) "action" text.
std::optional<ActionKind> actionKindFromName(const QString& name);

// One proposed record of an action plan. Records are changed in place (the
// matcher fills the resolved ids, the edit sheet rewrites fields) and are
// shared by the plan, its review and a stored builder session, so they live
// behind shared_ptr.
class ParsedAction {
 public:
  virtual ~ParsedAction() = default;

  ActionKind kind() const { return kind_; }
  // The kind name, fixed per kind.
  QString action() const { return actionKindName(kind_); }

  std::optional<QString> resolvedAccountId;  // bank or investment account the hints matched
  std::optional<QString> resolvedCardId;
  std::optional<QString> resolvedLoanId;
  double confidence = 1.0;  // 0 to 1 by convention; not range-checked
  // The key of the document row it was read from (document_rows.h); none
  // when it was not read from a document or the document is not known.
  std::optional<QString> sourceRow;

  bool operator==(const ParsedAction&) const = default;

 protected:
  explicit ParsedAction(ActionKind kind) : kind_(kind) {}
  ParsedAction(const ParsedAction&) = default;
  ParsedAction& operator=(const ParsedAction&) = default;

 private:
  ActionKind kind_;
};

using ParsedActionPtr = std::shared_ptr<ParsedAction>;

// The record as its concrete kind, or null when it is another kind.
template <class T>
std::shared_ptr<T> actionAs(const ParsedActionPtr& action) {
  if (!action || action->kind() != T::kKind) return nullptr;
  return std::static_pointer_cast<T>(action);
}

template <class T>
T* actionAs(ParsedAction* action) {
  return action && action->kind() == T::kKind ? static_cast<T*>(action) : nullptr;
}

template <class T>
const T* actionAs(const ParsedAction* action) {
  return action && action->kind() == T::kKind ? static_cast<const T*>(action) : nullptr;
}

}  // namespace cw
