/*
 * Holds the built-in categories in constant tables and decides which category a row must carry.
 * The two rule functions at the end keep no state: each takes the category the user chose and
 * returns it or overrides it. The tables have static storage, so the spans and references handed
 * out stay valid while the program runs.
 */
#include "core/database/system_categories.h"

namespace cw {

namespace {

constexpr SystemCategory kSpending[] = {
    {"bills-fixed", "Bills & Fixed", "#4A90D9", "needs", 0, false},
    {"gas-transport", "Gas & Transport", "#E8A838", "needs", 1, false},
    {"grocery-food", "Grocery & Food", "#5CB85C", "needs", 2, false},
    {"healthcare", "Healthcare", "#D9534F", "needs", 3, false},
    {"entertainment", "Entertainment", "#9B59B6", "discretionary", 4, false},
    {"cc-payments", "Credit Card Payments", "#E67E22", "needs", 5, false},
    {"loan-payments", "Loan Payments", "#C0392B", "needs", 6, false},
    {"savings-transfers", "Savings Transfers", "#27AE60", "savings", 7, false},
    {"bank-fees", "Bank Fees", "#E74C3C", "needs", 8, false},
    {"internal-transfer", "Internal Transfer", "#95A5A6", nullptr, 9, true},
    {"split", "Split", "#3498DB", nullptr, 10, false},
    {"investments", "Investments", "#2196F3", nullptr, 11, false},
};

// All five share sort order 100, so sortOrder alone does not settle their order among themselves.
constexpr SystemCategory kIncome[] = {
    {"cashback", "Cashback", "#4CAF50", "income", 100, false},
    {"refund", "Refund", "#2196F3", "income", 100, false},
    {"return", "Return", "#FF9800", "income", 100, false},
    {"statement-credit", "Statement Credit", "#00BCD4", "income", 100, false},
    {"loan-repayments", "Loan Repayments", "#8E44AD", "income", 100, false},
};

// The two spellings differ only for statement credit, so a stored type cannot simply be used as a
// category id.
constexpr CreditKind kCreditKinds[] = {
    {"cashback", "cashback"},
    {"refund", "refund"},
    {"return", "return"},
    {"statement_credit", "statement-credit"},
};

}  // namespace

std::span<const SystemCategory> spendingSystemCategories() { return kSpending; }
std::span<const SystemCategory> incomeSystemCategories() { return kIncome; }
std::span<const CreditKind> creditKinds() { return kCreditKinds; }

const SystemCategory& systemCategory(const char* id) {
  for (std::span<const SystemCategory> list : {spendingSystemCategories(), incomeSystemCategories()})
    for (const SystemCategory& c : list)
      if (qstrcmp(c.id, id) == 0) return c;
  // An unknown or null id ends here, which is undefined behaviour in a release build; callers must
  // pass a known id.
  Q_UNREACHABLE();
}

std::optional<QString> cardChargeCategory(const std::optional<QString>& creditType,
                                          const std::optional<QString>& chosenCategoryId, double amount) {
  // Zero counts as a purchase, and a purchase without a chosen category stays without one.
  if (amount >= 0) return chosenCategoryId;
  // For example, -20.0 with type "refund" gives "refund", whatever category was chosen.
  if (creditType) {
    for (const CreditKind& kind : kCreditKinds)
      if (*creditType == QLatin1String(kind.creditType)) return QString::fromLatin1(kind.categoryId);
  }
  return QString::fromLatin1(category_id::kStatementCredit);
}

std::optional<QString> moneyReceivedCategory(const QString& sourceType,
                                             const std::optional<QString>& chosenCategoryId) {
  if (sourceType == QLatin1String("cashback")) return QString::fromLatin1(category_id::kCashback);
  if (sourceType == QLatin1String("transfer")) {
    // A chosen "savings-transfers" is kept, while "grocery-food" or no choice becomes
    // "internal-transfer".
    if (chosenCategoryId && (*chosenCategoryId == QLatin1String(category_id::kInternalTransfer) ||
                             *chosenCategoryId == QLatin1String(category_id::kSavingsTransfers)))
      return chosenCategoryId;
    return QString::fromLatin1(category_id::kInternalTransfer);
  }
  return chosenCategoryId;
}

}  // namespace cw
