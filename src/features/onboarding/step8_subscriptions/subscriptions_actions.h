#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

#include "features/onboarding/step8_subscriptions/sub_draft.h"

namespace cw {

// The draft the subscription sheet gives: which of day, date and interval
// are kept depends on the cycle (monthly keeps the day, the weekly cycles
// the date's weekday and the date, custom the date and the interval, the
// others the date). It carries no id.
SubDraft buildSubDraft(const QString& cycle, int billingDay, const std::optional<QString>& accountId,
                       const std::optional<QString>& cardId, const QString& name, const QDateTime& date, double amount,
                       const std::optional<QString>& notes, std::optional<int> intervalDays);

// Up to three coming charge dates for the sheet's choices; none for a
// custom cycle without a positive interval.
QList<QDateTime> computePreviewDates(const QString& cycle, int billingDay, const QString& intervalText,
                                     const QDateTime& date, const QDateTime& now = QDateTime::currentDateTime());

// The custom interval typed: a whole number, or none.
std::optional<int> parseIntervalDays(const QString& text);
// "Enter a positive number" unless the text is a whole number of at least 1.
std::optional<QString> validateIntervalDays(const QString& text);
std::optional<QString> validateSubName(const QString& text);
std::optional<QString> validateSubAmount(const QString& text);

// An amount as an edit shows it: two decimals, no separators.
QString subAmountText(double amount);
// The tile's subtitle: "$12.99 · Monthly".
QString subTileSubtitle(const SubDraft& draft);

}  // namespace cw
