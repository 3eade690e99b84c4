#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

namespace cw {

// The key merchants are matched and learned under: lower case, store numbers
// ("#1234", "no. 52") and punctuation removed, white space collapsed, one
// each of the endings " llc", " inc", " corp", " ltd", " co" cut.
QString normalizeMerchant(const QString& text);

// Every two-character substring; a shorter text gives itself.
QSet<QString> bigrams(const QString& text);

// The index of the first category name the typed merchant suggests: a name
// with a blank as a substring, a single word of 3+ letters as one of the
// text's words; -1 when none.
int indexMatchCategoryByKeyword(const QString& text, const QStringList& names);

}  // namespace cw
