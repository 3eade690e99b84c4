#pragma once

#include <QString>
#include <optional>

namespace cw {

// One credit card as the setup step lists it. Never changed in place: an
// edit builds a new draft.
struct CcDraft {
  QString name;
  std::optional<QString> institutionId;    // none for a bank typed under "Other"
  std::optional<QString> institutionName;  // the chosen or typed bank; none for loaded cards
  std::optional<QString> cardNetwork;      // "visa", "mastercard", "amex", "discover", "other"
  std::optional<QString> lastFour;
  std::optional<int> dueDay;
  std::optional<double> apr;        // a fraction: 0.2499 is 24.99 %
  std::optional<double> annualFee;  // per month or per year, as feeType says
  std::optional<double> creditLimit;
  std::optional<double> openingBalance;  // owed today; written once as a charge, never on the card
  std::optional<QString> id;             // the stored row
  std::optional<double> spendingAlertLimit;
  QString autoPayType = QStringLiteral("none");  // "none", "minimum", "full", "fixed"
  std::optional<double> autoPayAmount;
  int reminderDaysBefore = 3;
  std::optional<QString> cardColor;  // "#RRGGBB"
  QString feeType = QStringLiteral("none");  // "none", "monthly", "annual"
  std::optional<int> feeDay;
  std::optional<int> feeMonth;  // 1-12, only for an annual fee

  CcDraft withId(std::optional<QString> rowId) const {
    CcDraft copy = *this;
    copy.id = std::move(rowId);
    return copy;
  }
  bool operator==(const CcDraft&) const = default;
};

}  // namespace cw
