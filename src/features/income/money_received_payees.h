#pragma once

#include <QString>
#include <QStringList>

namespace cw {

class AppDatabase;

// The money-received form offers at most this many recent person names.
inline constexpr int kPersonSuggestionLimit = 50;

// The most recently written person names (visible rows), newest first.
QStringList recentPersonSources(AppDatabase& db, int limit = kPersonSuggestionLimit);
// The recent names less the ones hidden from suggestions (exact match);
// the limit applies before they are dropped.
QStringList personSuggestions(AppDatabase& db);
// The names whose lower case contains the trimmed, lower-cased text, in
// list order; an empty text keeps them all.
QStringList filterPersonSuggestions(const QStringList& names, const QString& text);

// Every person name of a visible row, in code-point order.
QStringList personPayees(AppDatabase& db);

// The stored hidden list stays without duplicates, in the order of hiding.
QStringList withPayeeHidden(QStringList hidden, const QString& name);
QStringList withPayeeShown(QStringList hidden, const QString& name);
// A hidden name stays hidden under its new name.
QStringList withPayeeRenamed(QStringList hidden, const QString& oldName, const QString& newName);

}  // namespace cw
