/*
 * Holds the fixed table of bank account types and finds labels in such tables by a linear search.
 */
#include "shared/widgets/account_dropdowns.h"

namespace cw {

const std::vector<std::pair<QString, QString>>& bankAccountTypeOptions() {
  static const std::vector<std::pair<QString, QString>> options = {
      {QStringLiteral("checking"), QStringLiteral("Checking")},
      {QStringLiteral("savings"), QStringLiteral("Savings")},
      {QStringLiteral("money_market"), QStringLiteral("Money Market")},
      {QStringLiteral("other"), QStringLiteral("Other")},
  };
  return options;
}

// The first match wins and case counts: "savings" gives "Savings", while "Savings" matches no
// value and comes back as it is.
QString optionLabel(const std::vector<std::pair<QString, QString>>& options, const QString& value) {
  for (const auto& [v, label] : options)
    if (v == value) return label;
  return value;
}

QString kBankAccountTypeLabel(const QString& value) { return optionLabel(bankAccountTypeOptions(), value); }

}  // namespace cw
