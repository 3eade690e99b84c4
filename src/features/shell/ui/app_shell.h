#pragma once

#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>

#include "core/database/change_notifier.h"
#include "core/database/daos/investments_dao.h"
#include "core/database/tables/loans_table.h"
#include "core/database/tables/paycheck_presets_table.h"
#include "features/shell/shell_tabs.h"

class QStackedWidget;
class QToolButton;
class QPushButton;

namespace cw {

class AppDatabase;
class SecureStorage;
class CoinwrenStatusMark;

// What the shell and its add menu read; the composition root wires them.
struct ShellServices {
  SecureStorage* secureStorage = nullptr;
  // The month's reconciliation value (0, 1, 2) for [fromMs, toMs].
  std::function<int(AppDatabase&, qint64 fromMs, qint64 toMs)> reconciliationStatus;
  // Facts the add menu is built from.
  std::function<int(AppDatabase&)> visibleBankAccountCount;
  // Active, visible presets by name.
  std::function<std::vector<PaycheckPreset>(AppDatabase&)> paycheckPresets;
  // Visible loans, largest current balance first.
  std::function<std::vector<Loan>(AppDatabase&)> loans;
  std::function<std::vector<InvestmentAccountWithSnapshot>(AppDatabase&)> investmentAccounts;
  std::function<bool(AppDatabase&)> visionReady;
  std::function<bool(AppDatabase&)> statementImportReady;
  // Builds a tab's screen; none gives a placeholder naming it.
  std::function<QWidget*(int tab)> tabScreen;
  int updateCheckDelayMs = 5000;
  QString supportAddress;
};
ShellServices& shellServices();

// Any code asks the shell to select a tab through this value.
class ShellTabRequests : public QObject {
  Q_OBJECT
 public:
  static ShellTabRequests& instance();
  std::optional<int> value() const { return value_; }
  void set(std::optional<int> v) {
    value_ = v;
    Q_EMIT changed();
  }
 Q_SIGNALS:
  void changed();

 private:
  std::optional<int> value_;
};

// Selects a shell tab from anywhere: at once inside the shell, else by popping
// the root navigator back to the shell and posting the request.
void goToShellTab(QWidget* context, int tab);

// The main screen after unlock: six tabs beside a rail (900 px and wider) or
// under a top bar and above a bottom bar.
class AppShell : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kRailBreakpoint = 900;
  explicit AppShell(QWidget* parent = nullptr);
  ~AppShell() override;

  int currentTab() const { return tab_; }
  // Selects a tab, building its screen the first time.
  void selectTab(int tab);
  // A tab's screen, or null while it has not been selected yet.
  QWidget* tabPage(int tab) const;
  bool wideLayout() const { return wide_; }
  int reconciliationStatus() const { return status_; }
  // The enclosing shell of a widget, if any.
  static AppShell* maybeOf(const QWidget* inside);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void ensureTabBuilt(int tab);
  void buildRail();
  void buildMobile();
  void applyLayout();
  void refreshSelection();
  void refreshUpdateBadges();
  void maybeShowBetaDialog();
  void showIconLegend();
  QWidget* makeBellButton();

  int tab_ = 0;
  std::array<bool, kTabCount> built_{};
  std::array<QWidget*, kTabCount> screens_{};
  int status_ = 0;
  bool wide_ = true;
  bool started_ = false;
  QStackedWidget* pages_ = nullptr;
  QWidget* rail_ = nullptr;
  QWidget* railScroll_ = nullptr;
  QWidget* railDivider_ = nullptr;
  QWidget* topBar_ = nullptr;
  QWidget* bottomBar_ = nullptr;
  QPushButton* mobileFab_ = nullptr;
  CoinwrenStatusMark* mark_ = nullptr;
  QList<QToolButton*> railButtons_;
  QList<QToolButton*> slotButtons_;
  QToolButton* mobileSettings_ = nullptr;
  Subscription statusWatch_;
};

// "Beta Build" notice key for a version.
QString betaDialogKey(const QString& version);
// The notice's text; the contact sentence only when a support address is configured.
QString betaDialogText(const QString& version, const QString& supportAddress);

}  // namespace cw
