/*
 * Supplies the fixed option lists with their label lookup, turns parsed receipt values into
 * records, and holds the empty desktop versions of the widget calls.
 */
#include "shared/models/option_labels.h"

#include "core/clock.h"

namespace cw {

const std::vector<OptionPair>& kInvestmentTypes() {
  // Built on the first call and shared afterwards, so the returned reference stays valid while the
  // program runs.
  static const std::vector<OptionPair> list = {
      {"brokerage", "Brokerage"}, {"401k", "401(k)"}, {"roth_ira", "Roth IRA"}, {"traditional_ira", "Traditional IRA"},
      {"hsa", "HSA"},             {"crypto", "Crypto"}, {"other", "Other"}};
  return list;
}

const std::vector<OptionPair>& kLoanTypes() {
  static const std::vector<OptionPair> list = {
      {"mortgage", "Mortgage"},           {"auto", "Auto / Car Loan"},   {"student", "Student Loan"},
      {"personal", "Personal Loan"},      {"business", "Business Loan"}, {"medical", "Medical Loan"},
      {"credit_builder", "Credit Builder"}, {"other", "Other"}};
  return list;
}

namespace {
// A linear search by stored value: "roth_ira" gives "Roth IRA", while a value not in the list
// comes back unchanged, so there is always something to show.
QString labelIn(const std::vector<OptionPair>& list, const QString& value) {
  for (const auto& [v, label] : list)
    if (v == value) return label;
  return value;
}
}  // namespace

QString kInvestmentTypeLabel(const QString& value) { return labelIn(kInvestmentTypes(), value); }
QString kLoanTypeLabel(const QString& value) { return labelIn(kLoanTypes(), value); }

ParsedRecord ParsedRecord::fromParsed(const QString& merchant, double amount, const QString& dateText,
                                      double confidence) {
  QDateTime date = QDateTime::fromString(dateText, Qt::ISODate);
  // Tries a date with time, then a plain date at local midnight, then the current time. A text
  // such as "n/a" fails both parses, so its record is dated now instead of being rejected.
  if (!date.isValid()) {
    const QDate day = QDate::fromString(dateText, Qt::ISODate);
    date = day.isValid() ? QDateTime(day, QTime(0, 0)) : QDateTime::fromMSecsSinceEpoch(nowMs());
  }
  return {merchant, amount, date, confidence};
}

void HomeWidgetService::updateTAB(double) {}
void HomeWidgetService::clearTAB() {}

HapticService& HapticService::instance() {
  static HapticService service;
  return service;
}

}  // namespace cw
