#pragma once

#include <QHash>
#include <QString>
#include <optional>
#include <vector>

#include "core/database/change_notifier.h"
#include "core/database/daos/dao_helpers.h"
#include "core/database/tables/expenses_table.h"
#include "core/database/tables/loan_given_payments_table.h"
#include "core/database/tables/loan_payments_table.h"
#include "core/database/tables/loans_given_table.h"
#include "core/database/tables/loans_table.h"
#include "core/database/tables/money_received_table.h"

namespace cw {

class AppDatabase;

struct LoanWithPayments {
  Loan loan;
  int paymentCount = 0;
};

// The transaction row mirroring a payment (an expense, or for a loan given
// a money-received row).
struct LoanPaymentTx {
  QString txId;
  bool pending = false;
  std::optional<QString> notes;
  bool operator==(const LoanPaymentTx&) const = default;
};

struct LoanLink {
  QString loanName;
  LoanPayment payment;
};

struct LoanGivenLink {
  QString borrower;
  LoanGivenPayment payment;
};

// The values insertLoan stores; updateLoan writes all of them, so an
// omitted one is written as its default.
struct LoanInput {
  QString name;
  double principal = 0;
  double currentBalance = 0;
  std::optional<double> apr;
  std::optional<QString> institution;
  std::optional<QString> loanType;
  std::optional<double> minPayment;
  std::optional<QString> institutionId;
  std::optional<QString> portalUrl;
  std::optional<qint64> paymentDueDay;
  std::optional<QString> notes;
  std::optional<QString> bankAccountId;
  bool countAgainstNetWorth = false;
};

// A payment's values as the log-payment form edits them.
struct LoanPaymentUpdate {
  double amount = 0;
  qint64 paymentDate = 0;
  std::optional<double> principalPortion;
  std::optional<double> interestPortion;
  std::optional<double> explicitNewBalance;
  std::optional<QString> bankAccountId;
  std::optional<QString> notes;
  bool pending = false;
};

struct LoanPaymentInput : LoanPaymentUpdate {
  QString currency = QStringLiteral("USD");
  std::optional<QString> expenseId;  // a caller-chosen id for the mirrored expense
};

struct LoanGivenRepaymentInput {
  double amount = 0;
  qint64 receivedDate = 0;
  QString moneyReceivedId;  // chosen by the caller
  std::optional<QString> bankAccountId;
  std::optional<QString> notes;
  bool pending = false;
};

// Loans owed with their payments (each mirrored by an expense in
// "loan-payments"), and loans given with their repayments (each mirrored by
// money received in "loan-repayments"). The loan-side row points to its
// mirror; balances move only through these writes.
class LoansDao {
 public:
  explicit LoansDao(AppDatabase& db) : db_(db) {}

  // Loans owed ----------------------------------------------------------------
  std::optional<Loan> getLoanById(const QString& id);
  [[nodiscard]] Subscription watchLoan(const QString& id, dao::OnData<std::optional<Loan>> onData,
                                       std::function<void(const std::exception&)> onError = {});
  std::vector<LoanWithPayments> loansWithPayments();
  [[nodiscard]] Subscription watchLoansWithPayments(dao::OnData<std::vector<LoanWithPayments>> onData,
                                                    std::function<void(const std::exception&)> onError = {});
  // Visible payments, newest first.
  std::vector<LoanPayment> paymentsForLoan(const QString& loanId);
  std::optional<LoanPayment> getPaymentById(const QString& paymentId);
  [[nodiscard]] Subscription watchPaymentsForLoan(const QString& loanId, dao::OnData<std::vector<LoanPayment>> onData,
                                                  std::function<void(const std::exception&)> onError = {});
  std::optional<LoanLink> loanLinkForExpense(const QString& expenseId);
  // Payment id -> its mirrored transaction; `given` reads a loan given's repayments.
  QHash<QString, LoanPaymentTx> paymentTx(const QString& loanId, bool given = false);
  [[nodiscard]] Subscription watchPaymentTx(const QString& loanId, bool given,
                                            dao::OnData<QHash<QString, LoanPaymentTx>> onData,
                                            std::function<void(const std::exception&)> onError = {});

  QString insertLoan(const LoanInput& loan);
  int updateLoan(const QString& id, const LoanInput& loan);
  // Writes only what the setup step edits (name, balances, lender text and
  // id, portal address, type, APR, payment), so a loan made elsewhere keeps
  // its due day, dates, notes, bank account, currency and net-worth flag.
  int updateLoanBasics(const QString& id, const LoanInput& loan);
  int archiveLoan(const QString& id);

  // Throws StateError "Loan <id> not found". Returns the payment id.
  QString logPayment(const QString& loanId, const LoanPaymentInput& payment);
  void attachExpenseToLoan(const QString& expenseId, const QString& loanId,
                           std::optional<double> explicitNewBalance = std::nullopt,
                           std::optional<double> interestPortion = std::nullopt,
                           std::optional<double> principalPortion = std::nullopt);
  void updatePayment(const QString& paymentId, const LoanPaymentUpdate& payment);
  void syncPaymentFromExpense(const QString& expenseId);
  void hidePayment(const QString& paymentId);
  void hidePaymentForExpense(const QString& expenseId);

  // Loans given ---------------------------------------------------------------
  std::vector<LoansGivenData> activeLoansGiven();
  [[nodiscard]] Subscription watchActiveLoansGiven(dao::OnData<std::vector<LoansGivenData>> onData,
                                                   std::function<void(const std::exception&)> onError = {});
  [[nodiscard]] Subscription watchSettledLoansGiven(dao::OnData<std::vector<LoansGivenData>> onData,
                                                    std::function<void(const std::exception&)> onError = {});
  [[nodiscard]] Subscription watchLoanGiven(const QString& id, dao::OnData<std::optional<LoansGivenData>> onData,
                                            std::function<void(const std::exception&)> onError = {});
  std::optional<LoansGivenData> getLoanGivenById(const QString& id);
  [[nodiscard]] Subscription watchPaymentsForLoanGiven(const QString& loanGivenId,
                                                       dao::OnData<std::vector<LoanGivenPayment>> onData,
                                                       std::function<void(const std::exception&)> onError = {});
  std::optional<LoanGivenLink> loanLinkForIncome(const QString& moneyReceivedId);

  QString insertLoanGiven(const QString& borrowerName, double principal, qint64 lentDate,
                          std::optional<double> expectedMonthlyPayment, const std::optional<QString>& notes);
  int updateLoanGiven(const QString& id, const QString& borrowerName, std::optional<double> expectedMonthlyPayment,
                      const std::optional<QString>& notes);
  int settleLoanGiven(const QString& id);
  int archiveLoanGiven(const QString& id);
  // Throws StateError "Loan given <id> not found" (hidden counts as missing).
  // True when nothing is owed any more.
  bool logLoanGivenPayment(const QString& loanGivenId, const LoanGivenRepaymentInput& repayment);
  void syncGivenPaymentFromIncome(const QString& moneyReceivedId);
  void hideLoanGivenPayment(const QString& paymentId);
  void hideGivenPaymentForIncome(const QString& moneyReceivedId);

 private:
  // Payment writes.
  std::optional<LoanPayment> paymentForExpense(const QString& expenseId);
  QString insertLoanSide(const Loan& loan, const std::optional<QString>& bankAccountId, const QString& currency,
                         const QString& expenseId, std::optional<double> explicitNewBalance, double amount,
                         std::optional<double> interestPortion, qint64 paymentDate,
                         std::optional<double> principalPortion, qint64 now);
  void hideLoanSide(const LoanPayment& payment, qint64 now);
  // Loans given.
  std::optional<LoanGivenPayment> givenPaymentForIncome(const QString& moneyReceivedId);
  void moveOutstanding(const QString& loanGivenId, qint64 now, double change);
  void hideGivenSide(const LoanGivenPayment& payment, qint64 now);
  std::optional<LoansGivenData> visibleLoanGiven(const QString& id);

  AppDatabase& db_;
};

// The principal a stored payment took off the balance: its principal part,
// else balance before minus after, else unknown.
std::optional<double> storedPrincipal(const LoanPayment& payment);

}  // namespace cw
