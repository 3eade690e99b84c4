#pragma once

#include <QString>
#include <QStringList>
#include <cmath>
#include <optional>

// What the figures read from a money-received row beyond its amount: which
// kinds are pay and interest, and the gross a statement gave for it.
namespace cw {

// Pay that came in as money received (a statement's paycheck deposit).
inline constexpr char kPaycheckReceivedKind[] = "paycheck";

// Interest earned: the kind the form and a statement give, and the one the
// bank's own interest credits carry.
inline bool isInterestKind(const QString& sourceType) {
  return sourceType == QLatin1String("interest") || sourceType == QLatin1String("bank_interest");
}
inline QString interestKindSql(const QString& prefix = {}) {
  return prefix + QStringLiteral("source_type IN ('interest', 'bank_interest')");
}

// Money received has no gross column: the gross a statement gives is kept
// in the row's notes as this part ("Gross: $5000.00"), one of the parts
// joined by " | ".
inline QString grossNotePart(double gross) { return QStringLiteral("Gross: $") + QString::number(gross, 'f', 2); }

inline std::optional<double> grossInNotes(const std::optional<QString>& notes) {
  if (!notes) return std::nullopt;
  const QString prefix = QStringLiteral("Gross: $");
  for (const QString& part : notes->split(QStringLiteral(" | "))) {
    const QString text = part.trimmed();
    if (!text.startsWith(prefix)) continue;
    bool ok = false;
    const double value = text.mid(prefix.size()).toDouble(&ok);
    if (ok && std::isfinite(value) && value >= 0) return value;
  }
  return std::nullopt;
}

// The gross of a money-received row: the one its notes keep, else the
// amount (received in full, nothing withheld).
inline double receivedGross(const std::optional<QString>& notes, double amount) {
  return grossInNotes(notes).value_or(amount);
}

}  // namespace cw
