/*
 * Maps each section listed in the switch to the English text shown for it.
 */
#include "features/settings/seed_section_labels.h"

namespace cw {

QString seedSectionLabel(SeedSection section) {
  // There is no default case, so compilers that check enum switches can warn when a new section
  // has no label.
  switch (section) {
    case SeedSection::bankAccounts:
      return QStringLiteral("Bank Accounts");
    case SeedSection::creditCards:
      return QStringLiteral("Credit Cards");
    case SeedSection::income:
      return QStringLiteral("Income");
    case SeedSection::bankTransactions:
      return QStringLiteral("Bank Transactions");
    case SeedSection::ccCharges:
      return QStringLiteral("CC Charges & Payments");
    case SeedSection::loans:
      return QStringLiteral("Loans");
    case SeedSection::investments:
      return QStringLiteral("Investments");
    case SeedSection::savingsGoals:
      return QStringLiteral("Savings Goals");
    case SeedSection::subscriptions:
      return QStringLiteral("Subscriptions");
    case SeedSection::recurringBills:
      return QStringLiteral("Scheduled Payments");
    case SeedSection::extendedHistory:
      return QStringLiteral("2-Year History + Quests");
  }
  // Reached only for a value without a case, which gives an empty label.
  return {};
}

}  // namespace cw
