#pragma once

#include <QString>
#include <optional>
#include <span>

namespace cw {

// Fixed ids of the system categories; much of the system compares against them.
namespace category_id {
inline constexpr char kBillsFixed[] = "bills-fixed";
inline constexpr char kCcPayments[] = "cc-payments";
inline constexpr char kLoanPayments[] = "loan-payments";
inline constexpr char kSavingsTransfers[] = "savings-transfers";
inline constexpr char kInternalTransfer[] = "internal-transfer";
inline constexpr char kSplit[] = "split";
inline constexpr char kInvestments[] = "investments";
inline constexpr char kCashback[] = "cashback";
inline constexpr char kRefund[] = "refund";
inline constexpr char kReturn[] = "return";
inline constexpr char kStatementCredit[] = "statement-credit";
inline constexpr char kLoanRepayments[] = "loan-repayments";
}  // namespace category_id

// One seeded system category. `budgetGroup` is nullptr for the ungrouped ones.
struct SystemCategory {
  const char* id;
  const char* name;
  const char* color;
  const char* budgetGroup;
  int sortOrder;
  bool userHidden;
};

// The twelve spending-side categories (sort order 0 to 11), then the five
// income-side ones (sort order 100).
std::span<const SystemCategory> spendingSystemCategories();
std::span<const SystemCategory> incomeSystemCategories();
// The system category with this id (it must be one of the seventeen).
const SystemCategory& systemCategory(const char* id);

// The four kinds of card credit: the credit type stored on a charge and the
// category that it stands for. Their categories are the first four income-side
// system categories, in this order.
struct CreditKind {
  const char* creditType;  // cc_charges.cashback_type (underscore form)
  const char* categoryId;  // categories.id (hyphen form)
};
std::span<const CreditKind> creditKinds();
inline constexpr char kStatementCreditType[] = "statement_credit";

// The category a card charge must carry: a purchase (amount >= 0) keeps the
// chosen one; a credit takes the category of its credit type, and of
// statement credit when the type is missing or unknown.
std::optional<QString> cardChargeCategory(const std::optional<QString>& creditType,
                                          const std::optional<QString>& chosenCategoryId, double amount);

// The category a money-received row must carry: cashback is always
// `cashback`, a transfer one of the two transfer categories, anything else
// the chosen category unchanged.
std::optional<QString> moneyReceivedCategory(const QString& sourceType, const std::optional<QString>& chosenCategoryId);

}  // namespace cw
