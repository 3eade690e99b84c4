#pragma once

#include <QDate>
#include <QObject>
#include <QStringList>
#include <optional>
#include <vector>

#include "core/database/change_notifier.h"
#include "core/database/daos/loans_dao.h"

namespace cw {

class AppDatabase;

enum class LoansSide { owe, owedToMe };
enum class LoanPageKind { owe, given };

// The owe side's totals over the open loans (balance above 0.005).
struct LoansSummary {
  double totalOwed = 0;
  double monthlyMinimums = 0;
  double monthlyInterest = 0;
  // Today plus the longest payoff in months (the day rolls over past a
  // month's end); none without open loans or when one never pays off.
  std::optional<QDate> debtFreeDate;

  static LoansSummary of(const std::vector<Loan>& loans, const QDate& today);
};

// One row of the loans list.
struct LoanListItem {
  QString id;
  LoanPageKind kind = LoanPageKind::owe;
  QString title;
  QString subtitle;
  double amount = 0;
  double fraction = 0;
  QStringList cols;  // the table's middle columns and the tiles' chips
  QString group;
  bool done = false;
};
LoanListItem oweLoanItem(const LoanWithPayments& entry);
LoanListItem givenLoanItem(const LoansGivenData& loan);

// Three of the strip's figures on the owed-to-me side.
struct OwedToMeTotals {
  double owedToYou = 0;   // the stored balances of the active loans
  int openLoans = 0;
  double receivedSoFar = 0;  // active loans only
  int settled = 0;
};

// The loans owed and given, followed live. `loaded` turns true with the
// first list of loans owed; every emission notifies.
class LoansListProvider : public QObject {
  Q_OBJECT
 public:
  explicit LoansListProvider(AppDatabase& db, QObject* parent = nullptr);
  ~LoansListProvider() override;

  bool loaded() const { return loaded_; }
  const std::vector<LoanWithPayments>& loans() const { return loans_; }
  const std::vector<LoansGivenData>& activeGiven() const { return activeGiven_; }
  const std::vector<LoansGivenData>& settledGiven() const { return settledGiven_; }
  LoansSummary summary(const QDate& today) const;
  OwedToMeTotals owedToMeTotals() const;
  // The side's rows: loans owed in the stream's order; active loans given,
  // then settled ones.
  std::vector<LoanListItem> items(LoansSide side) const;

  void archive(const QString& id, bool given);
  void settle(const QString& id);

 Q_SIGNALS:
  void changed();

 private:
  AppDatabase& db_;
  bool loaded_ = false;
  std::vector<LoanWithPayments> loans_;
  std::vector<LoansGivenData> activeGiven_;
  std::vector<LoansGivenData> settledGiven_;
  Subscription loansWatch_, activeWatch_, settledWatch_;
};

}  // namespace cw
