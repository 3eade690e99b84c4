#pragma once

#include <QString>
#include <QWidget>
#include <memory>
#include <vector>

#include "core/database/change_notifier.h"
#include "core/database/daos/bank_accounts_dao.h"
#include "core/database/daos/cc_models.h"
#include "core/database/daos/goal_progress.h"
#include "core/database/daos/investments_dao.h"
#include "core/database/daos/loans_dao.h"

class QVBoxLayout;

namespace cw {

// One line of the accounts page, as shown.
struct AccountsSettingsRow {
  QString kind;  // "bank", "card", "investment", "loan", "loanGiven", "goal"
  QString id;
  QColor color;
  QString name;
  QString subtitle;  // parts joined by " · "
  QString amount;    // empty when none
};

// Every account, card, investment, loan and goal of the profile, live, each
// opening its own form.
class AccountsSettingsScreen : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kMaxWidth = 700;

  explicit AccountsSettingsScreen(QWidget* parent = nullptr);
  ~AccountsSettingsScreen() override;

  // "401k", "Roth IRA", "Traditional IRA", "Brokerage", "Crypto", else "Other".
  static QString investmentTypeLabel(const std::optional<QString>& type);
  static QString loanTypeLabel(const std::optional<QString>& type);

  static AccountsSettingsRow bankRow(const BankAccountWithSnapshot& a);
  static AccountsSettingsRow cardRow(const CreditCardWithStats& c);
  static AccountsSettingsRow investmentRow(const InvestmentAccountWithSnapshot& i);
  static AccountsSettingsRow loanRow(const LoanWithPayments& l);
  static AccountsSettingsRow loanGivenRow(const LoansGivenData& l);
  static AccountsSettingsRow goalRow(const GoalWithProgress& g);

  // The rows of each section as shown now (empty until its list arrives).
  std::vector<AccountsSettingsRow> rows() const;
  void openRow(const AccountsSettingsRow& row);
  void add(const QString& kind);

 private:
  void rebuild();
  QWidget* section(const QString& title, const QString& kind, const std::vector<AccountsSettingsRow>& rows,
                   const QString& emptyText);

  QVBoxLayout* list_;
  std::vector<BankAccountWithSnapshot> banks_;
  std::vector<CreditCardWithStats> cards_;
  std::vector<InvestmentAccountWithSnapshot> investments_;
  std::vector<LoanWithPayments> loans_;
  std::vector<LoansGivenData> loansGiven_;
  std::vector<GoalWithProgress> goals_;
  std::vector<Subscription> watches_;
  std::unique_ptr<GoalProgressWatch> goalsWatch_;
  bool rebuildQueued_ = false;
};

void registerAccountsSettingsScreen();

}  // namespace cw
