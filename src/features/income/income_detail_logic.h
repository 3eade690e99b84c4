#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "features/income/income_entry.h"

namespace cw {

class AppDatabase;

namespace income {

// The account line of an income record: "No account" without an account or
// when it is not among the visible ones, else its name, with " - " and the
// institution when it has one.
QString incomeAccountLabel(AppDatabase& db, const std::optional<QString>& accountId);

// The sending account's name (without its institution) of a transfer,
// hidden transfers included; none when the transfer or the account is gone.
std::optional<QString> transferSourceName(AppDatabase& db, const QString& transferId);

// The type and pay date of every visible paycheck, pay date ascending: the
// prediction card's read, without the rest of the rows.
std::vector<PaycheckTypeAndDate> paycheckTypesAndDates(AppDatabase& db);

// A paycheck's income type in words: "Salary / W-2", "Gig / Freelance",
// "Retirement", "Seasonal / Other", else "Income".
QString incomeTypeDetailLabel(const QString& incomeType);

// A paycheck's title: its income source, or "Paycheck" when it has none.
QString paycheckTitle(const std::optional<QString>& incomeSource);

}  // namespace income
}  // namespace cw
