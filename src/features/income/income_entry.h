#pragma once

#include <QString>
#include <optional>
#include <variant>
#include <vector>

#include "core/database/tables/income_periods_table.h"
#include "core/database/tables/money_received_table.h"
#include "core/utils/income_prediction_service.h"

namespace cw::income {

// The onboarding income step has a row type named IncomeEntry as well;
// the income list's entries live in this namespace.

// One entry of the income list: a paycheck or other money received.
struct PeriodEntry {
  IncomePeriod period;
};
struct ReceivedEntry {
  MoneyReceivedData received;
};
using IncomeEntry = std::variant<PeriodEntry, ReceivedEntry>;

// "period-<id>" or "received-<id>": the same kind and id is the same entry.
QString incomeEntryKey(const IncomeEntry& entry);
qint64 incomeEntryDate(const IncomeEntry& entry);
double incomeEntryAmount(const IncomeEntry& entry);
std::optional<QString> incomeEntryAccountId(const IncomeEntry& entry);

// Paychecks and money received of one month, newest first; equal dates keep
// paychecks first, then the key order, so the list never reshuffles.
std::vector<IncomeEntry> mergeIncomeEntries(const std::vector<IncomePeriod>& periods,
                                            const std::vector<MoneyReceivedData>& received);
// Σ net + Σ amount, whatever the status, type or transfer link.
double incomeEntriesTotal(const std::vector<IncomeEntry>& entries);

// A calendar month of the income screen.
struct IncomeMonth {
  int year = 0;
  int month = 1;  // 1 to 12

  static IncomeMonth containing(qint64 ms);
  qint64 fromMs() const;  // local midnight of day 1
  qint64 toMs() const;    // that of the next month
  IncomeMonth previous() const;
  IncomeMonth next() const;
  bool operator==(const IncomeMonth&) const = default;
  QString label() const;  // "March 2025"
};

// The badge of a paycheck's income type: "Salary", "Gig", "Retirement",
// "Seasonal", else "Income".
QString incomeTypeBadgeLabel(const QString& incomeType);
// The ledger's fixed wording of a money-received source type; custom types
// and renamings are not consulted ("Other" for anything else).
QString moneyReceivedSourceTypeLabel(const QString& sourceType);

// What the income screen's prediction card shows: no card below two
// paychecks; else a result only with a date and a confidence of 0.5 or more.
struct IncomePredictionView {
  bool showCard = false;
  std::optional<IncomePredictionResult> result;
  std::optional<QString> incomeType;
};
// What the prediction reads of a paycheck.
struct PaycheckTypeAndDate {
  QString incomeType;
  qint64 payDate = 0;
};
// `periods` pay date ascending. The most frequent type wins, ties going to
// the type seen first.
IncomePredictionView incomePredictionFor(const std::vector<PaycheckTypeAndDate>& periods);
IncomePredictionView incomePredictionFor(const std::vector<IncomePeriod>& periods);

}  // namespace cw::income
