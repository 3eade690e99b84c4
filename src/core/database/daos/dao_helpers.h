#pragma once

#include <QString>
#include <QStringList>
#include <QUuid>
#include <cmath>
#include <functional>
#include <optional>

#include "core/database/app_database.h"
#include "base/errors.h"

namespace cw::dao {

// A fresh random (version-4) id for a new row.
inline QString newId() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

// "?, ?, ?" for n values bound in a list.
inline QString placeholders(qsizetype n) {
  QStringList marks;
  for (qsizetype i = 0; i < n; ++i) marks << QStringLiteral("?");
  return marks.join(QStringLiteral(", "));
}

template <class T>
using OnData = std::function<void(const T&)>;

// The one row the condition selects, or none; more than one is an error
// (links that must be unique, such as a payment per expense).
template <class R>
std::optional<R> selectSingle(AppDatabase& db, const QString& tail, const SqlParams& params = {}) {
  auto rows = db.select<R>(tail, params);
  if (rows.size() > 1)
    throw StateError(QStringLiteral("Too many elements: %1 rows of %2 matched where one was expected")
                         .arg(rows.size())
                         .arg(R::tableInfo().sqlNameStr()));
  if (rows.empty()) return std::nullopt;
  return std::move(rows.front());
}

// The `total` column of a one-row sum query.
inline double selectTotal(AppDatabase& db, const QString& sql, const SqlParams& params = {}) {
  return db.customSelect(sql, params).front().real(QStringLiteral("total"));
}

// Hides the rows `where` selects with one given time (so every row an
// operation hides carries the same stamp).
inline int hideRows(AppDatabase& db, const QString& table, qint64 now, const QString& where,
                    const SqlParams& params = {}) {
  SqlParams all{now, now};
  all.insert(all.end(), params.begin(), params.end());
  return db.customStatement(QStringLiteral("UPDATE ") + table +
                                QStringLiteral(" SET is_hidden = 1, hidden_at = ?1, last_modified = ?2 WHERE ") + where,
                            all, {table});
}

// A typed text trimmed for storing; an absent one stays absent (a blank one is
// kept, empty).
inline std::optional<QString> trimmedText(const std::optional<QString>& text) {
  if (!text) return std::nullopt;
  return text->trimmed();
}

// Two amounts differ when they are more than 0.004 apart; the slack keeps a
// typed difference of exactly 0.004 (100.004 vs 100) from counting.
inline bool amountsDiffer(double a, double b) { return std::abs(a - b) > 0.004 + 1e-9; }

// A value limited to [lo, hi].
inline double clampTo(double v, double lo, double hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline double atLeastZero(double v) { return v < 0 ? 0.0 : v; }

}  // namespace cw::dao
