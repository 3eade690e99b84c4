#pragma once

#include <QPointer>
#include <QWidget>
#include <optional>
#include <vector>

#include "core/database/change_notifier.h"
#include "core/database/daos/investments_dao.h"
#include "features/investments/ui/components/investment_list_views.h"

class QVBoxLayout;

namespace cw {

class DesktopAccountsShell;

// Records the introduction as seen, then opens the form for a new
// investment account (a dialog from a window of 700, else a page). A failed
// write is said and keeps the form closed; false then.
bool openAddInvestmentAccount(QWidget* context);
// "AddInvestmentAccount": openAddInvestmentAccount for other features.
void registerInvestmentOpeners();

// "/investments": nothing until the introduction flag is read; then from
// 700 pixels of width outside the accounts workspace the workspace on its
// investments section, otherwise the narrow list (or the introduction
// before the first account while it has not been seen).
class InvestmentsScreen : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kShellWidth = 700;
  explicit InvestmentsScreen(QWidget* parent = nullptr);
  bool introChecked() const { return introChecked_; }
  bool introSeen() const { return introSeen_; }
  DesktopAccountsShell* shell() const;
  QWidget* content() const { return current_; }

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  void arrange(bool force = false);
  void showNarrow();
  void openAdd();

  bool introSeen_ = false;
  bool introChecked_ = false;
  std::optional<bool> wide_;
  std::vector<InvestmentAccountWithSnapshot> accounts_;
  Subscription sub_;
  QPointer<QWidget> current_;
};

// The investments section of the accounts workspace: header with the list
// style, the saved-style note, the summary strip and the accounts in the
// chosen style.
class InvestmentsInlineBody : public QWidget {
  Q_OBJECT
 public:
  explicit InvestmentsInlineBody(QWidget* parent = nullptr);
  const std::vector<InvestmentAccountWithSnapshot>& accounts() const { return accounts_; }
  const BrokerMap& brokers() const { return brokers_; }

 private:
  void rebuild();

  BrokerMap brokers_;
  std::vector<InvestmentAccountWithSnapshot> accounts_;
  bool waiting_ = false;  // for the accounts' first read
  Subscription sub_;
  QVBoxLayout* column_;
};

// "InvestmentsScreen" and "InvestmentsInlineBody" by class name.
void registerInvestmentsHubScreens();

}  // namespace cw
