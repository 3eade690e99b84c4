#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

namespace cw {

class AppDatabase;

// A payment the user plans to make on a loan owed. Stored as JSON in app
// config under "loan_plan_" + the loan id.
struct LoanPaymentPlan {
  QDateTime plannedDate;  // local time
  double targetBalance = 0;
  double estimatedAmount = 0;

  // {"plannedDateMs":<integer>,"targetBalance":<number>,"estimatedAmount":<number>}
  // in that order, amounts in their shortest form keeping a fraction part
  // (12000.0), as other readers of the stored text expect.
  QString toJson() const;
  // None for text that is not such an object: a missing member, another
  // type, a date that is no integer token (1.7e12) or out of range.
  static std::optional<LoanPaymentPlan> fromJson(const QString& text);

  bool operator==(const LoanPaymentPlan&) const = default;
};

QString loanPlanKey(const QString& loanId);

// The stored plan; none when nothing (or something unreadable) is stored.
// Only a failing read throws.
std::optional<LoanPaymentPlan> loadLoanPaymentPlan(AppDatabase& db, const QString& loanId);
// Replaces any earlier plan of the loan.
void saveLoanPaymentPlan(AppDatabase& db, const QString& loanId, const LoanPaymentPlan& plan);
// Stores a null value; the row stays.
void deleteLoanPaymentPlan(AppDatabase& db, const QString& loanId);

}  // namespace cw
