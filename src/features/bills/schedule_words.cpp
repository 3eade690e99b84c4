/*
 * Chooses the words, icons and colour tones that describe schedule items, from lookup tables by
 * kind and from switches by status. Rows and up-next entries both start from daysFrom, which turns
 * two moments into a signed count of local calendar days, and then let the item's status and kind
 * pick the text. Amounts pass through scheduleAmountText so that a zero has no minus sign. The
 * functions keep no state and take the current time as an argument, so the same input gives the
 * same words as long as the local time zone stays the same.
 */
#include "features/bills/schedule_words.h"

#include <array>
#include <cmath>

#include "core/schedule/bills_overview_logic.h"
#include "features/income/paycheck_preset_logic.h"
#include "core/utils/currency_formatter.h"
#include "core/utils/date_formatter.h"

namespace cw::schedule {

namespace {

// Gives the table index of a kind. The tables below list paycheck, bill, subscription, transfer
// and card payment in that order, so a kind that is added or moved in the enum needs the same
// change in each of them; otherwise a wrong word is read, or one past the end.
size_t at(ScheduleKind kind) { return size_t(kind); }

// "3 DAYS", "1 DAY" (upper) or "3 days", "1 day".
QString dayCount(int n, bool upper) {
  const QString unit = upper ? QStringLiteral(" DAY") : QStringLiteral(" day");
  // Only exactly 1 is singular, and callers pass a count without its sign.
  const QString plural = n == 1 ? QString() : (upper ? QStringLiteral("S") : QStringLiteral("s"));
  return QString::number(n) + unit + plural;
}

// The last member marks the tag as filled; the two PENDING tags in presentRow are built directly
// because they need false there.
ScheduleTagText filled(const QString& text, ScheduleTone tone) { return {text, tone, true}; }

}  // namespace

QString kindLabel(ScheduleKind kind) {
  static const std::array<const char*, 5> labels{"Paychecks", "Bills", "Subscriptions", "Transfers", "Card payments"};
  return QString::fromLatin1(labels[at(kind)]);
}

ScheduleKind listedUnder(ScheduleKind kind) {
  return kind == ScheduleKind::cardPayment ? ScheduleKind::bill : kind;
}

QString kindNoun(ScheduleKind kind) {
  static const std::array<const char*, 5> nouns{"Paycheck", "Bill", "Subscription", "Transfer", "Card payment"};
  return QString::fromLatin1(nouns[at(kind)]);
}

QString kindName(ScheduleKind kind) {
  static const std::array<const char*, 5> names{"paycheck", "bill", "subscription", "transfer", "card_payment"};
  return QString::fromLatin1(names[at(kind)]);
}

const KindWords& wordsFor(ScheduleKind kind) {
  // Each row follows the member order of KindWords: done label, left label, done verb, left verb,
  // singular, plural.
  static const std::array<KindWords, 5> words{{
      {"Received", "Still coming", "received", "coming", "paycheck", "paychecks"},
      {"Paid", "Remaining", "paid", "left", "bill", "bills"},
      {"Paid", "Left", "paid", "left", "subscription", "subscriptions"},
      {"Moved", "Still to move", "moved", "left", "transfer", "transfers"},
      {"Paid", "Due", "paid", "due", "card payment", "card payments"},
  }};
  return words[at(kind)];
}

int daysFrom(const QDateTime& now, const QDateTime& date) {
  // Both moments are brought to local time before the time of day is dropped, so 23:00 today to
  // 01:00 tomorrow is 1 day although only two hours lie between.
  return int(now.toLocalTime().date().daysTo(date.toLocalTime().date()));
}

QString avatarInitial(const QString& name) {
  if (name.isEmpty()) return QStringLiteral("?");
  // A character outside the basic plane is two code units; keep both.
  const int len = name.at(0).isHighSurrogate() && name.size() > 1 ? 2 : 1;
  // Upper case can be longer than the character it came from: "ß" becomes "SS".
  return name.left(len).toUpper();
}

// Works in two passes: the kind sets the avatar and the verb starts as "Due", then the status
// replaces whatever it needs to. A status that leaves the avatar alone, such as upcoming or
// skipped, therefore keeps the look of the kind.
RowPresentation presentRow(const ScheduleItem& item, const QDateTime& now) {
  const int d = daysFrom(now, item.date);
  const bool paycheck = item.kind == ScheduleKind::paycheck;
  const bool transfer = item.kind == ScheduleKind::transfer;
  RowPresentation r;
  // The avatar "by kind".
  if (paycheck) {
    r.avatar = RowAvatar::arrowDown;
    r.avatarTone = ScheduleTone::payGreen;
  } else if (transfer) {
    r.avatar = RowAvatar::transferArrows;
    r.avatarTone = ScheduleTone::kind;
  } else {
    r.avatar = RowAvatar::initial;
    r.avatarTone = ScheduleTone::kind;
  }
  r.verb = QStringLiteral("Due");
  switch (item.status) {
    case ScheduleStatus::paid:
      r.verb = transfer ? QStringLiteral("Moved") : QStringLiteral("Paid");
      r.avatar = RowAvatar::check;
      r.avatarTone = ScheduleTone::doneGreen;
      r.tag = filled(transfer ? QStringLiteral("MOVED") : QStringLiteral("PAID"), ScheduleTone::doneGreen);
      break;
    case ScheduleStatus::pending:
      r.verb = QStringLiteral("Paid");
      r.avatar = RowAvatar::clock;
      r.avatarTone = ScheduleTone::amber;
      r.tag = ScheduleTagText{QStringLiteral("PENDING"), ScheduleTone::amber, false};
      break;
    case ScheduleStatus::skipped:
      if (paycheck) r.verb = QStringLiteral("Expected");
      r.tag = filled(QStringLiteral("SKIPPED"), ScheduleTone::outline);
      break;
    case ScheduleStatus::overdue:
      // Set again because a transfer has arrows from the first pass; when overdue it shows its
      // initial in the error tone.
      r.avatar = RowAvatar::initial;
      r.avatarTone = ScheduleTone::error;
      // The day count is negative for a past date, so it is negated: due on the 10th and seen on
      // the 13th gives d = -3 and "3 DAYS LATE".
      r.tag = filled(dayCount(-d, true) + QStringLiteral(" LATE"), ScheduleTone::error);
      break;
    case ScheduleStatus::upcoming:
      // Today, the next three days and past days get a tag; from four days ahead the row has none.
      if (d == 0)
        r.tag = filled(QStringLiteral("TODAY"), ScheduleTone::amber);
      else if (d >= 1 && d <= 3)
        r.tag = filled(QStringLiteral("IN ") + dayCount(d, true), ScheduleTone::amber);
      else if (d < 0)
        // A bill added after its due day this month: not late, yet its day
        // has gone by.
        r.tag = filled(dayCount(-d, true) + QStringLiteral(" AGO"), ScheduleTone::amber);
      break;
    case ScheduleStatus::notLogged:
      r.tag = filled(QStringLiteral("NOT LOGGED"), ScheduleTone::amber);
      break;
    case ScheduleStatus::received:
      r.verb = QStringLiteral("Received");
      r.avatar = RowAvatar::arrowDown;
      r.avatarTone = ScheduleTone::doneGreen;
      r.tag = filled(QStringLiteral("RECEIVED"), ScheduleTone::doneGreen);
      break;
    case ScheduleStatus::expected:
      r.verb = QStringLiteral("Expected");
      // The expected day itself still counts as on time and reads "TODAY"; the wording changes
      // from the day after.
      if (d < 0)
        r.tag = filled(QStringLiteral("NOT LOGGED YET"), ScheduleTone::amber);
      else
        r.tag = filled(d == 0 ? QStringLiteral("TODAY") : QStringLiteral("EXPECTED"), ScheduleTone::payGreen);
      break;
    case ScheduleStatus::passed:
      r.tag = filled(QStringLiteral("NOT LOGGED"), ScheduleTone::amber);
      break;
    case ScheduleStatus::awaiting:
      r.avatar = RowAvatar::clock;
      r.avatarTone = ScheduleTone::amber;
      r.tag = ScheduleTagText{QStringLiteral("PENDING"), ScheduleTone::amber, false};
      break;
  }
  return r;
}

UpNextWhen upNextWhen(const ScheduleItem& item, const QDateTime& now) {
  const int d = daysFrom(now, item.date);
  const bool paycheck = item.kind == ScheduleKind::paycheck;
  UpNextWhen w;
  // Awaiting is tested before the date in both chains, so such an item reads "pending" in amber
  // even when its day has gone by.
  if (item.status == ScheduleStatus::awaiting)
    w.text = QStringLiteral("pending");
  else if (d < 0)
    w.text = dayCount(-d, false) + (paycheck ? QStringLiteral(" ago") : QStringLiteral(" overdue"));
  else if (d > 0)
    w.text = QStringLiteral("in ") + dayCount(d, false);
  else
    w.text = QStringLiteral("today");
  // A paycheck whose day has passed keeps its green and reads "2 days ago", where a bill of the
  // same date turns to the error tone and reads "2 days overdue".
  if (item.status == ScheduleStatus::awaiting)
    w.tone = ScheduleTone::amber;
  else if (d < 0 && !paycheck)
    w.tone = ScheduleTone::error;
  else if (paycheck)
    w.tone = ScheduleTone::payGreen;
  else
    w.tone = ScheduleTone::onSurface;
  return w;
}

QString groupTitle(ScheduleGroup group) {
  static const std::array<const char*, 4> titles{"Overdue", "Still to come", "Not logged", "Done this month"};
  // Indexed by the enum's value, so the titles must stay in the order of ScheduleGroup and cover
  // all its values.
  return QString::fromLatin1(titles[size_t(group)]);
}

QString itemCountText(int count) {
  return QString::number(count) + (count == 1 ? QStringLiteral(" item") : QStringLiteral(" items"));
}

// Compares formatted texts instead of numbers, so the formatter's own rounding decides what counts
// as zero: -0.001 comes back without a sign, while -0.01 keeps its minus.
QString scheduleAmountText(double value) {
  // The formatter reads a negative that rounds to no cent as "-$0.00".
  if (formatCurrency(std::fabs(value)) == formatCurrency(0)) return formatCurrency(0);
  return formatCurrency(value);
}

// Negating 0 gives a negative zero, which scheduleAmountText shows as plain zero.
QString outgoingAmountText(double amount) { return scheduleAmountText(-amount); }

// Done and open items are summed alike, and card payments go out together with bills and
// subscriptions. Amounts are added as they stand, so the field alone tells the direction of the
// money.
GroupSums groupSums(const QList<ScheduleItem>& items) {
  GroupSums s;
  for (const ScheduleItem& i : items) {
    if (i.status == ScheduleStatus::skipped) continue;
    switch (i.kind) {
      case ScheduleKind::bill:
      case ScheduleKind::subscription:
      case ScheduleKind::cardPayment: s.out += i.amount; break;
      case ScheduleKind::paycheck: s.in += i.amount; break;
      case ScheduleKind::transfer: s.moved += i.amount; break;
    }
  }
  return s;
}

QString payFrequencyLabel(const QString& payFrequency) { return presetFrequencyLabel(payFrequency); }

QString presetNextPayText(const QString& payFrequency, const std::optional<QDateTime>& lastPayDate,
                          const QDateTime& now, const std::optional<SemiMonthlyDays>& semiMonthlyDays) {
  // Answered before the last pay date is looked at, so someone with irregular pay is not asked to
  // log a paycheck for a projection that wouldn't follow.
  if (payFrequency == QLatin1String("irregular")) return QStringLiteral("Irregular pay -- no projection");
  if (!lastPayDate) return QStringLiteral("Log one paycheck to see upcoming pay dates");
  const std::optional<QDateTime> next = nextPayDate(*lastPayDate, payFrequency, now, semiMonthlyDays);
  if (!next) return QStringLiteral("No upcoming pay date");
  return QStringLiteral("Next: ") + formatDayMonth(*next);
}

}  // namespace cw::schedule
