#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>
#include <utility>
#include <vector>

namespace cw {

// One part of the take-home pay moved on to another bank account.
struct IncomeSplit {
  std::optional<QString> accountId;
  QString amount;  // as typed, with thousands separators
};

// An amount the employer took out before the deposit.
struct PayrollDeduction {
  QString label;
  std::optional<QString> categoryId;
  QString amount;
};

// A retirement or other investment contribution taken from the paycheck.
struct InvContribEntry {
  std::optional<QString> accountId;
  QString employeeContrib;
  QString employerMatch;
};

// The income types the paycheck form offers, key and label, in menu order.
const std::vector<std::pair<QString, QString>>& paycheckIncomeTypes();
// The label of a key, or the key itself when it is not one of the four.
QString paycheckIncomeTypeLabel(const QString& key);
// A stored type as the form shows it: "freelance" reads as "gig", anything
// unknown (or nothing) as "salary".
QString sanitizeIncomeType(const std::optional<QString>& type);

// One recent payment typed in the onboarding income step: when, and the
// amount as typed.
struct IncomeEntry {
  qint64 date = 0;  // epoch milliseconds
  QString amount;
};

inline constexpr char kDefaultIncomeTypeKey[] = "default_income_type";

}  // namespace cw
