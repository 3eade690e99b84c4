/*
 * Works out what the per-card view shows: perCardState splits the charges by status and derives
 * the risk flags from the card's standing, and the standing and interest flag then feed
 * alertStripTiles. Searches, category chips, sums and date texts work on the same charge and
 * payment lists and return new values, leaving their inputs unchanged. Callers pass in the date,
 * so the same arguments give the same result within one time zone.
 */
#include "features/credit_cards/per_card_logic.h"

#include <algorithm>
#include <cmath>

#include "core/database/daos/schedule_source_reads.h"
#include "core/schedule/bills_overview_logic.h"
#include "features/accounts/account_lists_logic.h"
#include "core/utils/currency_formatter.h"
#include "core/utils/date_formatter.h"
#include "core/utils/reward_rate_format.h"
#include "shared/utils/day_ordinal.h"

namespace cw {

namespace {

// The query must already be lower-cased, since only the text is folded here. Absent text never
// matches.
bool holds(const std::optional<QString>& text, const QString& query) {
  return text && text->toLower().contains(query);
}

}  // namespace

PerCardState perCardState(const CreditCardWithStats& card, const std::vector<CcChargeRow>& charges,
                          const QDate& today) {
  PerCardState s;
  // A charge with any other status lands in neither column, yet it is still passed to cardStanding
  // below with the full list.
  for (const CcChargeRow& c : charges) {
    if (c.status == QLatin1String("pending")) {
      s.pending.push_back(c);
    } else if (c.status == QLatin1String("billed")) {
      s.billed.push_back(c);
    }
  }
  s.standing = schedule::cardStanding(cardDueInputOf(card, charges), today);
  s.overdue = s.standing.late();
  // Tests that an APR is present, not its value, so a stored 0.0 counts as having one.
  s.interestRisk = s.overdue && card.apr;
  // Compares the whole owed total, not just the late part: 100.00 owed shows no nudge, 100.01
  // does.
  s.showNudge = s.interestRisk && card.pendingBilledTotal > 100;
  s.spendingAlert = isOverAlertLimit(card);
  return s;
}

bool isOverAlertLimit(const CreditCardWithStats& card) {
  return card.spendingAlertLimit && card.pendingBilledTotal > *card.spendingAlertLimit;
}

bool isCardWarning(const CreditCardWithStats& card, bool risk) {
  const std::optional<double> u = cardUtilization(card);
  // A card without a utilization can still warn through the risk flag or its alert limit.
  return (u && *u >= 0.70) || risk || isOverAlertLimit(card);
}

std::vector<CcChargeRow> searchCharges(const std::vector<CcChargeRow>& charges, const QString& query,
                                       bool withCategoryNames) {
  // The trimmed, lower-cased form is what holds() relies on. A query of spaces becomes empty and
  // filters nothing.
  const QString q = query.trimmed().toLower();
  if (q.isEmpty()) return charges;
  std::vector<CcChargeRow> out;
  for (const CcChargeRow& c : charges)
    if (c.merchant.toLower().contains(q) || holds(c.notes, q) || (withCategoryNames && holds(c.categoryName, q)))
      out.push_back(c);
  return out;
}

std::vector<CcChargeRow> filterByCategory(const std::vector<CcChargeRow>& charges,
                                          const std::optional<QString>& category) {
  if (!category) return charges;
  // No category given keeps every charge, while this marker keeps those without a category id. For
  // a real id, a charge without one compares unequal and drops out.
  const bool unspecified = *category == QLatin1String(kUnspecifiedChargeCategory);
  std::vector<CcChargeRow> out;
  for (const CcChargeRow& c : charges)
    if (unspecified ? !c.categoryId : c.categoryId == category) out.push_back(c);
  return out;
}

std::vector<ChargeCategoryChoice> chargeCategoryChoices(const std::vector<CcChargeRow>& charges) {
  std::vector<ChargeCategoryChoice> out;
  bool anyUnspecified = false;
  for (const CcChargeRow& c : charges) {
    if (!c.categoryId) {
      anyUnspecified = true;
      continue;
    }
    // The first charge of a category fixes its label and colour; later ones with the same id are
    // skipped even if their name differs.
    if (std::any_of(out.begin(), out.end(), [&](const ChargeCategoryChoice& x) { return x.id == c.categoryId; }))
      continue;
    out.push_back({c.categoryId, c.categoryName.value_or(*c.categoryId), c.categoryColor});
  }
  // QString's operator< compares UTF-16 code units: upper case before lower case.
  std::stable_sort(out.begin(), out.end(),
                   [](const ChargeCategoryChoice& a, const ChargeCategoryChoice& b) { return a.label < b.label; });
  // Appended after the sort so that it stays last whatever the other labels are. Its id is the
  // marker filterByCategory recognises, so a chosen chip can be passed straight to it.
  if (anyUnspecified) out.push_back({QString::fromLatin1(kUnspecifiedChargeCategory), QStringLiteral("Not specified"), {}});
  return out;
}

// Credits count with their sign: open amounts of 80 and -30 give 50.
double openSum(const std::vector<CcChargeRow>& charges) {
  double total = 0;
  for (const CcChargeRow& c : charges) total += c.openAmount();
  return total;
}

std::optional<QString> lastChargeDateText(const std::vector<CcChargeRow>& charges) {
  if (charges.empty()) return std::nullopt;
  // The list need not be sorted, as the newest is searched for. The empty check above matters
  // because max_element would return end(), which must not be dereferenced.
  const auto newest = std::max_element(charges.begin(), charges.end(), [](const CcChargeRow& a, const CcChargeRow& b) {
    return a.chargeDate < b.chargeDate;
  });
  return formatDate(newest->chargeDate);
}

std::optional<QString> lastPaymentDateText(const std::vector<CardPaymentLine>& payments) {
  if (payments.empty()) return std::nullopt;
  const auto newest =
      std::max_element(payments.begin(), payments.end(), [](const CardPaymentLine& a, const CardPaymentLine& b) {
        return a.payment.paymentDateMs < b.payment.paymentDateMs;
      });
  return formatDate(newest->payment.paymentDateMs);
}

double paymentsInYear(const std::vector<CardPaymentLine>& payments, const QDate& today) {
  double total = 0;
  for (const CardPaymentLine& p : payments)
    if (QDateTime::fromMSecsSinceEpoch(p.payment.paymentDateMs).date().year() == today.year())
      total += p.payment.paymentAmount;
  return total;
}

double paymentsInMonth(const std::vector<CardPaymentLine>& payments, const QDate& today) {
  double total = 0;
  for (const CardPaymentLine& p : payments) {
    const QDate d = QDateTime::fromMSecsSinceEpoch(p.payment.paymentDateMs).date();
    // The year is compared as well, or March of last year would count towards this March.
    if (d.year() == today.year() && d.month() == today.month()) total += p.payment.paymentAmount;
  }
  return total;
}

std::vector<CardPaymentLine> searchPayments(const std::vector<CardPaymentLine>& payments, const QString& query) {
  const QString q = query.trimmed().toLower();
  if (q.isEmpty()) return payments;
  std::vector<CardPaymentLine> out;
  // Matches against the formatted texts, so a query must be typed the way the date or amount is
  // displayed.
  for (const CardPaymentLine& p : payments)
    if (formatDate(p.payment.paymentDateMs).toLower().contains(q) ||
        formatCurrency(p.payment.paymentAmount).toLower().contains(q))
      out.push_back(p);
  return out;
}

std::optional<QString> cardNetworkDisplay(const std::optional<QString>& network) {
  if (!network || network->isEmpty()) return std::nullopt;
  // Folding case first lets "VISA" and "visa" share one label; an unknown network is returned in
  // this lower-cased form.
  const QString n = network->toLower();
  if (n == u"amex" || n == u"american_express") return QStringLiteral("Amex");
  if (n == u"visa") return QStringLiteral("Visa");
  if (n == u"mastercard" || n == u"master_card") return QStringLiteral("Mastercard");
  if (n == u"discover") return QStringLiteral("Discover");
  if (n == u"jcb") return QStringLiteral("JCB");
  return n;
}

// The APR is a fraction: 0.2499 becomes "24.99% APR".
QString aprText(double apr) { return QString::number(apr * 100, 'f', 2) + QStringLiteral("% APR"); }

QString rewardsDialogLabel(const CcRewardRateRow& rate) {
  return rewardRateLabel(rate.categoryName, rate.siteName);
}

QString rewardsDialogValue(const CcRewardRateRow& rate) {
  const double v = rate.rewardPercent;
  // The small tolerance absorbs floating-point noise, so 2.0000000001 prints as "2%" while 1.5
  // prints as "1.50%".
  const bool whole = std::abs(v - std::round(v)) < 1e-9;
  QString text = QString::number(v, 'f', whole ? 0 : 2) + QLatin1Char('%');
  if (rate.rewardUnit != QLatin1String("percent")) text += QLatin1Char(' ') + rate.rewardUnit;
  return text;
}

// Tiles come in a fixed order and each is optional, so the result holds none to three. The
// interest flag is the caller's, as perCardState derives it.
std::vector<AlertTileTexts> alertStripTiles(const CreditCardWithStats& card, const schedule::CardStanding& standing,
                                            bool interestRisk) {
  std::vector<AlertTileTexts> out;
  const bool overdue = standing.late();
  if (!standing.dues.isEmpty()) {
    // The kind keeps its default, statement. Amount and label follow the standing: late dues turn
    // the tile into "OVERDUE".
    AlertTileTexts t;
    t.label = overdue ? QStringLiteral("OVERDUE") : QStringLiteral("STATEMENT DUE");
    t.value = formatCurrency(standing.dueAmount());
    if (overdue)
      t.text = QStringLiteral("Pay to stop accruing interest");
    else if (card.dueDay)
      t.text = QStringLiteral("Due the ") + ordinalDay(int(*card.dueDay)) + QStringLiteral(" to avoid interest");
    else
      t.text = QStringLiteral("Pay in full to avoid interest");
    out.push_back(t);
  }
  if (interestRisk && card.apr) {
    const double apr = *card.apr;
    // Daily interest runs on the late part only: 365 late at an APR of 0.20 accrues 0.20 a day.
    out.push_back({AlertTileTexts::Kind::interestRate, QStringLiteral("INTEREST RATE"), aprText(apr),
                   QStringLiteral("~") + formatCurrency(interestPerDay(standing.lateAmount(), apr)) + QStringLiteral("/day accruing")});
    // Carry cost uses the whole owed total instead: 1200 at 0.24 is 24 a month. The threshold
    // matches showNudge.
    if (card.pendingBilledTotal > 100)
      out.push_back({AlertTileTexts::Kind::carryCost, QStringLiteral("CARRY COST"),
                     QStringLiteral("~") + formatCurrency(interestPerMonth(card.pendingBilledTotal, apr)) +
                         QStringLiteral("/mo"),
                     QStringLiteral("Pay now to save")});
  }
  return out;
}

QString balanceCaption(const CreditCardWithStats& card) {
  return card.pendingBilledTotal > 0 ? QStringLiteral("Bill") : QStringLiteral("Current Balance");
}

QString networkLine(const CreditCardWithStats& card) {
  QStringList parts;
  // Absent parts are never added, so the separator appears only between two present ones.
  if (const std::optional<QString> n = cardNetworkDisplay(card.cardNetwork)) parts << *n;
  if (card.lastFour && !card.lastFour->isEmpty()) parts << QStringLiteral("...") + *card.lastFour;
  return parts.join(QStringLiteral("  ·  "));
}

// The threshold hides totals that are only rounding residue below a cent.
bool hasRewardsToShow(double monthTotal, double yearTotal) { return yearTotal >= 0.01 || monthTotal >= 0.01; }

// A width of 500 gives 228; 300 would give 128 and is raised to 140, and 1000 would give 478 and
// is cut to 280.
int sectionTileWidth(int windowWidth) { return std::clamp((windowWidth - 44) / 2, 140, 280); }

// Built from calendar fields instead of subtracting days, so a clock change during the month
// cannot shift the result.
qint64 monthStartMs(const QDateTime& now) {
  const QDate d = now.date();
  return QDateTime(QDate(d.year(), d.month(), 1), QTime(0, 0)).toMSecsSinceEpoch();
}

qint64 yearStartMs(const QDateTime& now) {
  return QDateTime(QDate(now.date().year(), 1, 1), QTime(0, 0)).toMSecsSinceEpoch();
}

}  // namespace cw
