/*
 * Turns a typed merchant name into a plain ASCII key and picks a category from the words in it.
 * The steps of normalizeMerchant depend on their order: lower-casing comes first because the
 * patterns and endings are lower case, and store numbers go before isKept drops the "#" and "."
 * that mark them.
 */
#include "core/utils/merchant_normalizer.h"

#include <QRegularExpression>

namespace cw {
namespace {

// White space as the matching rules see it: the ASCII blanks and controls,
// every Unicode separator and the byte-order mark.
QString whiteClass() { return QStringLiteral("[\\t\\n\\x{0B}\\f\\r \\p{Z}\\x{FEFF}]"); }

bool isWhite(QChar c) {
  const char16_t u = c.unicode();
  if (u < 0x80) return u == ' ' || (u >= 0x09 && u <= 0x0D);
  return u == 0xFEFF || c.category() == QChar::Separator_Space || c.category() == QChar::Separator_Line ||
         c.category() == QChar::Separator_Paragraph;
}

bool isKept(QChar c) {
  const char16_t u = c.unicode();
  return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' || isWhite(c);
}

}  // namespace

QString normalizeMerchant(const QString& text) {
  static const QRegularExpression storeNumber(u"#" + whiteClass() + u"*[0-9]+");
  static const QRegularExpression numberWord(u"\\bno\\.?" + whiteClass() + u"*[0-9]+");
  static const QRegularExpression whiteRun(whiteClass() + u"+");

  QString s = text.toLower();
  // "Joe's Café #12 Inc" becomes "joe's café  inc" here, "joes caf inc" after filtering and
  // collapsing, and "joes caf" at the end.
  s.remove(storeNumber);
  s.remove(numberWord);
  QString kept;
  kept.reserve(s.size());
  for (QChar c : std::as_const(s)) {
    if (isKept(c)) kept.append(c);
  }
  s = kept.replace(whiteRun, QStringLiteral(" ")).trimmed();
  // One pass in this order: "acme co inc" loses both endings, but "acme llc inc" keeps " llc",
  // which was tried before " inc" was cut.
  for (const QStringView ending : {u" llc", u" inc", u" corp", u" ltd", u" co"}) {
    if (s.endsWith(ending)) s = s.chopped(ending.size()).trimmed();
  }
  return s;
}

QSet<QString> bigrams(const QString& text) {
  if (text.size() < 2) return {text};
  QSet<QString> out;
  for (qsizetype i = 0; i + 1 < text.size(); ++i) out.insert(text.mid(i, 2));
  return out;
}

int indexMatchCategoryByKeyword(const QString& text, const QStringList& names) {
  if (text.trimmed().isEmpty() || names.isEmpty()) return -1;
  static const QRegularExpression nonLetters(QStringLiteral("[^a-z]+"));
  const QString lower = text.toLower();
  QSet<QString> words;
  for (const QString& piece : lower.split(nonLetters, Qt::SkipEmptyParts)) {
    if (piece.size() >= 3) words.insert(piece);
  }
  for (qsizetype i = 0; i < names.size(); ++i) {
    const QString name = names[i].toLower().trimmed();
    // Names are tried in list order, so an earlier name wins over a better match further down.
    const bool matches = name.contains(u' ') ? lower.contains(name) : name.size() >= 3 && words.contains(name);
    if (matches) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace cw
