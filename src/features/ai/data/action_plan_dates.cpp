/*
 * Turns action date text into a date-time, accepting a plain day or an ISO form, and gives nullopt
 * for blank or unreadable text.
 */
#include "features/ai/data/action_plan_dates.h"

#include <QDate>
#include <QRegularExpression>

namespace cw {

std::optional<QDateTime> parseActionDate(const QString& text) {
  static const QRegularExpression plainDate(QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}$"));
  const QString t = text.trimmed();
  if (t.isEmpty()) return std::nullopt;
  if (plainDate.match(t).hasMatch()) {
    // The pattern checks only the shape; "2026-02-30" matches it and is rejected here.
    const QDate date = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid()) return std::nullopt;
    // A plain day becomes local midnight.
    return QDateTime(date, QTime(0, 0));
  }
  QString iso = t;
  // "2026-01-05 10:30" reads like the T form.
  if (iso.size() > 10 && iso.at(10) == QLatin1Char(' ')) iso[10] = QLatin1Char('T');
  const QDateTime parsed = QDateTime::fromString(iso, Qt::ISODateWithMs);
  if (!parsed.isValid()) return std::nullopt;
  return parsed;
}

}  // namespace cw
