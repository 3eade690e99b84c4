#pragma once

#include <QString>
#include <map>
#include <optional>
#include <vector>

#include "core/database/change_notifier.h"
#include "core/database/daos/dao_helpers.h"
#include "core/database/tables/crypto_cost_basis_table.h"
#include "core/database/tables/four_oh_one_k_contributions_table.h"
#include "core/database/tables/investment_accounts_table.h"
#include "core/database/tables/investment_snapshots_table.h"

namespace cw {

class AppDatabase;

// An investment account with its latest and first visible check-ins and
// the money moved in and out after them.
struct InvestmentAccountWithSnapshot {
  InvestmentAccount account;
  std::optional<double> latestBalance;
  std::optional<qint64> latestSnapshotDate;
  std::optional<double> firstSnapshotBalance;
  double contributionSum = 0;           // expenses strictly after the first check-in (all without one)
  double withdrawalSum = 0;             // money received, likewise
  double postSnapshotContribSum = 0;    // expenses strictly after the latest check-in (after 0 without one)
  double postSnapshotWithdrawalSum = 0; // money received, likewise
};

struct InvestmentAccountInput {
  QString name;
  std::optional<QString> accountType;
  std::optional<QString> institution;
  std::optional<QString> notes;
  double totalContributions = 0.0;
  bool track401k = false;
  bool trackCrypto = false;
};

// The notes of a paycheck's two payroll parts: the employee's own deferral
// and the employer's match.
inline const QString kMyContributionNote = QStringLiteral("My contribution");
inline const QString kEmployerMatchNote = QStringLiteral("Employer match");

struct NewContribution {
  QString accountId;
  qint64 periodStart = 0;
  qint64 periodEnd = 0;
  double employeeContribution = 0;
  double employerMatch = 0;
  QString currency = QStringLiteral("USD");
};

class InvestmentsDao {
 public:
  explicit InvestmentsDao(AppDatabase& db) : db_(db) {}

  std::vector<InvestmentAccountWithSnapshot> accountsWithSnapshot();
  [[nodiscard]] Subscription watchAccountsWithSnapshot(dao::OnData<std::vector<InvestmentAccountWithSnapshot>> onData,
                                                       std::function<void(const std::exception&)> onError = {});
  // Visible accounts' names by id: read from the accounts alone, so no
  // expense or income write runs it again.
  std::map<QString, QString> accountNames();
  [[nodiscard]] Subscription watchAccountNames(dao::OnData<std::map<QString, QString>> onData,
                                               std::function<void(const std::exception&)> onError = {});
  std::optional<InvestmentAccount> getAccountById(const QString& id);
  [[nodiscard]] Subscription watchSnapshotsForAccount(const QString& accountId,
                                                      dao::OnData<std::vector<InvestmentSnapshot>> onData,
                                                      std::function<void(const std::exception&)> onError = {});
  [[nodiscard]] Subscription watchContributionsForAccount(const QString& accountId,
                                                          dao::OnData<std::vector<FourOhOneKContribution>> onData,
                                                          std::function<void(const std::exception&)> onError = {});
  [[nodiscard]] Subscription watchCryptoBasisForAccount(const QString& accountId,
                                                        dao::OnData<std::vector<CryptoCostBasi>> onData,
                                                        std::function<void(const std::exception&)> onError = {});

  QString insertAccount(const InvestmentAccountInput& account);
  // Writes every column, "USD" as currency.
  void updateAccount(const QString& id, const InvestmentAccountInput& account);
  void archiveAccount(const QString& id);
  QString insertSnapshot(const QString& accountId, double balance, qint64 snapshotDate,
                         const std::optional<QString>& notes = std::nullopt,
                         const QString& currency = QStringLiteral("USD"));
  void updateSnapshot(const QString& id, double balance, qint64 snapshotDate, const std::optional<QString>& notes);
  void hideSnapshot(const QString& id);
  QString insertContribution(const NewContribution& contribution);
  // A paycheck's 401(k) contribution as the investment screens list it: the
  // 401(k) row for its period and its payroll parts, expenses of no bank
  // account credited to the account and named `merchant` ("My
  // contribution", then "Employer match" when above 0), in one transaction.
  QString insertPayrollContribution(const NewContribution& contribution, const QString& merchant);

  static const QStringList& accountsWithSnapshotTables();

 private:
  InvestmentAccountsCompanion accountValues(const InvestmentAccountInput& in) const;

  AppDatabase& db_;
};

}  // namespace cw
