#pragma once

#include <QDate>
#include <QString>
#include <QUrl>
#include <map>
#include <optional>
#include <vector>

#include "core/database/tables/categories_table.h"
#include "core/database/tables/recurring_bill_payments_table.h"
#include "core/database/tables/recurring_bills_table.h"

// What the monthly bill checklist and the planned transfers show, worked out
// from the rows and today's date alone, so it can be checked without a window.
namespace cw::bills {

inline constexpr quint32 kPaidGreen = 0xFF43A047;
inline constexpr quint32 kPendingAmber = 0xFFFFA000;
inline constexpr quint32 kSlate = 0xFF607D8B;

// The shown month; it never moves past the current one.
struct ShownMonth {
  int year = 0;
  int month = 1;  // 1 to 12

  static ShownMonth containing(const QDate& day) { return {day.year(), day.month()}; }
  // Local midnight of day 1, the key stored in the month's payment rows.
  qint64 billingMonth() const;
  // True when the month is the current one (or later).
  bool isCurrentOrFuture(const QDate& today) const;
  ShownMonth previous() const;
  // Unchanged while the current month is shown.
  ShownMonth next(const QDate& today) const;
  // "March 2026".
  QString label() const;
  bool operator==(const ShownMonth&) const = default;
};

// Bill id to the month's row; a row delivered later replaces an earlier one.
using PaymentsByBill = std::map<QString, RecurringBillPayment>;
PaymentsByBill paymentsByBill(const std::vector<RecurringBillPayment>& rows);

enum class RowState { Paid, Pending, Skipped, Open };
enum class TapAction { MarkPaid, ViewHistory, None };

struct BillRowFlags {
  RowState state = RowState::Open;
  bool settled = false;  // a payment that is not a skip
  bool canMarkPaid = false;
  bool overdue = false;
  bool dueSoon = false;
  TapAction tap = TapAction::None;
};

BillRowFlags billRowFlags(const RecurringBill& bill, const RecurringBillPayment* payment, bool isCurrentOrFuture,
                          const QDate& today);

// "Auto Debit", "Debit", "Check", anything else "Cash".
QString methodChipLabel(const QString& paymentMethod);
// The first character in upper case, "?" for a nameless bill.
QString billInitial(const QString& name);

struct ChecklistTotals {
  int paidCount = 0;  // bills with any row of the month, skips and pending ones included
  int totalCount = 0;
  double totalExpected = 0;
  double totalPaid = 0;  // rows of listed bills only
  std::vector<RecurringBill> upNext;  // bills without a row, by due day

  // The wide panel's "Remaining", never below 0.
  double remainingClamped() const;
  // The narrow footer's, which may be negative.
  double remaining() const { return totalExpected - totalPaid; }
  double progressFraction() const;
  int percent() const;
};

ChecklistTotals checklistTotals(const std::vector<RecurringBill>& bills, const PaymentsByBill& payments);

// Days from today to the bill's due date in today's month, whatever month
// is shown (the 31st is 30 April, as the schedule dates it); below 0 once it
// has passed.
int daysUntilDue(const RecurringBill& bill, const QDate& today);
// "overdue", "today", "tomorrow", "in 6 days".
QString upNextDaysLabel(int days);

// "3/5 bills", "1 bill left", "2 transfers"...
QString countWithNoun(int n, const QString& singular);

// Planned transfers: due from their date in today's month on (a day the
// month lacks is its last day).
bool transferIsDue(const RecurringBill& transfer, const QDate& today);

// A stored colour text read as the payer dots do: "#" dropped, "FF" put in
// front, read as base 16 (six digits are opaque, eight keep their alpha);
// missing or unreadable text gives slate.
quint32 hexColor(const std::optional<QString>& text);

// Categories a payment may take: visible, and none of the ten the app
// keeps for its own rows.
std::vector<Category> paymentCategoryChoices(const std::vector<Category>& categories);
bool isInternalCategory(const QString& id);

// A bill's portal link: nothing to do (empty, unreadable), refused (not http
// or https; rows also come from import and restore), or a link to open.
enum class PortalLinkKind { Nothing, Refused, Open };
struct PortalLink {
  PortalLinkKind kind = PortalLinkKind::Nothing;
  QUrl url;
};
PortalLink checkPortalLink(const std::optional<QString>& text);

}  // namespace cw::bills
