/*
 * Turns the loaded data of one account page into values ready for display: header, chips, balance
 * arithmetic, detail panel sections and history check lines. The page-level functions branch on
 * p.kind and then read p.estimate for a bank account or p.cardStats for a card, giving empty or
 * default results when that optional is absent. accountPanelSections passes on to bankSections or
 * cardSections, which assemble their rows and bars with the small factories below. No state is
 * kept between calls, and code that depends on the time takes it as the now argument.
 */
#include "features/accounts/account_page_logic.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <cmath>

#include "core/utils/currency_formatter.h"
#include "core/utils/date_formatter.h"
#include "core/utils/reward_rate_format.h"
#include "core/database/daos/credit_cards_dao.h"
#include "core/schedule/schedule_dates.h"
#include "features/accounts/account_lists_logic.h"
#include "shared/finance/card_groups_logic.h"
#include "shared/utils/color_parser.h"
#include "shared/utils/day_ordinal.h"

namespace cw {

namespace {

const QString kNotSet = QStringLiteral("Not set");

// The braces fill MathItem by position: operator flag, symbol, value, label, strong. Changing the
// order of its fields would break both term and op.
MathItem term(double value, const QString& label, bool strong = false) { return {false, {}, value, label, strong}; }
MathItem op(const QString& symbol) { return {true, symbol, 0, {}, false}; }
QString minus() { return QString(kMinusSign); }

PanelItem panelRow(const QString& label, const QString& value, std::optional<quint32> swatch = std::nullopt) {
  PanelItem i;
  i.kind = PanelItem::Kind::row;
  i.label = label;
  i.value = value;
  i.swatch = swatch;
  return i;
}
// The fraction is stored as given and may be below 0 or above 1, as when a card is over its limit.
// infoBarFillWidth does the clamping.
PanelItem bar(const QString& label, const QString& value, double fraction, PanelColor color) {
  PanelItem i;
  i.kind = PanelItem::Kind::bar;
  i.label = label;
  i.value = value;
  i.fraction = fraction;
  i.color = color;
  return i;
}
PanelItem textItem(PanelItem::Kind kind, const QString& text) {
  PanelItem i;
  i.kind = kind;
  i.value = text;
  return i;
}
PanelColor fixed(quint32 argb) { return {argb, false}; }
// Sets the flag in place of a concrete ARGB value, so the 0 here is not meant as a color.
PanelColor errorColor() { return {0, true}; }

QString moneyOrNotSet(const std::optional<double>& v) { return v ? formatCurrency(*v) : kNotSet; }
QString yesNo(bool v) { return v ? QStringLiteral("Yes") : QStringLiteral("No"); }
// Only exactly 1 takes the singular: 1 gives "1 day", 0 gives "0 days".
QString days(qint64 n) { return QString::number(n) + (n == 1 ? QStringLiteral(" day") : QStringLiteral(" days")); }
QString percentText(double ratio) { return QString::number(roundedPercent(ratio)) + u'%'; }
QString theOrdinal(qint64 day) { return QStringLiteral("the ") + ordinalDay(int(day)); }
QString interestEarnedInLabel(int year) { return QStringLiteral("Interest earned in ") + QString::number(year); }

// "$1,500.00 of $5,000.00 · 30%".
QString ofWithPercent(double part, double whole) {
  // Callers pass a whole above zero. The percentage is not capped, so $6,000.00 of $5,000.00 reads
  // 120%.
  return formatCurrency(part) + QStringLiteral(" of ") + formatCurrency(whole) + QStringLiteral(" · ") +
         percentText(part / whole);
}

QString cardNetworkLabel(const std::optional<QString>& network) {
  // An absent network reads "Not set", while one that is present but unknown falls through to
  // "Other". The comparisons are case-sensitive and expect lower case.
  if (!network) return kNotSet;
  if (*network == QLatin1String("visa")) return QStringLiteral("Visa");
  if (*network == QLatin1String("mastercard")) return QStringLiteral("Mastercard");
  if (*network == QLatin1String("amex")) return QStringLiteral("American Express");
  if (*network == QLatin1String("discover")) return QStringLiteral("Discover");
  return QStringLiteral("Other");
}

QString autoPayRowText(const CreditCardWithStats& c) {
  // Absent, empty and unrecognised types all end up at "Off". The type strings are the same ones
  // autoPayChipText tests, so a new type has to be added in both places.
  const QString type = c.autoPayType.value_or(QString());
  if (type == QLatin1String("full")) return QStringLiteral("Statement balance");
  if (type == QLatin1String("minimum")) return QStringLiteral("Minimum payment");
  if (type == QLatin1String("fixed"))
    return c.autoPayAmount ? QStringLiteral("Fixed ") + formatCurrency(*c.autoPayAmount) : QStringLiteral("Fixed amount");
  return QStringLiteral("Off");
}

QString annualFeeText(const CreditCardWithStats& c) {
  // A missing, zero or negative fee reads "None", so the amounts formatted below are above zero.
  if (!c.annualFee || *c.annualFee <= 0) return QStringLiteral("None");
  // The stored amount is printed as it stands for either period; a monthly fee is not multiplied
  // up to a year.
  if (c.feeType == QStringLiteral("monthly")) return formatCurrency(*c.annualFee) + QStringLiteral(" / month");
  QString text = formatCurrency(*c.annualFee) + QStringLiteral(" / year");
  // feeMonth counts from 1 and the name table from 0, so month 3 reads index 2. The range check
  // keeps a bad month from indexing outside the table. The day is added only after a valid month,
  // as it means little alone.
  if (c.feeMonth && *c.feeMonth >= 1 && *c.feeMonth <= 12) {
    text += QStringLiteral(" · billed ") + QString::fromLatin1(kShortMonthNames[size_t(*c.feeMonth - 1)]);
    if (c.feeDay) text += u' ' + QString::number(*c.feeDay);
  }
  return text;
}

// An empty optional compares unequal to each string, so no separate null test is needed. An
// unknown tier also reads "Not set", unlike an unknown card network, which reads "Other".
QString accountTierLabel(const std::optional<QString>& tier) {
  if (tier == QStringLiteral("primary")) return QStringLiteral("Primary");
  if (tier == QStringLiteral("secondary")) return QStringLiteral("Secondary");
  if (tier == QStringLiteral("excluded")) return QStringLiteral("Excluded");
  return kNotSet;
}

// Builds the four card sections in display order. Bars appear only when the figure they divide by
// is above zero, while the plain rows are added either way and show "Not set" for a missing value.
std::vector<PanelSection> cardSections(const AccountPageData& p, const CreditCardWithStats& c,
                                       const QDateTime& now) {
  // The same figure the header shows as its headline. It can be negative when the card holds a
  // credit, which leaves the bars below with a negative fraction.
  const double owed = c.pendingBilledTotal;
  std::vector<PanelSection> out;

  PanelSection limits{QStringLiteral("LIMITS & ALERTS"), {}};
  // The alert gets a mark only when it is strictly below the credit limit. An alert equal to the
  // limit would sit on the end of the bar, and a higher one beyond it.
  const bool alertMarked = c.spendingAlertLimit && c.creditLimit && *c.spendingAlertLimit < *c.creditLimit;
  if (c.creditLimit && *c.creditLimit > 0) {
    const double limit = *c.creditLimit;
    // With a limit of $5,000 and $1,500 owed the fraction is 0.3, so the fill just reaches the
    // grey 30% mark. An alert at $4,000 adds a second mark at 0.8.
    PanelItem used = bar(QStringLiteral("Credit used"), ofWithPercent(owed, limit), owed / limit, fixed(kBarOrange));
    used.marks.push_back({0.3, fixed(kBarMarkGrey)});
    if (alertMarked) used.marks.push_back({*c.spendingAlertLimit / limit, errorColor()});
    used.leftCaption = QStringLiteral("| 30% = ") + formatCurrency(0.3 * limit);
    if (alertMarked) used.rightCaption = QStringLiteral("| alert at ") + formatCurrency(*c.spendingAlertLimit);
    limits.items.push_back(std::move(used));
  }
  if (c.spendingAlertLimit && *c.spendingAlertLimit > 0) {
    const double alert = *c.spendingAlertLimit;
    // Owing exactly the alert amount still counts as inside, with $0.00 left. With an alert of
    // $2,000 and $2,300 owed, room is -300: the label changes to "Over your alert by", the value
    // shows $300.00 without a sign, and the fraction is 1.15.
    const double room = alert - owed;
    const bool inside = room >= 0;
    limits.items.push_back(bar(inside ? QStringLiteral("Room before the pay-down alert") : QStringLiteral("Over your alert by"),
                               formatCurrency(std::abs(room)) + (inside ? QStringLiteral(" left") : QString()),
                               owed / alert, inside ? fixed(kBarGreen) : errorColor()));
  }
  if (c.monthlyBudget && *c.monthlyBudget > 0) {
    const double budget = *c.monthlyBudget;
    // Spending is worked out from the page's charges for the month of now, not from the balance
    // owed, so paying the card does not free up budget here. The bar turns to the error color only
    // once spending is strictly above the budget.
    const double spent = cardMonthSpent(p.charges, now);
    limits.items.push_back(bar(QStringLiteral("Monthly card budget"), ofWithPercent(spent, budget), spent / budget,
                               spent > budget ? errorColor() : fixed(kBarBlue)));
  }
  // These three rows repeat the settings behind the bars, so a limit that is unset and has no bar
  // is still listed.
  limits.items.push_back(panelRow(QStringLiteral("Credit limit"), moneyOrNotSet(c.creditLimit)));
  limits.items.push_back(panelRow(QStringLiteral("Alert when owed passes"), moneyOrNotSet(c.spendingAlertLimit)));
  limits.items.push_back(panelRow(QStringLiteral("Monthly budget"), moneyOrNotSet(c.monthlyBudget)));
  out.push_back(std::move(limits));

  PanelSection dates{QStringLiteral("DATES & AUTOPAY"), {}};
  QString due = kNotSet;
  // Dereferencing c.dueDay inside relies on nextDueDate giving a date only when a due day is set.
  // Otherwise the text stays "Not set".
  if (const auto next = nextDueDate(c.dueDay, now)) {
    const qint64 n = wholeDaysFromTodayTo(*next, now);
    due = theOrdinal(*c.dueDay) + QStringLiteral(" · next ") + formatDayMonth(*next) + QStringLiteral(" (") +
          (n == 0 ? QStringLiteral("today") : days(n)) + u')';
  }
  dates.items.push_back(panelRow(QStringLiteral("Payment due"), due));
  // What the due dates ask for: what is late, then what comes due next.
  if (const std::optional<schedule::CardStanding> s = p.cardStanding(now.date()); s && c.dueDay) {
    // The "since" date is that of the first entry in dues, so that list must hold the late part
    // first and must not be empty whenever late() is true.
    if (s->late())
      dates.items.push_back(panelRow(QStringLiteral("Late"), formatCurrency(s->lateAmount()) +
                                                                 QStringLiteral(" since ") +
                                                                 formatDayMonth(localMidnight(s->dues.front().date)) +
                                                                 QStringLiteral(" (") + days(s->daysLate()) + u')'));
    // Asked for separately from the late amount, so a card that is behind can show both a "Late"
    // and a "Due next" row.
    const std::optional<schedule::CardDuePart> next = s->comingDue();
    dates.items.push_back(panelRow(QStringLiteral("Due next"),
                                   next ? formatCurrency(next->amount) + QStringLiteral(" on ") +
                                              formatDayMonth(localMidnight(next->date))
                                        : QStringLiteral("Nothing due")));
  }
  dates.items.push_back(
      panelRow(QStringLiteral("Statement closes"), c.statementDay ? theOrdinal(*c.statementDay) : kNotSet));
  dates.items.push_back(panelRow(QStringLiteral("Autopay"), autoPayRowText(c)));
  dates.items.push_back(
      panelRow(QStringLiteral("Payment reminder"), days(c.autoPayDaysBefore) + QStringLiteral(" before")));
  dates.items.push_back(panelRow(QStringLiteral("Annual fee"), annualFeeText(c)));
  out.push_back(std::move(dates));

  PanelSection rewards{QStringLiteral("REWARDS"), {}};
  // Without rates a hint takes the place of the chips, and the card's stored note is used further
  // down, since there are no rates to build one from.
  if (p.rewardRates.empty()) {
    rewards.items.push_back(textItem(PanelItem::Kind::hint, QStringLiteral("No reward rates set.")));
  } else {
    // All chips travel in a single panel item, in the order of p.rewardRates, rather than one item
    // per rate.
    PanelItem chips;
    chips.kind = PanelItem::Kind::rateChips;
    for (const CcRewardRateRow& r : p.rewardRates) chips.rates.push_back(rewardRateChip(r));
    rewards.items.push_back(std::move(chips));
  }
  // The note as the rates beside it read now: a note stored by an older
  // build named the base rate otherwise.
  const std::optional<QString> note = p.rewardRates.empty() ? c.rewardsNote : CreditCardsDao::rewardsNoteOf(p.rewardRates);
  if (note && !note->isEmpty()) rewards.items.push_back(textItem(PanelItem::Kind::rewardsNote, *note));
  // Added outside the branches above, so the entry is there with or without rates.
  rewards.items.push_back(textItem(PanelItem::Kind::manageRates, QStringLiteral("Manage reward rates ›")));
  out.push_back(std::move(rewards));

  PanelSection card{QStringLiteral("CARD"), {}};
  // The swatch follows the same preference as accountColor: the card's own color, then the
  // institution's, with kCardFallbackColor as the fallback. Changing one without the other would
  // make the row disagree with the page.
  card.items.push_back(
      panelRow(QStringLiteral("Color"), c.cardColor ? c.cardColor->toUpper() : QStringLiteral("Institution color"),
               parseCategoryColor(c.cardColor ? c.cardColor : c.institutionPrimaryColor, kCardFallbackColor)));
  card.items.push_back(panelRow(QStringLiteral("Network"), cardNetworkLabel(c.cardNetwork)));
  card.items.push_back(panelRow(QStringLiteral("Number"), QStringLiteral("****") + c.lastFour.value_or(QString())));
  card.items.push_back(panelRow(QStringLiteral("Issuer"), c.issuer.value_or(kNotSet)));
  // The card rate is held as a fraction and scaled here: 0.1999 becomes "19.99%". The bank APY in
  // bankSections is already in percent and is not scaled.
  card.items.push_back(panelRow(QStringLiteral("APR"), c.apr ? QString::number(*c.apr * 100, 'f', 2) + u'%' : kNotSet));
  card.items.push_back(panelRow(QStringLiteral("Currency"), c.currency));
  out.push_back(std::move(card));
  return out;
}

// Builds the five bank sections. The caller has already unwrapped the estimate into e, but
// p.bankAccount is a separate optional and may still be empty, so the minimum, the buffer and the
// alert switch are each read behind a check.
std::vector<PanelSection> bankSections(const AccountPageData& p, const AccountEstimatedBalance& e,
                                       const QDateTime& now) {
  const BankAccountWithSnapshot& a = e.account;
  const std::optional<BankAccount>& rowData = p.bankAccount;
  const double available = e.estimatedBalance;
  std::vector<PanelSection> out;

  PanelSection balance{QStringLiteral("BALANCE & ALERTS"), {}};
  // A missing account row and a missing minimum lead to the same hint. A minimum of 0 counts as
  // set and gets the bar.
  if (!rowData || !rowData->targetMinBalance) {
    balance.items.push_back(textItem(PanelItem::Kind::hint,
                                     QStringLiteral("No minimum balance is set. Add one with Edit to turn on "
                                                    "low-balance reminders.")));
  } else {
    const double min = *rowData->targetMinBalance;
    const double buffer = rowData->safetyBuffer.value_or(0.0);
    const double nudge = min + buffer;
    // The bar's full width is a quarter more than the larger of the balance and the nudge point,
    // so neither reaches the right end. With $800 available, a minimum of $500 and a buffer of
    // $100, nudge is 600 and scale is 1000: the fill is 0.8 and the marks sit at 0.5 and 0.6.
    const double scale = 1.25 * std::max(available, nudge);
    const bool above = available >= nudge;
    // When both the balance and the nudge point are zero or less, scale is not positive and
    // dividing by it would give a meaningless position. The bar is then empty and the marks below
    // are left out.
    PanelItem floor = bar(QStringLiteral("Available vs. your floor"), formatCurrency(available),
                          scale > 0 ? available / scale : 0.0, above ? fixed(kBarGreen) : errorColor());
    if (scale > 0) {
      floor.marks.push_back({min / scale, fixed(kBarMarkGrey)});
      floor.marks.push_back({nudge / scale, fixed(kBarOrange)});
    }
    floor.leftCaption = QStringLiteral("| min ") + formatCurrency(min);
    floor.rightCaption = QStringLiteral("| nudge at ") + formatCurrency(nudge);
    balance.items.push_back(std::move(floor));
    // The label carries the direction, so the amount is shown without a sign: $800 against a nudge
    // point of $600 gives $200.00 of room. A balance exactly at the nudge point counts as above.
    balance.items.push_back(panelRow(above ? QStringLiteral("Room before the low-balance reminder")
                                           : QStringLiteral("Below the low-balance reminder by"),
                                     formatCurrency(std::abs(available - nudge))));
    balance.items.push_back(panelRow(QStringLiteral("Minimum balance"), formatCurrency(min)));
    balance.items.push_back(panelRow(QStringLiteral("Safety buffer"), formatCurrency(buffer)));
  }
  balance.items.push_back(panelRow(QStringLiteral("Threshold alerts"), rowData && rowData->thresholdEnabled == 1
                                                                           ? QStringLiteral("On")
                                                                           : QStringLiteral("Off")));
  out.push_back(std::move(balance));

  PanelSection snapshot{QStringLiteral("SNAPSHOT & TAB"), {}};
  QString last = QStringLiteral("None yet");
  if (a.lastSnapshotDate) {
    // Counts full 24-hour spans, not changes of calendar date: 23 hours give 0 and read "today",
    // 47 hours give "1 day ago".
    const qint64 n = (now.toMSecsSinceEpoch() - *a.lastSnapshotDate) / 86'400'000;  // truncates toward zero
    last = formatDate(*a.lastSnapshotDate) + QStringLiteral(" · ") +
           (n == 0 ? QStringLiteral("today") : days(n) + QStringLiteral(" ago"));
  }
  snapshot.items.push_back(panelRow(QStringLiteral("Last snapshot"), last));
  snapshot.items.push_back(panelRow(QStringLiteral("Counts toward TAB"), yesNo(a.includeInTab)));
  snapshot.items.push_back(panelRow(QStringLiteral("Primary checking"), yesNo(a.isPrimary)));
  snapshot.items.push_back(panelRow(QStringLiteral("Account tier"), accountTierLabel(a.accountTier)));
  out.push_back(std::move(snapshot));

  PanelSection history{QStringLiteral("HISTORY CHECK"), {}};
  // The value here is the account id, not text to show, so that whatever draws this item knows
  // which account to check.
  history.items.push_back(textItem(PanelItem::Kind::historyCheck, a.id));
  out.push_back(std::move(history));

  PanelSection interest{QStringLiteral("INTEREST & GOALS"), {}};
  interest.items.push_back(panelRow(QStringLiteral("APY"), a.apy ? QString::number(*a.apy, 'f', 2) + u'%' : kNotSet));
  // An account with no crediting day shows a dash here rather than "Not set".
  interest.items.push_back(panelRow(QStringLiteral("Interest credited"),
                                    a.statementDay ? theOrdinal(*a.statementDay) : QStringLiteral("-")));
  // Walks the years backwards, which puts the newest first as long as p.yearInterest is in
  // ascending order. Years with no interest are listed too, unlike in accountChips.
  for (auto y = p.yearInterest.rbegin(); y != p.yearInterest.rend(); ++y)
    interest.items.push_back(panelRow(interestEarnedInLabel(y->year), formatCurrency(y->amount)));
  interest.items.push_back(panelRow(QStringLiteral("Goal account"), yesNo(a.isGoalAccount)));
  out.push_back(std::move(interest));

  PanelSection account{QStringLiteral("ACCOUNT"), {}};
  account.items.push_back(panelRow(QStringLiteral("Type"), bankAccountTypeLabel(a.accountType)));
  // The linked institution's name wins over the account's own institution text, and "Not set"
  // appears only when both are absent. accountHeaderView uses the same order for its subtitle.
  account.items.push_back(panelRow(QStringLiteral("Institution"),
                                   a.institutionName.value_or(a.institution.value_or(kNotSet)),
                                   parseCategoryColor(a.institutionPrimaryColor, kBankAccountFallbackColor)));
  account.items.push_back(panelRow(QStringLiteral("Number"), QStringLiteral("****") + a.lastFour.value_or(QString())));
  account.items.push_back(panelRow(QStringLiteral("Currency"), a.currency));
  if (a.notes && !a.notes->isEmpty()) account.items.push_back(panelRow(QStringLiteral("Notes"), *a.notes));
  out.push_back(std::move(account));
  return out;
}

}  // namespace

// Gives 0 when there is no estimate, so a caller that must tell "no data" from an empty account
// has to test p.estimate itself.
double bankAvailable(const AccountPageData& p) {
  return p.estimate ? p.estimate->estimatedBalance : 0.0;
}

quint32 accountColor(const AccountPageData& p) {
  if (p.kind == AccountPageKind::bank) {
    const auto& e = p.estimate;
    return parseCategoryColor(e ? e->account.institutionPrimaryColor : std::nullopt, kBankAccountFallbackColor);
  }
  const auto& c = p.cardStats;
  if (!c) return kCardFallbackColor;
  return parseCategoryColor(c->cardColor ? c->cardColor : c->institutionPrimaryColor, kCardFallbackColor);
}

// Takes the first letter of at most two words, in upper case: "blue travel card" gives "BT" and a
// single word gives one letter. Splitting on runs of whitespace keeps double spaces from producing
// empty parts, and blank text gives "?".
QString accountInitials(const QString& text) {
  const QStringList parts = text.trimmed().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
  QString out;
  for (qsizetype i = 0; i < std::min<qsizetype>(2, parts.size()); ++i) out += parts[i].left(1).toUpper();
  return out.isEmpty() ? QStringLiteral("?") : out;
}

int roundedPercent(double ratio) {
  // A division by zero upstream arrives here as infinity or NaN, for which lround has no defined
  // result, so these read as 0.
  if (!std::isfinite(ratio)) return 0;
  // Halves round away from zero: 0.125 becomes 12.5 and then 13.
  return int(std::lround(ratio * 100.0));
}

// Fills the badge and caption for the kind first, so they are present even when the account data
// is not. The name then stays empty and the initials become "?".
AccountHeaderView accountHeaderView(const AccountPageData& p) {
  AccountHeaderView v;
  if (p.kind == AccountPageKind::bank) {
    v.badge = QStringLiteral("BANK");
    v.caption = QStringLiteral("Available now");
    v.headline = bankAvailable(p);
    if (const auto& e = p.estimate) {
      v.name = e->account.name;
      v.subtitle = e->account.institutionName ? e->account.institutionName : e->account.institution;
    }
  } else {
    v.badge = QStringLiteral("CREDIT CARD");
    v.caption = QStringLiteral("Owed now");
    if (const auto& c = p.cardStats) {
      v.name = c->name;
      v.subtitle = c->issuer;
      v.headline = c->pendingBilledTotal;
      // A card in credit keeps its raw figure in headline. headlineText and the caption carry the
      // wording that replaces "Owed now".
      if (cardHoldsCredit(c->pendingBilledTotal)) {
        v.headlineText = cardOwedText(c->pendingBilledTotal);
        v.caption = QStringLiteral("Nothing owed");
      }
    }
  }
  // Has to come after both branches, since it reads the subtitle they set. The name is used only
  // when no subtitle was set; one that is set but blank gives "?".
  v.initials = accountInitials(v.subtitle ? *v.subtitle : v.name);
  return v;
}

QString autoPayChipText(const std::optional<QString>& autoPayType) {
  const QString type = autoPayType.value_or(QString());
  if (type == QLatin1String("full")) return QStringLiteral("Auto-pay: statement balance");
  if (type == QLatin1String("minimum")) return QStringLiteral("Auto-pay: minimum");
  if (type == QLatin1String("fixed")) return QStringLiteral("Auto-pay: fixed amount");
  return QStringLiteral("Auto-pay off");
}

std::vector<ChipSpec> accountChips(const AccountPageData& p) {
  std::vector<ChipSpec> chips;
  if (p.kind == AccountPageKind::bank) {
    const auto& e = p.estimate;
    if (!e) return chips;
    const auto& last = e->account.lastSnapshotDate;
    // With no snapshot there is no date to format, so this case is tested first. A mismatch comes
    // next, leaving the ok tone for a snapshot that agrees.
    if (!last) chips.push_back({QStringLiteral("No snapshot yet"), ChipTone::warn});
    else if (e->hasMismatch)
      chips.push_back({QStringLiteral("Unverified · last snapshot ") + formatShortDate(*last), ChipTone::warn});
    else chips.push_back({QStringLiteral("✓ Snapshot ") + formatShortDate(*last), ChipTone::ok});
    chips.push_back({e->account.includeInTab ? QStringLiteral("Counts toward TAB") : QStringLiteral("Not in TAB"),
                     ChipTone::mute});
    // The latest year with interest: this year's, else last year's.
    for (auto y = p.yearInterest.rbegin(); y != p.yearInterest.rend(); ++y) {
      // Passes over years with nothing earned: if the newest year holds 0 and the one before
      // $12.40, the chip names the earlier year. The break below keeps it to one chip.
      if (y->amount == 0) continue;
      chips.push_back(
          {interestEarnedInLabel(y->year) + QStringLiteral(": ") + formatCurrency(y->amount), ChipTone::ok});
      break;
    }
    return chips;
  }
  const auto& c = p.cardStats;
  if (!c) return chips;
  // A day below 1 is treated like a missing one and gets no chip. The auto-pay chip is added in
  // either case.
  if (c->dueDay && *c->dueDay >= 1)
    chips.push_back({QStringLiteral("Due the ") + ordinalDay(int(*c->dueDay)), ChipTone::mute});
  chips.push_back({autoPayChipText(c->autoPayType), ChipTone::mute});
  return chips;
}

// Kept apart from accountChips because it depends on the date. There is no chip for a bank
// account, for a card without a standing, or when the standing has no words for what is due.
std::optional<ChipSpec> cardDueChip(const AccountPageData& p, const QDateTime& now) {
  if (p.kind != AccountPageKind::card) return std::nullopt;
  const std::optional<schedule::CardStanding> s = p.cardStanding(now.date());
  if (!s) return std::nullopt;
  // The card list's words for the standing, with what they ask for.
  const std::optional<QString> words = cardStandingDueWords(*s);
  if (!words) return std::nullopt;
  return ChipSpec{*words + QStringLiteral(" · ") + formatCurrency(s->dueAmount()),
                  s->late() ? ChipTone::warn : ChipTone::mute};
}

UtilizationView utilizationView(double owed, double limit) {
  UtilizationView v;
  // The ratio is held to 0..1, so $6,000 owed on a $5,000 limit reads 100% here, while the "Credit
  // used" bar in the panel says 120%. A card in credit, or a limit of zero, reads 0%.
  v.ratio = limit > 0 ? std::clamp(owed / limit, 0.0, 1.0) : 0.0;
  v.caption = QString::number(roundedPercent(v.ratio)) + QStringLiteral("% of ") + formatCurrency(limit) +
              QStringLiteral(" limit");
  return v;
}

// Lays out the balance as a sum of labelled terms ending in a strong total. A card fills items and
// perhaps utilization; a bank account fills either message alone or items, with difference added
// when there is one to check.
BalanceMathView balanceMathView(const AccountPageData& p, const QDateTime& now) {
  BalanceMathView v;
  if (p.kind == AccountPageKind::card) {
    const auto& c = p.cardStats;
    if (!c) return v;
    // The standing's figures: billed is never below zero, what of it is late
    // and a credit are terms of their own.
    const schedule::CardStanding s = *p.cardStanding(now.date());
    // Amounts are tested against kCardOwedCents rather than zero, so one at or below that
    // threshold does not get a late term.
    const bool late = s.lateAmount() > schedule::kCardOwedCents;
    // The pending term is there even at zero. The billed term is dropped only when something is
    // late and nothing above the threshold remains besides it. For example 40 pending + 100 ready
    // to be billed + 60 late = 200 owed now.
    v.items = {term(s.pending, QStringLiteral("pending"))};
    if (!late || s.billedNotLate() > schedule::kCardOwedCents)
      v.items.insert(v.items.end(), {op(QStringLiteral("+")), term(s.billedNotLate(), QStringLiteral("ready to be billed"))});
    if (late) v.items.insert(v.items.end(), {op(QStringLiteral("+")), term(s.lateAmount(), QStringLiteral("late"))});
    if (s.credit > schedule::kCardOwedCents)
      v.items.insert(v.items.end(), {op(minus()), term(s.credit, QStringLiteral("credit"))});
    v.items.push_back(op(QStringLiteral("=")));
    // A credit is a negative owed figure, so it is negated and relabelled: -25 shows as 25 "credit
    // now".
    v.items.push_back(cardHoldsCredit(s.owed) ? term(-s.owed, QStringLiteral("credit now"), true)
                                              : term(s.owed, QStringLiteral("owed now"), true));
    if (c->creditLimit && *c->creditLimit > 0) v.utilization = utilizationView(c->pendingBilledTotal, *c->creditLimit);
    return v;
  }
  const auto& s = p.snapshotSummary;
  // A snapshot date of zero or less is taken as no snapshot at all. The message then stands in for
  // the sum, and items stays empty.
  if (!s || s->snapshotDateMs <= 0) {
    v.message = QString::fromLatin1(kNoSnapshotMathText);
    return v;
  }
  const double available = bankAvailable(p);
  const auto& e = p.estimate;
  // Reading recordedBalance and predictedBalance unwrapped depends on differenceToCheck having a
  // value only when both of them do.
  if (e && e->differenceToCheck()) {
    const double bank = *e->recordedBalance;
    const QString date = formatShortDate(e->account.lastSnapshotDate.value_or(s->snapshotDateMs));
    v.difference = {term(bank, QStringLiteral("bank said ") + date), op(QStringLiteral("vs")),
                    term(*e->predictedBalance, QStringLiteral("from your transactions")), op(QStringLiteral("=")),
                    term(*e->differenceToCheck(), QStringLiteral("difference to check"), true)};
  }
  // The terms are the estimate's own (from its latest snapshot, by its rule
  // for pending rows), so they add up to the headline.
  const auto& t = p.balanceTerms;
  // Without a breakdown the available total stands alone, so the view still shows the headline
  // figure.
  if (!t) {
    v.items = {term(available, QStringLiteral("available"), true)};
    return v;
  }
  // The outgoing terms are expected as positive amounts, since the minus is an operator of its
  // own. For example 1,000 snapshot + 200 income − 150 spent − 50 pending = 1,000 available.
  v.items = {term(t->snapshotBalance, QStringLiteral("snapshot ") + formatShortDate(t->snapshotDateMs)),
             op(QStringLiteral("+")),
             term(t->income, QStringLiteral("income since")),
             op(minus()),
             term(t->spentPosted, QStringLiteral("spent since")),
             op(minus()),
             term(t->pendingOut, QStringLiteral("pending")),
             op(QStringLiteral("=")),
             term(available, QStringLiteral("available"), true)};
  return v;
}

double infoBarFillWidth(double fraction, double width) {
  // Written as a negated test so that a NaN width is caught as well as zero and negative ones.
  if (!(width > 0)) return 0;
  // NaN has to be replaced before clamping, because its comparisons are all false and std::clamp
  // would hand it straight back.
  const double f = std::isnan(fraction) ? 0.0 : std::clamp(fraction, 0.0, 1.0);
  if (f == 0) return 0;
  // Also needed for the clamp below, which is undefined when its lower bound of 4 exceeds the
  // upper one. Above this width a small share is raised to stay visible: 0.01 of 200 is 2 and
  // becomes 4, while a share of exactly 0 stays empty.
  if (width < 4) return width;  // no room for the minimum fill
  return std::clamp(f * width, 4.0, width);
}

std::optional<double> infoBarMarkLeft(double position, double width) {
  // The mark is 2 wide, so a narrower bar cannot hold it. The test also keeps the clamp's upper
  // bound, width - 2, from dropping below 0.
  if (!(width >= 2)) return std::nullopt;
  const double p = std::isnan(position) ? 0.0 : std::clamp(position, 0.0, 1.0);
  // Subtracting 1 centers the mark on its position, and the clamp keeps it fully within the bar.
  // At a width of 200, position 0.3 gives 59, 0 gives 0 and 1 gives 198.
  return std::clamp(p * width - 1.0, 0.0, width - 2.0);
}

QString accountPanelTitle(const AccountPageData& p) {
  return p.kind == AccountPageKind::bank ? QStringLiteral("Account details") : QStringLiteral("Card details");
}

// Unwraps the estimate or card stats for the builders, which take them by reference and do not
// test them again. No data means no sections.
std::vector<PanelSection> accountPanelSections(const AccountPageData& p, const QDateTime& now) {
  if (p.kind == AccountPageKind::bank) {
    if (!p.estimate) return {};
    return bankSections(p, *p.estimate, now);
  }
  if (!p.cardStats) return {};
  return cardSections(p, *p.cardStats, now);
}

std::pair<QString, QString> rewardRateChip(const CcRewardRateRow& rate) {
  // Named as the rewards note beside the chips names it.
  const QString label = rewardRateLabel(rate.categoryName, rate.siteName);
  const double pct = rate.rewardPercent;
  // Whole rates are printed without decimals and others with one: 3 gives "3%" and 1.5 gives
  // "1.5%". Units other than percent follow the number after a space.
  const bool whole = std::floor(pct) == pct;
  QString text = QString::number(pct, 'f', whole ? 0 : 1);
  text += rate.rewardUnit == QLatin1String("percent") ? QStringLiteral("%") : u' ' + rate.rewardUnit;
  return {label, text};
}

QString fullHistoryStatusText(const std::optional<qint64>& lastCheckMs) {
  if (!lastCheckMs)
    return QStringLiteral(
        "Adds up every snapshot period from the first snapshot to today to confirm nothing is missing. Never run.");
  return QStringLiteral("Last full check: ") + formatDate(*lastCheckMs) + u'.';
}

std::vector<HistoryLine> fullHistoryResultLines(const FullHistoryResult& r) {
  std::vector<HistoryLine> lines;
  // Each period needs a snapshot at both ends, so fewer than two snapshots leave no pair to test.
  if (r.pairCount == 0) {
    lines.push_back({QStringLiteral("Needs at least two snapshots to check."), {}, {}, false});
    return lines;
  }
  // Starts with a space because a count is put in front of it, as in "3 snapshot periods from ...
  // to ...".
  const QString span =
      (r.pairCount == 1 ? QStringLiteral(" snapshot period from ") : QStringLiteral(" snapshot periods from ")) +
      formatDate(r.first ? r.first->atMs : 0) + QStringLiteral(" to ") + formatDate(r.last ? r.last->atMs : 0);
  // Snapshots with no transaction between them that agree test nothing.
  if (r.allMatch() && r.txCount == 0) {
    lines.push_back({QStringLiteral("Nothing to check yet: no transactions were recorded between the snapshots from ") +
                         formatDate(r.first ? r.first->atMs : 0) + QStringLiteral(" to ") +
                         formatDate(r.last ? r.last->atMs : 0) + u'.',
                     {},
                     {},
                     false});
    return lines;
  }
  // Comes after the case without transactions, which also satisfies allMatch() and would otherwise
  // be reported here as a success. This is the only line with the last flag set to true.
  if (r.allMatch()) {
    lines.push_back({QStringLiteral("All ") + formatCount(r.pairCount) + span + QStringLiteral(" add up (") +
                         formatCount(r.txCount) + QStringLiteral(" transactions)."),
                     {}, {}, true});
    return lines;
  }
  // An issue that cancels is a matter of timing and evens out at a later snapshot. A single one
  // that does not is enough for the summary to give an unexplained amount.
  const bool anyUnexplained =
      std::any_of(r.issues.begin(), r.issues.end(), [](const HistoryIssue& i) { return !i.cancels; });
  QString summary = QString::number(r.issues.size()) + QStringLiteral(" of ") + formatCount(r.pairCount) + span +
                    QStringLiteral(" do not add up");
  summary += anyUnexplained ? QStringLiteral("; ") + formatCurrency(std::abs(r.unexplainedTotal())) +
                                  QStringLiteral(" net is unaccounted for.")
                            : QStringLiteral(" -- all of them timing (money in transit), nothing missing.");
  lines.push_back({summary, {}, {}, false});
  const size_t shown = std::min<size_t>(r.issues.size(), kHistoryIssueLines);
  for (size_t k = 0; k < shown; ++k) {
    const HistoryIssue& issue = r.issues[k];
    // The lines below read the first and last pair, so an issue without pairs is passed over.
    if (issue.pairs.empty()) continue;
    const ReconPair& first = issue.pairs.front();
    HistoryLine line;
    line.text = formatShortDate(first.earlier.atMs) + QStringLiteral(" to ") + formatShortDate(first.later.atMs) +
                QStringLiteral(": ");
    // The residual's sign picks the wording, and the amount is shown without it: a residual of -20
    // reads "$20.00 less at the bank".
    line.bold = formatCurrency(std::abs(first.residual)) +
                (first.residual > 0 ? QStringLiteral(" more") : QStringLiteral(" less")) + QStringLiteral(" at the bank");
    // The dates at the start of the line come from the first pair, but the evening-out date comes
    // from the last one, since a timing issue can run over several periods.
    line.tail = issue.cancels ? QStringLiteral(" -- timing, evens out by the ") +
                                    formatShortDate(issue.pairs.back().later.atMs) + QStringLiteral(" snapshot")
                              : QStringLiteral(" -- unexplained");
    if (!issue.moves.empty()) {
      // Only the first suggested move is described. Its movements are joined with " + ", each
      // shown as a label and an unsigned amount.
      const ReconMove& m = issue.moves.front();
      QStringList parts;
      for (const ReconTx& t : m.movements) parts << t.label + u' ' + formatCurrency(std::abs(t.amount));
      line.tail += QStringLiteral(". Likely posted ") + (m.postedAfter ? QStringLiteral("after") : QStringLiteral("before")) +
                   QStringLiteral(" the ") + formatShortDate(m.snapshot.atMs) + QStringLiteral(" snapshot: ") +
                   parts.join(QStringLiteral(" + "));
    }
    // The full stop waits until here because the posting hint above may still extend the sentence.
    line.tail += u'.';
    lines.push_back(std::move(line));
  }
  // Counts what the cap left out. The strict comparison keeps the subtraction above zero, so the
  // line does not appear when every issue fits under the cap.
  if (r.issues.size() > kHistoryIssueLines)
    lines.push_back({QStringLiteral("And ") + QString::number(r.issues.size() - kHistoryIssueLines) +
                         QStringLiteral(" more."),
                     {}, {}, false});
  return lines;
}

}  // namespace cw
