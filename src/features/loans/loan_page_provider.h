#pragma once

#include <QHash>
#include <QObject>
#include <optional>
#include <vector>

#include "core/database/change_notifier.h"
#include "core/database/daos/bank_accounts_dao.h"
#include "core/database/daos/loans_dao.h"
#include "features/loans/loan_payment_plan.h"
#include "features/loans/loans_list_provider.h"

namespace cw {

class AppDatabase;

// "1st", "2nd", "3rd", "4th" … with 11, 12 and 13 taking "th".
QString loanOrdinal(qint64 day);
// The first letters of the first two words, upper case; "?" when none.
QString loanInitials(const QString& text);
// How many amount columns of a loan ledger fit `width` (at least one).
int loanLedgerVisibleColumns(int count, int width);

// One loan owed or given, followed live for its page: the row, its visible
// payments (newest first), the bank accounts, the mirrored transactions and,
// for a loan owed, the stored payment plan. Every emission notifies.
class LoanPageProvider : public QObject {
  Q_OBJECT
 public:
  LoanPageProvider(AppDatabase& db, QString loanId, LoanPageKind kind, QObject* parent = nullptr);
  ~LoanPageProvider() override;

  LoanPageKind kind() const { return kind_; }
  const QString& loanId() const { return loanId_; }
  // True once the loan's own stream has emitted.
  bool loaded() const { return loaded_; }
  // Whether the loan (or loan given) is present and visible.
  bool present() const { return kind_ == LoanPageKind::owe ? loan_.has_value() : loanGiven_.has_value(); }
  const std::optional<Loan>& loan() const { return loan_; }
  const std::optional<LoansGivenData>& loanGiven() const { return loanGiven_; }
  const std::vector<LoanPayment>& payments() const { return payments_; }
  const std::vector<LoanGivenPayment>& givenPayments() const { return givenPayments_; }
  const std::vector<BankAccountWithSnapshot>& accounts() const { return accounts_; }
  const std::optional<LoanPaymentPlan>& plan() const { return plan_; }
  const QHash<QString, LoanPaymentTx>& paymentTx() const { return paymentTx_; }
  bool isDisposed() const { return disposed_; }
  // The title of the page: the loan's name or the borrower's.
  QString title() const;

  std::optional<QString> accountName(const std::optional<QString>& bankAccountId) const;
  std::optional<LoanPaymentTx> txFor(const QString& paymentId) const;
  // The payment whose id, or the id of the expense (money received for a
  // loan given) behind it, is `id`; none when nothing matches.
  std::optional<QString> matchPayment(const std::optional<QString>& id) const;

  // Reads the stored plan again; a failing read leaves no plan. Nothing
  // happens after dispose().
  void reloadPlan();
  // These throw what the data access throws.
  void cancelPlan();
  void archive();
  void settle();
  void removePayment(const QString& paymentId);

  // Stops every stream; later results are dropped.
  void dispose();

 Q_SIGNALS:
  void changed();

 private:
  AppDatabase& db_;
  LoanPageKind kind_;
  QString loanId_;
  std::vector<Subscription> subscriptions_;
  bool disposed_ = false;
  bool loaded_ = false;
  std::optional<Loan> loan_;
  std::optional<LoansGivenData> loanGiven_;
  std::vector<LoanPayment> payments_;
  std::vector<LoanGivenPayment> givenPayments_;
  std::vector<BankAccountWithSnapshot> accounts_;
  std::optional<LoanPaymentPlan> plan_;
  QHash<QString, LoanPaymentTx> paymentTx_;
};

}  // namespace cw
