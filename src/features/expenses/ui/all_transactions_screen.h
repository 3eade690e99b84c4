/*
 * Keeps a ledger page's state (month, account, kind, search, tags, filter, selected row) in plain
 * members, apart from the widgets built to show it. Const getters expose that state to the code
 * that arranges the page, while the public setters and actions are the entry points for its
 * controls. Layout describes a form the page can take and built_ can hold one, so a wanted form
 * can be compared with a recorded one by ==. Widgets belonging to a built page are held through
 * QPointer, which reads null once the widget is deleted, so those pointers need a check before
 * use.
 */
#pragma once

#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/database/change_notifier.h"
#include "core/database/daos/bank_accounts_dao.h"
#include "core/database/daos/expenses_dao.h"
#include "core/database/daos/goal_progress.h"
#include "core/database/tables/paycheck_presets_table.h"
#include "features/expenses/account_ledger_logic.h"
#include "features/expenses/ui/components/mixed_recent_body.h"
#include "features/expenses/ui/components/mixed_tx_detail.h"
#include "features/expenses/ui/components/tx_body.h"
#include "features/expenses/ui/components/tx_filter.h"
#include "shared/widgets/tx_row_data.h"

class QLineEdit;
class QVBoxLayout;
class QStackedLayout;

namespace cw {

class AllBody;
class ExpenseTableView;
class GroupedExpenseList;
class LedgerView;
class MixedMonthlyBody;
class MixedRecentBody;
class MonthStatsBar;
class TxSearchBar;

// How a row tapped in the income body reaches a wide host (a registry value).
using TxRowSelectedFn = std::function<void(const TxRowData&)>;

// An empty optional says the opener made no choice, which an empty string or a 0 could not
// express. Year and month are separate optionals, so either can arrive without the other.
struct AllTransactionsArgs {
  std::optional<QString> bankAccountId;
  std::optional<QString> accountName;
  std::optional<int> initialYear;
  std::optional<int> initialMonth;
  bool startInAllMode = false;
  QStringList initialTagIds;
  bool initialIncomeMode = false;
  // Handed in by the account page: the header selects the embedded form.
  QPointer<QWidget> embeddedHeader;
  // The args do not own the handed-in widgets. Each pointer reads null if its widget is deleted
  // elsewhere first, so having been set once does not prove it is still usable.
  QPointer<QWidget> embeddedTabs;
  QPointer<QWidget> embeddedBody;

  // The registry's values under the names above.
  static AllTransactionsArgs fromValues(const QVariantMap& values);
};

// The ledger of every bank account or of one: latest rows or one month,
// as expenses, income or all kinds, with search, filters and tags; for one
// account its balance, month figures and snapshot verdict, and the actions
// that add rows to it.
class AllTransactionsScreen : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kWideWidth = 900;
  static constexpr int kPanelWidth = 360;
  static constexpr int kNarrowColumn = 640;
  static constexpr int kTopSideBySide = 1041;
  static constexpr int kEmbeddedSegmentWidth = 380;
  // Unlike the constants above, this is writable at run time and shared by all instances, and it
  // needs a definition in a source file.
  static int searchDebounceMs;

  enum class Arrangement { narrow, wide, embedded, accountPage };
  enum class Content { none, mixedRecent, mixedMonthly, income, expenses, all };

  explicit AllTransactionsScreen(AllTransactionsArgs args, QWidget* parent = nullptr);
  ~AllTransactionsScreen() override;

  // State, as the arrangements read it.
  const AllTransactionsArgs& args() const { return args_; }
  Arrangement arrangement() const { return arrangement_; }
  QString title() const;
  LedgerKind txMode() const { return txMode_; }
  bool showRecent() const { return showRecent_; }
  bool searchMode() const { return searchMode_; }
  int year() const { return month_.year; }
  int month() const { return month_.month; }
  bool isCurrentMonth() const;
  // Returns a reference to the live member, as the getters below do for class types. The value
  // behind it changes with the next setter call, so a caller that needs the old value must copy
  // it.
  const std::optional<QString>& selectedAccountId() const { return selectedAccountId_; }
  const std::optional<TxRowData>& selectedRow() const { return selectedRow_; }
  const QStringList& tagIds() const { return tagIds_; }
  const TxFilter& filter() const { return filter_; }
  const std::optional<QString>& selectedCategory() const { return selectedCategory_; }
  const QString& viewMode() const { return viewMode_; }
  const std::optional<BankAccountWithSnapshot>& account() const { return account_; }
  const std::vector<BankAccountWithSnapshot>& bankAccounts() const { return bankAccounts_; }
  const std::vector<GoalWithProgress>& accountGoals() const { return accountGoals_; }
  double monthIn() const { return monthIn_; }
  double monthOut() const { return monthOut_; }
  double monthPending() const { return monthPending_; }
  QLineEdit* searchField() const { return search_; }
  const QString& appliedSearch() const { return searchText_; }
  bool sideBySideTop() const { return sideBySide_; }

  // The content area.
  Content content() const { return content_; }
  QWidget* contentWidget() const { return contentWidget_; }
  // The expense list: what is listed, the chips offered and the empty text
  // (nothing while listed, or for the empty month view).
  const std::vector<ExpenseWithCategory>& shownExpenses() const { return shown_; }
  const std::vector<TxSearchCategoryOption>& expenseCategories() const { return categories_; }
  std::optional<QString> expenseEmptyText() const { return emptyText_; }
  bool tagFilterHeaderShown() const;
  // Tests panelHost_, whereas sidePanel() returns panel_. These are two separate QPointers, so a
  // true result here does not promise a non-null sidePanel().
  bool sidePanelShown() const { return panelHost_ != nullptr; }
  QWidget* sidePanel() const { return panel_; }
  // MonthStatsBar is only forward-declared here, and turning a QPointer into a plain pointer needs
  // the complete type, so this getter cannot have an inline body the way contentWidget() does.
  MonthStatsBar* monthStatsBar() const;

  // What the controls do.
  void setTxMode(LedgerKind kind);
  void prevMonth();
  void nextMonth();
  void toggleRecent();
  // "recent", "month" or "search".
  void chooseViewSegment(const QString& value);
  void chooseKindMenu(const QString& value);
  // Taken by value, so a caller may pass selectedAccountId() itself and the argument survives the
  // member being overwritten. setFilter() takes a reference instead, which aliases filter_ when
  // the caller passes filter().
  void setSelectedAccount(std::optional<QString> id);
  void setTags(QStringList ids);
  void setSelectedCategory(std::optional<QString> choice);
  void setFilter(const TxFilter& filter);
  void selectRow(std::optional<TxRowData> row);
  void openFilterSheet();
  void openTagPicker();

  // The bank actions.
  void showBankTransactionChoice();
  void addExpenseForAccount();
  void addIncomeForAccount();
  void addExpense();
  void addIncomeSheet();
  void addSnapshot();
  void addTransfer();
  void addPaycheck(const std::vector<PaycheckPreset>& presets);
  void openBatchExpenses();
  void editAccount();

  // Builds a new screen of one account and month (the bodies' link).
  static QWidget* buildForAccount(const QString& accountId, const std::optional<QString>& accountName, int year,
                                  int month);

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  // Width is kept apart from the arrangement, because one arrangement can be built in more than
  // one way: buildNarrow() takes a wide flag of its own.
  struct Layout {
    Arrangement arrangement = Arrangement::narrow;
    bool wide = false;
    bool sideBySide = false;
    // Compares all three fields, and a field added later joins in by itself. For example {narrow,
    // true, false} and {narrow, false, false} are unequal, so a change of width alone counts as a
    // different layout.
    bool operator==(const Layout&) const = default;
  };
  Layout wantedLayout() const;
  void relayoutIfNeeded();
  void rebuild();
  void rescueHandedIn();
  QLineEdit* claimSearchField();
  QWidget* buildNarrow(bool wide);
  QWidget* buildWideAccount();
  QWidget* buildEmbedded();
  QWidget* buildAccountPage();
  QWidget* buildContent(bool wide);
  QWidget* buildExpenseContent(bool wide);
  QWidget* buildIncomeBody();
  QWidget* viewModeSegment();
  QWidget* kindChip();
  QWidget* tagChips();
  QWidget* searchBarForTransactions();
  QWidget* accountBanners(bool withGoals, bool compact);
  QWidget* goalsSection();
  void refreshExpenseList();
  void refreshSidePanel();
  void subscribeExpenses();
  void onSearchChanged(const QString& text);
  void applySearch();
  void loadBankAccounts();
  void loadBankAccount();
  void loadViewMode();
  void loadLastMode();
  void resetMonthStats();
  void setMonthStats(double in, double out, double pending);
  AccountPageBuilder accountBuilder() const;
  AllBodyArgs allBodyArgs(bool wide);
  MixedRecentBodyArgs recentBodyArgs() const;

  AllTransactionsArgs args_;
  LedgerMonth month_;
  bool showRecent_ = true;
  bool searchMode_ = false;
  double monthIn_ = 0, monthOut_ = 0, monthPending_ = 0;
  LedgerKind txMode_ = false;
  std::optional<QString> selectedAccountId_;
  std::vector<BankAccountWithSnapshot> bankAccounts_;
  QString viewMode_ = QStringLiteral("ledger");
  std::optional<TxRowData> selectedRow_;
  std::vector<GoalWithProgress> accountGoals_;
  // Sole owner of the watch: resetting or replacing this pointer destroys the previous one.
  std::unique_ptr<GoalProgressWatch> goalsWatch_;
  std::optional<BankAccountWithSnapshot> account_;
  TxFilter filter_;
  // Has no default value here, so the constructor must set it before searchField() hands it out.
  // The same goes for root_ below.
  QLineEdit* search_;
  QString searchText_;
  // Held by value like the other state, so it is destroyed before the QWidget base deletes the
  // child widgets. Code that runs while a child is being destroyed must not reach back into these
  // members.
  QTimer debounce_;
  QString pendingSearch_;
  std::optional<QString> selectedCategory_;
  QStringList tagIds_;
  Subscription accountsLoad_, accountLoad_;

  // The page as built.
  Arrangement arrangement_ = Arrangement::narrow;
  bool sideBySide_ = false;
  // An empty optional compares unequal to any Layout, so a comparison made before anything is
  // recorded comes out as a change.
  std::optional<Layout> built_;
  QVBoxLayout* root_;
  QPointer<QWidget> page_;
  Content content_ = Content::none;
  QPointer<QWidget> contentWidget_;
  QPointer<QWidget> panelHost_;
  QPointer<QWidget> panel_;
  QPointer<MonthStatsBar> statsBar_;
  QPointer<MixedRecentBody> recentBody_;
  QPointer<AllBody> allBody_;
  QPointer<QVBoxLayout> incomeSlot_;
  bool contentWide_ = false;

  // The expense list's source and views.
  Subscription expensesSub_;
  QString expensesKey_;
  // No value and an engaged but empty vector are different states, so code has to test the
  // optional before it treats the list as having no rows.
  std::optional<std::vector<ExpenseWithCategory>> expenses_;
  // Holds its own copies of rows, not a view into expenses_, so replacing expenses_ does not
  // update it until it is filled again.
  std::vector<ExpenseWithCategory> shown_;
  std::vector<TxSearchCategoryOption> categories_;
  std::optional<QString> emptyText_;
  QPointer<TxSearchBar> expenseBar_;
  QPointer<QVBoxLayout> expenseSlot_;
  QPointer<QWidget> expenseView_;
};

// Registers the ledger for its openers and the account page's embedded form.
void registerAllTransactionsScreens();

}  // namespace cw

// Lets the callback travel inside a QVariant, as the values in a QVariantMap must. The macro
// specialises a Qt template, so it has to stand at global scope, after the namespace is closed.
Q_DECLARE_METATYPE(cw::TxRowSelectedFn)
