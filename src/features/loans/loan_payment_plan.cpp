/*
 * Converts a payment plan to JSON text and back, and keeps that text in app config under one key
 * per loan. Saving writes what toJson() gives; loading passes the stored text through fromJson(),
 * which refuses a malformed record instead of filling in defaults. The date is checked on its raw
 * text, which memberTokens() digs out, because the parsed JSON value no longer shows how the
 * number was written.
 */
#include "features/loans/loan_payment_plan.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <cmath>

#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/database/sql_value.h"
#include "core/utils/ordered_json.h"

namespace cw {

namespace {

// The range of dates other readers of the record can represent (±10^8 days).
constexpr qint64 kMaxDateMs = 8'640'000'000'000'000;

// JSON has no NaN or infinity, so those become null. fromJson() wants numbers, so a plan saved
// with such an amount reads back as none.
QString numberText(double v) { return std::isfinite(v) ? shortestDouble(v) : QStringLiteral("null"); }

// The raw value tokens of a top-level object's members, by key (the last
// one of a repeated key, as the parsed object keeps). `text` is valid JSON.
QHash<QString, QString> memberTokens(const QString& text) {
  QHash<QString, QString> out;
  // Depth 1 is the inside of the top-level object, and only there do keys, colons and commas
  // count. For {"a":{"b":1},"c":2} the result is a with {"b":1} and c with 2; the inner b is
  // passed over at depth 2.
  int depth = 0;
  bool inString = false;
  qsizetype stringStart = -1;
  QString lastKey;
  bool expectKey = false;
  qsizetype valueStart = -1;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar ch = text.at(i);
    if (inString) {
      if (ch == u'\\') {
        // Steps over the escaped character, so an escaped quote does not end the string.
        ++i;
      } else if (ch == u'"') {
        inString = false;
        if (depth == 1 && expectKey) {
          const QString token = text.mid(stringStart, i - stringStart + 1);
          // Parsing the quoted key decodes its escapes, so the lookup by plain name works. The
          // brackets are there because the token alone is not a document QJsonDocument has to
          // accept.
          const QJsonDocument doc = QJsonDocument::fromJson(("[" + token + "]").toUtf8());
          lastKey = doc.array().at(0).toString();
        }
      }
      continue;
    }
    switch (ch.unicode()) {
      case '"':
        inString = true;
        stringStart = i;
        break;
      case '{':
      case '[':
        ++depth;
        if (depth == 1) expectKey = true;
        break;
      case ':':
        if (depth == 1) {
          expectKey = false;
          valueStart = i + 1;
        }
        break;
      case ',':
      case '}':
      case ']':
        // Runs before the depth drops, since the brace closing the object also ends its last
        // value. The valueStart test keeps an empty object from adding an entry with an empty key.
        if (depth == 1 && valueStart >= 0) {
          out.insert(lastKey, text.mid(valueStart, i - valueStart).trimmed());
          valueStart = -1;
          expectKey = true;
        }
        if (ch != u',') --depth;
        break;
      default:
        break;
    }
  }
  return out;
}

}  // namespace

QString LoanPaymentPlan::toJson() const {
  return OrderedJsonObject()
      .addRaw(QStringLiteral("plannedDateMs"), QString::number(plannedDate.toMSecsSinceEpoch()))
      .addRaw(QStringLiteral("targetBalance"), numberText(targetBalance))
      .addRaw(QStringLiteral("estimatedAmount"), numberText(estimatedAmount))
      .text();
}

std::optional<LoanPaymentPlan> LoanPaymentPlan::fromJson(const QString& text) {
  QJsonParseError error{};
  const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
  if (error.error != QJsonParseError::NoError || !doc.isObject()) return std::nullopt;
  const QJsonObject obj = doc.object();
  // A missing member comes back as undefined, which fails the isDouble() test below just as null
  // or a string does.
  const QJsonValue target = obj.value(QStringLiteral("targetBalance"));
  const QJsonValue amount = obj.value(QStringLiteral("estimatedAmount"));
  if (!target.isDouble() || !amount.isDouble()) return std::nullopt;

  // The parsed value cannot tell 1700000000000 from 1.7e12: read the token.
  static const QRegularExpression integerToken(QStringLiteral("^-?(0|[1-9][0-9]*)$"));
  // A missing date gives an empty token, which the pattern refuses.
  const QString token = memberTokens(text).value(QStringLiteral("plannedDateMs"));
  if (!integerToken.match(token).hasMatch()) return std::nullopt;
  bool ok = false;
  // The pattern puts no bound on the digits, so ok catches what overflows 64 bits before the date
  // range is tested.
  const qint64 ms = token.toLongLong(&ok);
  if (!ok || ms > kMaxDateMs || ms < -kMaxDateMs) return std::nullopt;

  LoanPaymentPlan plan;
  // Gives local time for the same instant that toJson() wrote.
  plan.plannedDate = QDateTime::fromMSecsSinceEpoch(ms);
  plan.targetBalance = target.toDouble();
  plan.estimatedAmount = amount.toDouble();
  return plan;
}

QString loanPlanKey(const QString& loanId) { return QStringLiteral("loan_plan_") + loanId; }

std::optional<LoanPaymentPlan> loadLoanPaymentPlan(AppDatabase& db, const QString& loanId) {
  const std::optional<QString> stored = appConfigDao(db).getValue(loanPlanKey(loanId));
  if (!stored) return std::nullopt;
  return LoanPaymentPlan::fromJson(*stored);
}

void saveLoanPaymentPlan(AppDatabase& db, const QString& loanId, const LoanPaymentPlan& plan) {
  appConfigDao(db).setValue(loanPlanKey(loanId), plan.toJson());
}

void deleteLoanPaymentPlan(AppDatabase& db, const QString& loanId) {
  appConfigDao(db).setValue(loanPlanKey(loanId), std::nullopt);
}

}  // namespace cw
