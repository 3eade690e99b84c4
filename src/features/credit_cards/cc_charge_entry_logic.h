#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

// The charge form's save and its date rules, without a window.
namespace cw {

class AppDatabase;

// A link differs from the charge when the amounts are more than this apart.
inline constexpr double kLinkedAmountTolerance = 0.005;

struct CcChargeEntry {
  QString cardId;
  QString cardName;
  QString merchant;  // trimmed
  double amount = 0.0;  // negative for a refund or credit
  qint64 chargeDate = 0;
  std::optional<QString> categoryId;
  std::optional<QString> notes;  // trimmed, none when empty
  bool pending = true;
  std::optional<QString> billId;
  std::optional<double> billAmount;
  std::optional<QString> subscriptionId;
  std::optional<double> subscriptionAmount;
};

bool sameCalendarMonth(const QDateTime& a, const QDateTime& b);

// The charge, its subscription link, the bill payment of its billing month
// and the changed bill and subscription amounts, in one transaction: a
// failure leaves nothing, so a retry writes once. Returns the charge id.
QString saveCcChargeEntry(AppDatabase& db, const CcChargeEntry& entry);

}  // namespace cw
