/*
 * Works out what the bill checklist shows from bill rows, payment rows and a given day. Payments
 * are first indexed by bill id; the row flags and the totals then treat a bill without a payment
 * row as still open. Due dates come from monthlyDueDate() for the month of the given day, not for
 * the month on display. The remaining functions turn stored text and counts into labels, colours,
 * category choices and links.
 */
#include "features/recurring_bills/bill_checklist_logic.h"

#include <QDateTime>
#include <QLocale>
#include <algorithm>
#include <cmath>

#include "core/database/row_keys.h"
#include "core/schedule/schedule_dates.h"

namespace cw::bills {

qint64 ShownMonth::billingMonth() const { return billingMonthKey(QDate(year, month, 1)); }

bool ShownMonth::isCurrentOrFuture(const QDate& today) const {
  // The month number matters only within the same year: January 2027 is later than December 2026
  // although 1 is below 12.
  return year > today.year() || (year == today.year() && month >= today.month());
}

ShownMonth ShownMonth::previous() const { return month == 1 ? ShownMonth{year - 1, 12} : ShownMonth{year, month - 1}; }

ShownMonth ShownMonth::next(const QDate& today) const {
  // The stop is an exact match with today's month, so it holds for a shown month that starts at or
  // before that one.
  if (year == today.year() && month == today.month()) return *this;
  return month == 12 ? ShownMonth{year + 1, 1} : ShownMonth{year, month + 1};
}

QString ShownMonth::label() const {
  // The month name is English whatever the system locale is.
  return QLocale(QLocale::English).standaloneMonthName(month, QLocale::LongFormat) + QLatin1Char(' ') +
         QString::number(year);
}

PaymentsByBill paymentsByBill(const std::vector<RecurringBillPayment>& rows) {
  PaymentsByBill out;
  for (const RecurringBillPayment& p : rows) out.insert_or_assign(p.billId, p);
  return out;
}

// A null payment means the month has no row for the bill, which leaves it open. A skipped row is
// neither open nor settled, so it gets no tap action. Pending counts as settled and leads to the
// history, and any status other than "skipped" or "pending" reads as paid.
BillRowFlags billRowFlags(const RecurringBill& bill, const RecurringBillPayment* payment, bool isCurrentOrFuture,
                          const QDate& today) {
  BillRowFlags f;
  if (payment) {
    if (payment->status == QLatin1String("skipped")) {
      f.state = RowState::Skipped;
    } else {
      f.settled = true;
      f.state = payment->status == QLatin1String("pending") ? RowState::Pending : RowState::Paid;
    }
  }
  const bool open = f.state == RowState::Open;
  f.canMarkPaid = open && isCurrentOrFuture;
  // Past months get no late or soon flag, since the due date below belongs to today's month.
  if (open && isCurrentOrFuture) {
    // The bill's date this month as the schedule dates it: late from the
    // day after, unless the bill was added on or after it.
    const QDate created = QDateTime::fromMSecsSinceEpoch(bill.createdAt).date();
    const QDate due = monthlyDueDate(today, bill.dueDayOfMonth).date();
    // A bill added on the 20th with due day 15 is not late in that first month; from the next
    // month on the creation date no longer matters.
    const bool addedAfterDue = created.year() == today.year() && created.month() == today.month() && created >= due;
    // With a due date of the 10th, the 7th to the 10th give 3 to 0 and count as due soon, and the
    // 12th gives -2, which is overdue. A bill excused by its creation date gets neither flag.
    const int days = static_cast<int>(today.daysTo(due));
    f.overdue = days < 0 && !addedAfterDue;
    f.dueSoon = !f.overdue && days >= 0 && days <= 3;
  }
  f.tap = f.canMarkPaid ? TapAction::MarkPaid : f.settled ? TapAction::ViewHistory : TapAction::None;
  return f;
}

QString methodChipLabel(const QString& paymentMethod) {
  if (paymentMethod == QLatin1String("auto_debit")) return QStringLiteral("Auto Debit");
  if (paymentMethod == QLatin1String("debit")) return QStringLiteral("Debit");
  if (paymentMethod == QLatin1String("check")) return QStringLiteral("Check");
  return QStringLiteral("Cash");
}

QString billInitial(const QString& name) { return name.isEmpty() ? QStringLiteral("?") : name.left(1).toUpper(); }

// With 100 expected and 120 paid this gives 0, where remaining() gives -20.
double ChecklistTotals::remainingClamped() const { return std::max(0.0, totalExpected - totalPaid); }

double ChecklistTotals::progressFraction() const {
  // Avoids dividing by zero: without any expected amount the progress stays at 0, even if
  // something was paid.
  if (totalExpected <= 0) return 0;
  return std::clamp(totalPaid / totalExpected, 0.0, 1.0);
}

// Rounds halves up: a fraction of 0.125 is 12.5 and shows as 13.
int ChecklistTotals::percent() const { return static_cast<int>(std::floor(progressFraction() * 100 + 0.5)); }

ChecklistTotals checklistTotals(const std::vector<RecurringBill>& bills, const PaymentsByBill& payments) {
  ChecklistTotals t;
  t.totalCount = static_cast<int>(bills.size());
  for (const RecurringBill& b : bills) {
    t.totalExpected += b.expectedAmount;
    const auto it = payments.find(b.id);
    // The expected amount is already added, so open bills count towards the total. Payments are
    // looked up per listed bill, which leaves out rows of other bills.
    if (it == payments.end()) {
      t.upNext.push_back(b);
      continue;
    }
    ++t.paidCount;
    t.totalPaid += it->second.amountPaid;
  }
  // Stable, so bills with the same due day keep the order they came in. The stored day is
  // compared, so the 30th stays ahead of the 31st even in a month where both fall on the same
  // date.
  std::stable_sort(t.upNext.begin(), t.upNext.end(), [](const RecurringBill& a, const RecurringBill& b) {
    return a.dueDayOfMonth < b.dueDayOfMonth;
  });
  return t;
}

int daysUntilDue(const RecurringBill& bill, const QDate& today) {
  // On 28 April a bill due on the 31st is dated 30 April, which gives 2.
  return static_cast<int>(today.daysTo(monthlyDueDate(today, bill.dueDayOfMonth).date()));
}

QString upNextDaysLabel(int days) {
  if (days < 0) return QStringLiteral("overdue");
  if (days == 0) return QStringLiteral("today");
  if (days == 1) return QStringLiteral("tomorrow");
  return QStringLiteral("in %1 days").arg(days);
}

QString countWithNoun(int n, const QString& singular) {
  // Every count but 1 takes the "s", zero included, so the noun must form its plural that way.
  return QString::number(n) + QLatin1Char(' ') + singular + (n == 1 ? QString() : QStringLiteral("s"));
}

bool transferIsDue(const RecurringBill& transfer, const QDate& today) {
  // The due day itself counts: a transfer for the 31st is due on 30 April.
  return today >= monthlyDueDate(today, transfer.dueDayOfMonth).date();
}

quint32 hexColor(const std::optional<QString>& text) {
  if (!text || text->isEmpty()) return kSlate;
  QString digits = *text;
  if (digits.startsWith(QLatin1Char('#'))) digits.remove(0, 1);
  // A lone "#" leaves no digits, and the "FF" put in front would then parse as a number by itself;
  // it gets slate instead.
  if (digits.isEmpty() || digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) return kSlate;
  bool ok = false;
  const qulonglong value = QString(QStringLiteral("FF") + digits).toULongLong(&ok, 16);
  if (!ok) return kSlate;
  // Keeps the low 32 bits. "43A047" becomes FF43A047, opaque; "8043A047" becomes FF8043A047, and
  // the mask drops the added FF, leaving its own alpha of 80.
  return static_cast<quint32>(value & 0xFFFFFFFFull);
}

bool isInternalCategory(const QString& id) {
  static const QStringList ids = {"cc-payments",       "loan-payments", "loan-repayments", "split",
                                  "savings-transfers", "cashback",      "refund",          "return",
                                  "statement-credit",  "internal-transfer"};
  // The match is exact and case-sensitive.
  return ids.contains(id);
}

// Either hidden flag is enough to leave a category out; the rest keep their order.
std::vector<Category> paymentCategoryChoices(const std::vector<Category>& categories) {
  std::vector<Category> out;
  for (const Category& c : categories)
    if (!c.isHidden && !c.userHidden && !isInternalCategory(c.id)) out.push_back(c);
  return out;
}

PortalLink checkPortalLink(const std::optional<QString>& text) {
  if (!text || text->trimmed().isEmpty()) return {};
  // Strict mode rejects malformed text instead of repairing it, and such text counts as nothing to
  // open.
  const QUrl url(text->trimmed(), QUrl::StrictMode);
  if (!url.isValid()) return {};
  const QString scheme = url.scheme();
  // Text without a scheme, such as "bank/pay", can be a valid relative URL; its scheme is empty,
  // so it is refused rather than ignored.
  if (scheme.compare(QLatin1String("http"), Qt::CaseInsensitive) != 0 &&
      scheme.compare(QLatin1String("https"), Qt::CaseInsensitive) != 0)
    return {PortalLinkKind::Refused, url};
  return {PortalLinkKind::Open, url};
}

}  // namespace cw::bills
