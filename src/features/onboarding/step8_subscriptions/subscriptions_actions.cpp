/*
 * Builds subscription drafts from the sheet's input, validates the texts and previews coming
 * charges. The billing cycle string steers both buildSubDraft and computePreviewDates: each
 * branches on the same names, so a new cycle with its own date rules has to be handled in both.
 * The interval text is read by one parser for the preview and the validation alike.
 */
#include "features/onboarding/step8_subscriptions/subscriptions_actions.h"

#include "shared/utils/amount_parser.h"

namespace cw {

SubDraft buildSubDraft(const QString& cycle, int billingDay, const std::optional<QString>& accountId,
                       const std::optional<QString>& cardId, const QString& name, const QDateTime& date, double amount,
                       const std::optional<QString>& notes, std::optional<int> intervalDays) {
  SubDraft d;
  d.name = name;
  d.amount = amount;
  d.billingCycle = cycle;
  d.notes = notes;
  d.fromAccountId = accountId;
  d.linkedCardId = cardId;
  const qint64 dateMs = date.toMSecsSinceEpoch();
  if (cycle == QLatin1String("custom")) {
    d.nextBillingDate = dateMs;
    d.repeatIntervalDays = intervalDays;
  } else if (cycle == QLatin1String("monthly")) {
    d.billingDay = billingDay;
  } else if (cycle == QLatin1String("weekly") || cycle == QLatin1String("bi_weekly")) {
    // The weekday comes from the chosen date, not from the billingDay argument: Monday is 1 and
    // Sunday 7, so a Wednesday stores 3.
    d.billingDay = date.date().dayOfWeek();
    d.nextBillingDate = dateMs;
  } else {
    // Every cycle not named above lands here, and its billing day stays none.
    d.nextBillingDate = dateMs;
  }
  return d;
}

QList<QDateTime> computePreviewDates(const QString& cycle, int billingDay, const QString& intervalText,
                                     const QDateTime& date, const QDateTime& now) {
  if (cycle == QLatin1String("custom")) {
    const std::optional<int> interval = parseIntervalDays(intervalText);
    // The preview may run while the user is still typing, so a blank, "0" or "-7" gives an empty
    // list instead of an error.
    if (!interval || *interval <= 0) return {};
    return SubscriptionDateUtils::customPreviewDates(3, *interval, date);
  }
  const bool weekly = cycle == QLatin1String("weekly") || cycle == QLatin1String("bi_weekly");
  // Only the weekday of the chosen date counts here; the date itself is not passed on and the
  // search starts from now.
  if (weekly) return SubscriptionDateUtils::previewDates(date.date().dayOfWeek(), 3, cycle, std::nullopt, now);
  return SubscriptionDateUtils::previewDates(billingDay, 3, cycle, date.toMSecsSinceEpoch(),
                                             SubscriptionDateUtils::previewFrom(now));
}

std::optional<int> parseIntervalDays(const QString& text) {
  bool ok = false;
  // Surrounding spaces are fine, but "2.5", "ten" and numbers beyond the int range give none. "0"
  // does parse, so callers check the sign themselves.
  const int value = text.trimmed().toInt(&ok);
  return ok ? std::optional<int>(value) : std::nullopt;
}

std::optional<QString> validateIntervalDays(const QString& text) {
  const std::optional<int> value = parseIntervalDays(text);
  if (!value || *value < 1) return QStringLiteral("Enter a positive number");
  return std::nullopt;
}

std::optional<QString> validateSubName(const QString& text) {
  if (text.trimmed().isEmpty()) return QStringLiteral("Enter a name");
  return std::nullopt;
}

std::optional<QString> validateSubAmount(const QString& text) {
  const std::optional<double> value = tryParseAmount(text);
  // Zero is refused here, unlike in the investment amount check: a subscription must cost
  // something.
  if (!value || *value <= 0) return QStringLiteral("Enter a valid amount");
  return std::nullopt;
}

// 1234.5 becomes "1234.50", without a currency sign, so the text suits an input field;
// subTileSubtitle adds the "$" itself.
QString subAmountText(double amount) { return QString::number(amount, 'f', 2); }

QString subTileSubtitle(const SubDraft& draft) {
  return QStringLiteral("$") + subAmountText(draft.amount) + QStringLiteral(" · ") + draft.cycleLabel();
}

}  // namespace cw
