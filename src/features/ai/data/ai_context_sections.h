#pragma once

#include <QString>
#include <QtGlobal>

namespace cw {

class AppDatabase;

// The blocks of the assistant's picture of the user's finances: each writer
// runs its query and appends one titled block of "- " lines and an empty
// line, or nothing at all when the query finds no rows. Stored texts are
// written as stored, except that "<" and ">" are escaped so no name can close
// the data fence around the context. A failing query or a missing required
// value throws, failing the whole context.
class AiContextSections {
 public:
  explicit AiContextSections(AppDatabase& db) : db_(db) {}

  void writeBankAccounts(QString& out);
  void writeBankTransactions(QString& out, qint64 sinceMs);
  void writeBankExpenses(QString& out, qint64 sinceMs);
  void writeCcSpending(QString& out, qint64 sinceMs);
  void writeCcDetails(QString& out);
  void writeCcNamesOnly(QString& out);
  void writeMoneyReceived(QString& out, qint64 sinceMs);
  void writePaycheckHistory(QString& out, qint64 sinceMs);
  void writePaycheckDeductions(QString& out);
  void writeInvestmentAccounts(QString& out);
  void writeInvestmentGrowth(QString& out);
  void writeContributions401k(QString& out, qint64 sinceMs);
  void writeSavingsGoals(QString& out);
  void writeLoans(QString& out);

  // The Full Access and Custom contexts, frame included.
  QString buildFullAccess();
  QString buildCustomContext();

  static QString allocationCategoryLabel(const QString& category);

 private:
  AppDatabase& db_;
};

// "<" then ">" escaped; "&" left as it is.
QString escapeAngleBrackets(const QString& text);
// The heading, "As of <today>:" and an empty line of a context.
QString contextOpening(const QString& tierName);
inline const QString kContextEnd = QStringLiteral("[END CONTEXT]\n");
// Start of the 90-day window: exactly 90 days of 24 hours before now.
qint64 contextWindowStart();

}  // namespace cw
