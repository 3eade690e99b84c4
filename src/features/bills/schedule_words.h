#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

#include "core/schedule/bills_overview_models.h"
#include "shared/utils/day_ordinal.h"

// The schedule's words: per kind its label, noun and captions, the texts of
// a row's status, of the up-next rows, of the group headers and of a
// preset's next pay date. Colours are named by tone here; the widgets turn
// tones into the theme's colours.
namespace cw::schedule {

// The kinds in the order every part of the Bills screen lists them.
inline constexpr ScheduleKind kAllKinds[] = {ScheduleKind::paycheck, ScheduleKind::bill, ScheduleKind::subscription,
                                             ScheduleKind::transfer};

struct KindWords {
  QString doneLabel;
  QString leftLabel;
  QString doneVerb;
  QString leftVerb;
  QString singular;
  QString plural;
};

QString kindLabel(ScheduleKind kind);  // "Paychecks"
// The tab and filter a kind's items are listed under: a card's payment
// under Bills, every other kind under its own.
ScheduleKind listedUnder(ScheduleKind kind);
QString kindNoun(ScheduleKind kind);   // "Paycheck"
// The explainer key of a kind tab: "paycheck", "bill", "subscription", "transfer".
QString kindName(ScheduleKind kind);
const KindWords& wordsFor(ScheduleKind kind);

// Calendar days from now's local date to the date's local date; negative in
// the past. Counts dates, not hours, so a daylight-saving change is no day.
int daysFrom(const QDateTime& now, const QDateTime& date);

// Colours by meaning; `kind` is the kind's own colour.
enum class ScheduleTone { doneGreen, payGreen, amber, error, outline, kind, onSurface };

struct ScheduleTagText {
  QString text;
  ScheduleTone tone = ScheduleTone::amber;
  bool filled = true;
  bool operator==(const ScheduleTagText&) const = default;
};

enum class RowAvatar { check, clock, arrowDown, transferArrows, initial };

// How a row shows its item's status.
struct RowPresentation {
  QString verb;  // before the date: "Due", "Paid", "Expected", ...
  RowAvatar avatar = RowAvatar::initial;
  ScheduleTone avatarTone = ScheduleTone::kind;
  std::optional<ScheduleTagText> tag;
  bool operator==(const RowPresentation&) const = default;
};

RowPresentation presentRow(const ScheduleItem& item, const QDateTime& now);
// The first character of the name in upper case, "?" for an empty name.
QString avatarInitial(const QString& name);

struct UpNextWhen {
  QString text;  // "pending", "3 days overdue", "1 day ago", "in 2 days", "today"
  ScheduleTone tone = ScheduleTone::onSurface;
};
UpNextWhen upNextWhen(const ScheduleItem& item, const QDateTime& now);

QString groupTitle(ScheduleGroup group);  // "Overdue", "Still to come", ...
QString itemCountText(int count);         // "1 item", "3 items"
// formatCurrency, except that what rounds to no cent reads "$0.00", never
// "-$0.00".
QString scheduleAmountText(double value);
// Money going out, as taken off: 12.5 -> "-$12.50", 0 -> "$0.00".
QString outgoingAmountText(double amount);

// A group's money: out for bills and subscriptions, in for paychecks, moved
// for transfers; skipped items add nothing.
struct GroupSums {
  double out = 0;
  double in = 0;
  double moved = 0;
  bool operator==(const GroupSums&) const = default;
};
GroupSums groupSums(const QList<ScheduleItem>& items);

// "Weekly", "Bi-weekly", ...; an unknown stored value as stored.
QString payFrequencyLabel(const QString& payFrequency);
// The next-pay text of a preset row: "Next: Jan 17", or why there is none.
QString presetNextPayText(const QString& payFrequency, const std::optional<QDateTime>& lastPayDate,
                          const QDateTime& now, const std::optional<SemiMonthlyDays>& semiMonthlyDays = std::nullopt);

}  // namespace cw::schedule
