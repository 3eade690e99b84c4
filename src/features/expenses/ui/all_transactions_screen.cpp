/*
 * Shows the transactions of one bank account or of all accounts, for a month or as recent entries.
 * The kind, month, tags, account and search state feed two decisions: wantedLayout() picks the
 * arrangement of the page and buildContent() picks the list inside it. Changes that alter the page
 * go through rebuild(), which takes back the search field and the handed-in widgets before it
 * discards the old page. Search, filter, category and row changes update the current list or side
 * panel in place. Database callbacks hold a QPointer to the screen and leave it alone once it is
 * gone.
 */
#include "features/expenses/ui/all_transactions_screen.h"

#include <QTimer>

#include <QAction>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QResizeEvent>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "core/app_session.h"
#include "core/clock.h"
#include "core/database/app_database_daos.h"
#include "core/error_logger.h"
#include "shared/navigation/ui/app_navigator.h"
#include "features/accounts/ui/desktop_accounts_shell.h"
#include "features/expenses/ui/all_transactions_screen/account_widgets.h"
#include "features/expenses/ui/components/grouped_expense_list.h"
#include "features/expenses/ui/components/ledger_view.h"
#include "features/expenses/ui/components/mixed_monthly_body.h"
#include "features/expenses/ui/components/mixed_recent_body.h"
#include "features/expenses/ui/components/table_view.h"
#include "features/expenses/ui/components/tx_body.h"
#include "features/expenses/ui/components/transactions_filter_bar.h"
#include "features/expenses/ui/components/tx_detail_panel.h"
#include "features/expenses/ui/expense_detail_screen.h"
#include "features/goals/ui/components/account_goals_section.h"
#include "shared/widgets/tag_picker_sheet.h"
#include "shared/widgets/discard_widget.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/tx_search_bar.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

int AllTransactionsScreen::searchDebounceMs = 300;

namespace {

// Goes through nowMs() rather than the system date, so the screen follows the same clock as its
// callers.
QDate allTxToday() { return QDateTime::fromMSecsSinceEpoch(nowMs()).date(); }

// An empty string counts as unset, like a missing key: an accountName of "" gives nullopt, and
// title() then falls back to "All Transactions".
std::optional<QString> allTxTextValue(const QVariantMap& values, const char* key) {
  const QVariant v = values.value(QString::fromLatin1(key));
  if (!v.isValid() || v.isNull()) return std::nullopt;
  const QString text = v.toString();
  if (text.isEmpty()) return std::nullopt;
  return text;
}

// Accepts what QVariant can convert, so the text "12" gives 12, while "abc" or a missing key gives
// nullopt instead of 0.
std::optional<int> intValue(const QVariantMap& values, const char* key) {
  const QVariant v = values.value(QString::fromLatin1(key));
  bool ok = false;
  const int n = v.toInt(&ok);
  if (!v.isValid() || !ok) return std::nullopt;
  return n;
}

// Null when the key is missing or holds something other than a widget pointer.
QWidget* widgetValue(const QVariantMap& values, const char* key) {
  return values.value(QString::fromLatin1(key)).value<QWidget*>();
}

// The table's account column: two or more accounts, or any expense tied to one.
bool tableShowsAccount(const std::vector<ExpenseWithCategory>& items,
                       const std::vector<BankAccountWithSnapshot>& accounts) {
  // With several accounts the column tells them apart even if none of the listed expenses has an
  // account.
  if (accounts.size() >= 2) return true;
  for (const ExpenseWithCategory& e : items)
    if (e.expense.bankAccountId) return true;
  return false;
}

}  // namespace

// Entry for callers that know the screen by its registered values alone. Missing keys turn into
// nullopt, false, an empty list or a null widget, so a caller passes just what it needs.
AllTransactionsArgs AllTransactionsArgs::fromValues(const QVariantMap& values) {
  AllTransactionsArgs a;
  a.bankAccountId = allTxTextValue(values, "bankAccountId");
  a.accountName = allTxTextValue(values, "accountName");
  a.initialYear = intValue(values, "initialYear");
  a.initialMonth = intValue(values, "initialMonth");
  a.startInAllMode = values.value(QStringLiteral("startInAllMode")).toBool();
  a.initialTagIds = values.value(QStringLiteral("initialTagIds")).toStringList();
  a.initialIncomeMode = values.value(QStringLiteral("initialIncomeMode")).toBool();
  a.embeddedHeader = widgetValue(values, "embeddedHeader");
  a.embeddedTabs = widgetValue(values, "embeddedTabs");
  a.embeddedBody = widgetValue(values, "embeddedBody");
  return a;
}

AllTransactionsScreen::AllTransactionsScreen(AllTransactionsArgs args, QWidget* parent)
    : QWidget(parent), args_(std::move(args)) {
  setObjectName(QStringLiteral("AllTransactionsScreen"));
  root_ = new QVBoxLayout(this);
  root_->setContentsMargins(0, 0, 0, 0);
  root_->setSpacing(0);
  // Handed-in views belong to this screen while it shows them.
  for (QWidget* w : {args_.embeddedHeader.data(), args_.embeddedTabs.data(), args_.embeddedBody.data()})
    if (w) {
      w->setParent(this);
      // Hidden until an arrangement places them; a visible child outside a layout would be painted
      // over the page.
      w->hide();
    }

  // One field serves the whole life of the screen, so its text survives page changes.
  // claimSearchField() lends it to a search bar and rescueHandedIn() takes it back.
  search_ = new QLineEdit(this);
  search_->setObjectName(QStringLiteral("searchField"));
  search_->hide();
  debounce_.setSingleShot(true);
  connect(&debounce_, &QTimer::timeout, this, &AllTransactionsScreen::applySearch);
  connect(search_, &QLineEdit::textChanged, this, &AllTransactionsScreen::onSearchChanged);

  tagIds_ = args_.initialTagIds;
  // Turns the arguments and today's date into the first month, kind and recent or month view; what
  // the caller left open is decided there.
  const LedgerStart start = ledgerStart({args_.bankAccountId, args_.initialYear, args_.initialMonth,
                                         args_.startInAllMode, args_.initialTagIds, args_.initialIncomeMode},
                                        allTxToday());
  month_ = {start.year, start.month};
  showRecent_ = start.showRecent;
  selectedAccountId_ = args_.bankAccountId;
  txMode_ = start.kind;
  // With a fixed account the screen reads that account and watches its goals. Without one it needs
  // the account list and may take up the kind stored by the last all-accounts screen.
  if (args_.bankAccountId) {
    loadBankAccount();
    if (AppSession* session = AppSession::current()) {
      AppDatabase& db = session->database();
      QPointer<AllTransactionsScreen> self(this);
      goalsWatch_ = savingsDao(db).watchGoalsWithProgress(
          GoalProgressWatch::estimatedBalances(db), [self](const std::vector<GoalWithProgress>& goals) {
            if (!self) return;
            std::vector<GoalWithProgress> mine;
            for (const GoalWithProgress& g : goals)
              if (g.goal.goalAccountId == self->args_.bankAccountId) mine.push_back(g);
            // The ids are compared in list order, so the same goals in another order also count as
            // changed: a, b against b, a leads to a rebuild.
            auto ids = [](const std::vector<GoalWithProgress>& list) {
              QStringList out;
              for (const GoalWithProgress& g : list) out << g.goal.id;
              return out;
            };
            // Another set of goals rebuilds the page; new amounts only
            // refresh the goals strip.
            const bool changed = ids(mine) != ids(self->accountGoals_);
            // Stored before rebuild(), and after the comparison that still needs the old list.
            self->accountGoals_ = std::move(mine);
            if (changed) {
              self->rebuild();
              return;
            }
            for (AccountGoalsSection* section : self->findChildren<AccountGoalsSection*>())
              section->setGoals(self->accountGoals_);
          });
    }
  } else {
    loadBankAccounts();
    if (start.readLastMode) loadLastMode();
  }
  loadViewMode();
  // Forces a build here, after the stored modes were read, even if one of the loads above has
  // already built a page. The width and parents may still change, so showEvent() and resizeEvent()
  // check the layout again.
  built_.reset();
  relayoutIfNeeded();
}

// Stops the timer and the watches first, so that none of them calls back while the members are
// being destroyed.
AllTransactionsScreen::~AllTransactionsScreen() {
  debounce_.stop();
  expensesSub_.cancel();
  goalsWatch_.reset();
}

QString AllTransactionsScreen::title() const {
  if (!args_.accountName) return QStringLiteral("All Transactions");
  return *args_.accountName + QStringLiteral(" Transactions");
}

bool AllTransactionsScreen::isCurrentMonth() const { return month_.isCurrent(allTxToday()); }

MonthStatsBar* AllTransactionsScreen::monthStatsBar() const { return statsBar_; }

bool AllTransactionsScreen::tagFilterHeaderShown() const {
  return contentWidget_ && contentWidget_->findChild<TagFilterHeader*>() != nullptr;
}

// A plain function of this signature, so that lists and panels can open an account's page through
// accountBuilder() without knowing this class.
QWidget* AllTransactionsScreen::buildForAccount(const QString& accountId, const std::optional<QString>& accountName,
                                                int year, int month) {
  AllTransactionsArgs a;
  a.bankAccountId = accountId;
  a.accountName = accountName;
  a.initialYear = year;
  a.initialMonth = month;
  return new AllTransactionsScreen(std::move(a));
}

AccountPageBuilder AllTransactionsScreen::accountBuilder() const { return &AllTransactionsScreen::buildForAccount; }

// ---- loads ----

void AllTransactionsScreen::loadBankAccounts() {
  AppSession* session = AppSession::current();
  if (!session) return;
  QPointer<AllTransactionsScreen> self(this);
  // Used as a one-time read: the callback cancels the subscription once a list or an error has
  // arrived.
  accountsLoad_ = bankAccountsDao(session->database())
                      .watchAccountsWithSnapshots(
                          [self](const std::vector<BankAccountWithSnapshot>& list) {
                            if (!self) return;
                            self->accountsLoad_.cancel();
                            // The list feeds the account column and the ledger view, so the page
                            // is built again with it.
                            self->bankAccounts_ = list;
                            self->rebuild();
                          },
                          [self](const std::exception& e) {
                            AppErrorLogger::log(QStringLiteral("Error loading bank accounts"), e);
                            if (self) self->accountsLoad_.cancel();
                          });
}

// Needs a fixed account. Unlike loadBankAccounts() it stores the row without a rebuild.
void AllTransactionsScreen::loadBankAccount() {
  AppSession* session = AppSession::current();
  if (!session || !args_.bankAccountId) return;
  QPointer<AllTransactionsScreen> self(this);
  accountLoad_ = bankAccountsDao(session->database())
                     .watchAccountsWithSnapshots(
                         [self](const std::vector<BankAccountWithSnapshot>& list) {
                           if (!self) return;
                           self->accountLoad_.cancel();
                           // Cleared first, so an account missing from the list leaves no stale
                           // row behind.
                           self->account_.reset();
                           for (const BankAccountWithSnapshot& a : list)
                             if (a.id == *self->args_.bankAccountId) {
                               self->account_ = a;
                               break;
                             }
                         },
                         [self](const std::exception& e) {
                           AppErrorLogger::log(QStringLiteral("Error loading bank account"), e);
                           if (self) self->accountLoad_.cancel();
                         });
}

// A failed read is logged and keeps the current viewMode_. There is no rebuild, as the constructor
// calls this before it builds the page.
void AllTransactionsScreen::loadViewMode() {
  AppSession* session = AppSession::current();
  if (!session) return;
  try {
    viewMode_ = appConfigDao(session->database()).getTransactionViewMode();
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("Error loading view mode"), e);
  }
}

// Overrides the kind that ledgerStart() chose, so it must run before the first build; on failure
// that kind stays.
void AllTransactionsScreen::loadLastMode() {
  AppSession* session = AppSession::current();
  if (!session) return;
  try {
    txMode_ = appConfigDao(session->database()).getTransactionsLastMode();
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("Error loading last mode"), e);
  }
}

// ---- state changes ----

void AllTransactionsScreen::onSearchChanged(const QString& text) {
  // Each keystroke restarts the timer, so applySearch() runs once typing has paused for
  // searchDebounceMs.
  pendingSearch_ = text;
  debounce_.start(searchDebounceMs);
}

void AllTransactionsScreen::applySearch() {
  // Typing a letter and deleting it within the delay ends at the applied text, and the list is
  // left alone.
  if (searchText_ == pendingSearch_) return;
  searchText_ = pendingSearch_;
  // Updates the list in place, because a rebuild would replace the bar the user is typing in.
  // Contents without a case here take no text from searchText_.
  switch (content_) {
    case Content::expenses:
      refreshExpenseList();
      break;
    case Content::mixedRecent:
      if (recentBody_) recentBody_->setArgs(recentBodyArgs());
      break;
    case Content::income:
      if (incomeSlot_) {
        // The income body gets its search text when it is built, so it is replaced while the bar
        // above it stays.
        clearLayoutLater(incomeSlot_);
        incomeSlot_->addWidget(buildIncomeBody(), 1);
      }
      break;
    default:
      break;
  }
}

// An empty kind shows income and expenses together, true income and false expenses. The selected
// row and category belong to the old list and are dropped; the month, the tags and filter_ stay.
void AllTransactionsScreen::setTxMode(LedgerKind kind) {
  txMode_ = kind;
  selectedRow_.reset();
  selectedCategory_.reset();
  rebuild();
  // An account's page leaves the stored kind untouched, so looking at one account does not change
  // how the all-accounts screen opens.
  if (args_.bankAccountId) return;
  // Remembered for the next all-accounts screen; nobody waits for it.
  if (AppSession* session = AppSession::current()) {
    try {
      appConfigDao(session->database()).setTransactionsLastMode(kind);
    } catch (const std::exception& e) {
      AppErrorLogger::log(QStringLiteral("Error saving last mode"), e);
    }
  }
}

// The totals belong to the month being left; zeros stand in until the new month's body reports its
// own through setMonthStats().
void AllTransactionsScreen::resetMonthStats() {
  selectedRow_.reset();
  monthIn_ = monthOut_ = monthPending_ = 0;
}

void AllTransactionsScreen::prevMonth() {
  resetMonthStats();
  month_ = month_.previous();
  rebuild();
}

void AllTransactionsScreen::nextMonth() {
  // The current month is the last one that can be reached.
  if (isCurrentMonth()) return;
  resetMonthStats();
  month_ = month_.next(allTxToday());
  rebuild();
}

void AllTransactionsScreen::toggleRecent() {
  showRecent_ = !showRecent_;
  selectedRow_.reset();
  rebuild();
}

void AllTransactionsScreen::chooseViewSegment(const QString& value) {
  // "search" gives search mode over the recent list, "month" the monthly view, and another value
  // the recent list without search.
  searchMode_ = value == QLatin1String("search");
  showRecent_ = value != QLatin1String("month");
  selectedRow_.reset();
  // The cleared text passes through the debounce as well, so searchText_ still holds the old text
  // during the rebuild below.
  if (!searchMode_) search_->clear();
  rebuild();
  // Opening the search puts the keys in its field.
  if (!searchMode_) return;
  // Once the new page is up (the pressed segment goes with the old one).
  QPointer<AllTransactionsScreen> self(this);
  QTimer::singleShot(0, this, [self] {
    if (!self || !self->searchMode_) return;
    // The shared field comes first; if it is not visible on this page, the first visible mirror
    // gets the focus.
    QLineEdit* field = self->search_->isVisible() ? self->search_ : nullptr;
    for (QLineEdit* e : self->findChildren<QLineEdit*>(QStringLiteral("searchMirror")))
      if (!field && e->isVisible()) field = e;
    if (field) field->setFocus(Qt::OtherFocusReason);
  });
}

void AllTransactionsScreen::chooseKindMenu(const QString& value) { setTxMode(ledgerKindFromMenuValue(value)); }

void AllTransactionsScreen::setSelectedAccount(std::optional<QString> id) {
  // The account of an account page is fixed by its arguments.
  if (args_.bankAccountId) return;
  selectedAccountId_ = std::move(id);
  rebuild();
}

// Needs a full rebuild, since the first tag or the removal of the last one can switch the content,
// for example from the mixed list to expenses.
void AllTransactionsScreen::setTags(QStringList ids) {
  tagIds_ = std::move(ids);
  rebuild();
}

void AllTransactionsScreen::setSelectedCategory(std::optional<QString> choice) {
  // Kept even while another content is up; it takes effect as soon as an expense list is filled.
  selectedCategory_ = std::move(choice);
  if (content_ == Content::expenses) refreshExpenseList();
}

void AllTransactionsScreen::setFilter(const TxFilter& filter) {
  filter_ = filter;
  // The filter works on the expenses already loaded, so neither a new query nor a new page is
  // needed.
  if (content_ == Content::expenses) refreshExpenseList();
}

// nullopt closes the details. The page stays as it is, so the list keeps its scroll position; the
// body just gets new arguments and the side panel is replaced.
void AllTransactionsScreen::selectRow(std::optional<TxRowData> row) {
  selectedRow_ = std::move(row);
  if (allBody_) allBody_->setArgs(allBodyArgs(contentWide_));
  refreshSidePanel();
}

AllBodyArgs AllTransactionsScreen::allBodyArgs(bool wide) {
  AllBodyArgs a;
  a.fromMs = month_.fromMs();
  a.toMs = month_.toMs();
  a.year = month_.year;
  a.month = month_.month;
  a.bankAccountId = selectedAccountId_;
  // The narrow layout gets no selection callbacks, as there is no side panel to fill.
  if (wide) {
    QPointer<AllTransactionsScreen> self(this);
    a.onRowSelected = [self](const TxRowData& r) {
      if (self) self->selectRow(r);
    };
    a.onSelectedRowChanged = [self](std::optional<TxRowData> r) {
      // A report that comes in after the details were closed is ignored, so it cannot open them
      // again.
      if (self && self->selectedRow_) self->selectRow(std::move(r));
    };
    a.selectedRow = selectedRow_;
  }
  return a;
}

MixedRecentBodyArgs AllTransactionsScreen::recentBodyArgs() const {
  MixedRecentBodyArgs a;
  // Needs a selected account: buildContent() picks this body just for that case, and applySearch()
  // asks for these arguments while it is showing.
  a.accountId = *selectedAccountId_;
  a.accountPageBuilder = accountBuilder();
  if (args_.bankAccountId) a.searchController = search_;
  // searchText_ trails the field by the debounce, so leaving search mode hands over an empty text
  // at once instead of the old one.
  a.searchText = searchMode_ ? searchText_ : QString();
  return a;
}

void AllTransactionsScreen::openFilterSheet() {
  QPointer<AllTransactionsScreen> self(this);
  showTxFilterSheet(this, filter_, [self](std::optional<TxFilter> f) {
    // A sheet closed without a choice reports nullopt and keeps the current filter.
    if (self && f) self->setFilter(*f);
  });
}

void AllTransactionsScreen::openTagPicker() {
  QPointer<AllTransactionsScreen> self(this);
  TagPickerSheet::show(this, tagScopeFor(txMode_), tagIds_, [self](std::optional<Tag> tag) {
    // Picking a tag that is already in the filter changes nothing, so no tag is listed twice and
    // no rebuild is spent on it.
    if (!self || !tag || self->tagIds_.contains(tag->id)) return;
    QStringList next = self->tagIds_;
    next << tag->id;
    self->setTags(next);
  });
}

// Equal totals are dropped, so a body that reports the same numbers again does not touch the bar.
// They are stored even when no bar is up.
void AllTransactionsScreen::setMonthStats(double in, double out, double pending) {
  if (in == monthIn_ && out == monthOut_ && pending == monthPending_) return;
  monthIn_ = in;
  monthOut_ = out;
  monthPending_ = pending;
  if (statsBar_) statsBar_->setStats(in, out, pending);
}

// ---- content ----

QWidget* AllTransactionsScreen::buildContent(bool wide) {
  // Set before the bodies are built, since buildIncomeBody() and refreshExpenseList() read it.
  contentWide_ = wide;
  // These point into the page being replaced. Kinds of content that do not set them leave them
  // null, and the update methods test for that. A cleared expenseView_ also keeps
  // refreshExpenseList() from reusing a view of the old page.
  recentBody_.clear();
  allBody_.clear();
  incomeSlot_.clear();
  expenseBar_.clear();
  expenseSlot_.clear();
  expenseView_.clear();
  const bool account = selectedAccountId_.has_value();
  const bool tags = !tagIds_.isEmpty();
  QPointer<AllTransactionsScreen> self(this);
  QWidget* w = nullptr;
  // Tags rule out the mixed lists: without a kind, a tag filter leads to the expenses, while an
  // income kind keeps the income list and passes the tags to it. Without kind, tags and account,
  // AllBody is shown in both the recent and the month view.
  if (!tags && showRecent_ && !txMode_ && account) {
    content_ = Content::mixedRecent;
    auto* body = new MixedRecentBody(recentBodyArgs());
    recentBody_ = body;
    w = body;
  } else if (!tags && !showRecent_ && !txMode_ && account) {
    content_ = Content::mixedMonthly;
    MixedMonthlyBodyArgs a;
    a.accountId = *selectedAccountId_;
    a.fromMs = month_.fromMs();
    a.toMs = month_.toMs();
    a.year = month_.year;
    a.month = month_.month;
    a.accountPageBuilder = accountBuilder();
    // On an account's own page the totals go to the month bar of the screen; otherwise no totals
    // callback is set.
    a.embedded = args_.bankAccountId.has_value();
    if (args_.bankAccountId)
      a.onTotals = [self](double in, double out, double pending) {
        if (self) self->setMonthStats(in, out, pending);
      };
    w = new MixedMonthlyBody(std::move(a));
  } else if (txMode_ && *txMode_) {
    content_ = Content::income;
    auto* box = new QWidget;
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    TxSearchBar::Config config;
    config.hint = QStringLiteral("Search income...");
    v->addWidget(new TxSearchBar(std::move(config), claimSearchField()));
    auto* slot = new QVBoxLayout;
    slot->setContentsMargins(0, 0, 0, 0);
    v->addLayout(slot, 1);
    incomeSlot_ = slot;
    slot->addWidget(buildIncomeBody(), 1);
    w = box;
  } else if (txMode_ || tags) {
    content_ = Content::expenses;
    w = buildExpenseContent(wide);
  } else {
    content_ = Content::all;
    auto* body = new AllBody(allBodyArgs(wide));
    allBody_ = body;
    w = body;
  }
  // Other contents do not need the expense query. While the content stays expenses the
  // subscription lives through a rebuild, and the loaded list appears without a wait.
  if (content_ != Content::expenses) {
    expensesSub_.cancel();
    expensesKey_.clear();
    expenses_.reset();
  }
  // Set last: refreshExpenseList() already runs inside buildExpenseContent(), when this is still
  // null after rebuild() and there is no old tag header to look for.
  contentWidget_ = w;
  return w;
}

// Built by name through ScreenRegistry with a value map, so this code does not depend on the
// income feature. Unset values such as the account are left out of the map.
QWidget* AllTransactionsScreen::buildIncomeBody() {
  QVariantMap values{{QStringLiteral("fromMs"), month_.fromMs()},
                     {QStringLiteral("toMs"), month_.toMs()},
                     {QStringLiteral("year"), month_.year},
                     {QStringLiteral("month"), month_.month},
                     {QStringLiteral("searchText"), searchText_},
                     {QStringLiteral("tagIds"), tagIds_}};
  if (selectedAccountId_) values.insert(QStringLiteral("bankAccountId"), *selectedAccountId_);
  // Selection works just in the wide layout, where a side panel can show the row.
  if (contentWide_) {
    QPointer<AllTransactionsScreen> self(this);
    const TxRowSelectedFn select = [self](const TxRowData& r) {
      if (self) self->selectRow(r);
    };
    values.insert(QStringLiteral("onRowSelected"), QVariant::fromValue(select));
    if (selectedRow_) values.insert(QStringLiteral("selectedRowId"), selectedRow_->id);
  }
  return ScreenRegistry::buildScreen(QStringLiteral("IncomeBody"), values);
}

QWidget* AllTransactionsScreen::buildExpenseContent(bool wide) {
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("expenseList"));
  auto* v = new QVBoxLayout(box);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  QPointer<AllTransactionsScreen> self(this);
  TxSearchBar::Config config;
  config.hint = QStringLiteral("Search expenses...");
  auto* bar = new TxSearchBar(std::move(config), claimSearchField());
  expenseBar_ = bar;
  v->addWidget(bar);
  auto* slot = new QVBoxLayout;
  slot->setContentsMargins(0, 0, 0, 0);
  slot->setSpacing(0);
  v->addLayout(slot, 1);
  expenseSlot_ = slot;
  (void)wide;
  // Subscribes before the first fill: with an unchanged query the loaded list is still there and
  // shows at once, otherwise the fill shows the progress indicator until data arrives.
  subscribeExpenses();
  refreshExpenseList();
  return box;
}

void AllTransactionsScreen::subscribeExpenses() {
  // Names the query by account and range, for example "a1|recent", or "|1000-2000" for no account
  // and a month from 1000 to 2000.
  const QString key = selectedAccountId_.value_or(QString()) + QLatin1Char('|') +
                      (showRecent_ ? QStringLiteral("recent")
                                   : QString::number(month_.fromMs()) + QLatin1Char('-') + QString::number(month_.toMs()));
  // The same query is kept along with its list. A subscription that is no longer active is started
  // anew.
  if (key == expensesKey_ && expensesSub_.active()) return;
  expensesKey_ = key;
  // An unset list means loading, an empty one means there are no expenses; refreshExpenseList()
  // shows them differently.
  expenses_.reset();
  AppSession* session = AppSession::current();
  if (!session) return;
  QPointer<AllTransactionsScreen> self(this);
  auto onData = [self](const std::vector<ExpenseWithCategory>& list) {
    if (!self) return;
    self->expenses_ = list;
    self->refreshExpenseList();
  };
  auto onError = [self](const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("Error loading expenses"), e);
    // A missing list counts as an empty one.
    if (self && !self->expenses_) {
      // Ends the progress indicator. If a list had already arrived, it stays on screen despite the
      // error.
      self->expenses_.emplace();
      self->refreshExpenseList();
    }
  };
  ExpensesDao& dao = expensesDao(session->database());
  expensesSub_ = showRecent_ ? dao.watchRecentExpenses(selectedAccountId_, onData, onError)
                             : dao.watchExpensesForMonth(month_.fromMs(), month_.toMs(), selectedAccountId_, onData, onError);
}

// Narrows the loaded expenses by search, filter, tags and category in that order, then updates the
// bar and the view. It runs after each new list and after each change to one of these choices, and
// does nothing while no expense content is up.
void AllTransactionsScreen::refreshExpenseList() {
  if (!expenseSlot_) return;
  QPointer<AllTransactionsScreen> self(this);
  const bool tagFiltered = !tagIds_.isEmpty();
  QWidget* view = nullptr;
  shown_.clear();
  categories_.clear();
  emptyText_.reset();
  if (!expenses_) {
    view = makeCentredProgress();
  } else {
    const QString query = searchQuery(searchText_);
    std::vector<ExpenseWithCategory> list;
    for (const ExpenseWithCategory& e : *expenses_)
      if (textMatches(e.expense.merchant, query) || textMatches(e.expense.notes.value_or(QString()), query))
        list.push_back(e);
    // Merchant and notes are both searched; the filter then sees just the matches.
    if (filter_.isActive()) list = filter_.apply(list);
    if (tagFiltered) {
      QSet<QString> ids;
      if (AppSession* session = AppSession::current()) {
        try {
          // One query fetches the ids of expenses with at least one of the tags. If it fails, the
          // set stays empty and no expense passes.
          ids = tagsDao(session->database()).getTransactionIdsWithAnyTag(tagIds_, QStringLiteral("expense"));
        } catch (const std::exception& e) {
          AppErrorLogger::log(QStringLiteral("Error loading tags"), e);
        }
      }
      std::vector<ExpenseWithCategory> tagged;
      for (const ExpenseWithCategory& e : list)
        if (ids.contains(e.expense.id)) tagged.push_back(e);
      list = std::move(tagged);
    }
    // Taken before the category choice is applied, so the other categories remain on offer after
    // one was picked.
    categories_ = deriveExpenseCategoryOptions(list);
    for (const ExpenseWithCategory& e : list)
      if (categoryChoicePasses(e.expense.categoryId, selectedCategory_)) shown_.push_back(e);
    // Tells an empty result caused by the user's choices from a period without expenses. Three
    // loaded expenses and a search that matches none give the filter text; no loaded expenses give
    // "No expenses yet." in the recent view and EmptyMonthState in a month.
    const bool filtered = !query.isEmpty() || filter_.isActive() || selectedCategory_ || tagFiltered;
    if (shown_.empty()) {
      if (filtered && !expenses_->empty())
        emptyText_ = QStringLiteral("No expenses match the current filter.");
      else if (showRecent_)
        emptyText_ = QStringLiteral("No expenses yet.");
      if (emptyText_) {
        QLabel* l = makeWrappedLabel(*emptyText_, TextRole::BodyMedium, true);
        l->setObjectName(QStringLiteral("expenseEmptyText"));
        l->setAlignment(Qt::AlignCenter);
        view = l;
      } else {
        view = new EmptyMonthState(month_.year, month_.month);
      }
    }
  }
  if (expenseBar_) {
    TxSearchBar::Config config;
    config.hint = QStringLiteral("Search expenses...");
    config.categories = categories_;
    config.selectedCategoryId = selectedCategory_;
    config.onCategoryChanged = [self](std::optional<QString> id) {
      if (self) self->setSelectedCategory(std::move(id));
    };
    config.filtersActive = filter_.isActive();
    config.onMoreFilters = [self] {
      if (self) self->openFilterSheet();
    };
    // The bar was created with a hint alone; its categories and callbacks arrive here, and again
    // with each refresh.
    expenseBar_->setConfig(std::move(config));
  }
  // Reuse the list's view while its kind stays, so a selection survives a new list.
  auto openDetail = [self](const ExpenseWithCategory& e) {
    if (self) openFormAsPage(self, [e](bool) { return new ExpenseDetailScreen(e); });
  };
  // No view yet means there are rows to show; loading and empty results have set one above.
  if (!view) {
    if (contentWide_ && viewMode_ == QLatin1String("table")) {
      // The cast gives null for no view or for one of another kind, such as the empty text, and a
      // new table is then made.
      if (auto* t = qobject_cast<ExpenseTableView*>(expenseView_.data())) {
        t->setExpenses(shown_, tableShowsAccount(shown_, bankAccounts_));
        view = t;
      } else {
        view = new ExpenseTableView(shown_, tableShowsAccount(shown_, bankAccounts_), openDetail);
      }
    } else if (contentWide_) {
      if (auto* l = qobject_cast<LedgerView*>(expenseView_.data())) {
        l->setData(shown_, bankAccounts_);
        view = l;
      } else {
        view = new LedgerView(shown_, bankAccounts_);
      }
    } else if (auto* g = qobject_cast<GroupedExpenseList*>(expenseView_.data())) {
      g->setExpenses(shown_);
      view = g;
    } else {
      view = new GroupedExpenseList(shown_, openDetail);
    }
  }
  // Rebuild the slot: tag header (tag filtered with rows), then the view.
  if (view != expenseView_.data()) discardWidget(expenseView_);
  // The old header carries an outdated total, so it goes even when the list view below it is
  // reused.
  for (TagFilterHeader* h : contentWidget_ ? contentWidget_->findChildren<TagFilterHeader*>() : QList<TagFilterHeader*>{})
    discardWidget(h);
  if (tagFiltered && !shown_.empty()) {
    double total = 0;
    // Sums the rows on screen, after search, filter and category, not everything that carries the
    // tags.
    for (const ExpenseWithCategory& e : shown_) total += e.expense.amount;
    // Index 0 puts it above the list, which is already in the slot when its view was reused.
    expenseSlot_->insertWidget(0, new TagFilterHeader(total));
  }
  if (view != expenseView_.data()) {
    // A reused view is already in the slot and is not added again.
    expenseSlot_->addWidget(view, 1);
    expenseView_ = view;
  }
}

// Replaces the details to match selectedRow_. Arrangements without a panel host leave panelHost_
// null, and the call then does nothing.
void AllTransactionsScreen::refreshSidePanel() {
  if (!panelHost_) return;
  auto* host = panelHost_->layout();
  if (!host) return;
  discardWidget(panel_);
  QWidget* panel = nullptr;
  if (selectedRow_) {
    QPointer<AllTransactionsScreen> self(this);
    panel = new TxDetailPanel(
        *selectedRow_,
        [self] {
          if (self) self->selectRow(std::nullopt);
        },
        accountBuilder());
    // The row's id in the name lets a panel be found by the transaction it shows.
    panel->setObjectName(QStringLiteral("txDetailPanel_") + selectedRow_->id);
  } else {
    panel = new EmptyTxPanel;
  }
  host->addWidget(panel);
  panel_ = panel;
}

// ---- layout ----

AllTransactionsScreen::Layout AllTransactionsScreen::wantedLayout() const {
  Layout l;
  // The window's width counts, not the screen's own, and a window of exactly kWideWidth is already
  // wide.
  l.wide = windowWidthOf(this) >= kWideWidth;
  // The order matters: a handed-in header wins over the accounts shell, and the shell over the
  // plain wide page. An all-accounts screen takes the narrow arrangement at any width and learns
  // through l.wide how much room there is.
  if (args_.bankAccountId && args_.embeddedHeader)
    l.arrangement = Arrangement::embedded;
  else if (args_.bankAccountId && l.wide && AccountsShellScope::maybeOf(this))
    l.arrangement = Arrangement::accountPage;
  else if (!args_.bankAccountId || !l.wide)
    l.arrangement = Arrangement::narrow;
  else
    l.arrangement = Arrangement::wide;
  // Depends on the screen's own width, as other panes may take up part of the window.
  if (l.arrangement == Arrangement::wide) l.sideBySide = width() >= kTopSideBySide;
  // Both count as wide whatever the window measures, so crossing kWideWidth does not rebuild an
  // embedded page.
  if (l.arrangement == Arrangement::embedded || l.arrangement == Arrangement::accountPage) l.wide = true;
  return l;
}

// Compares with the layout of the current page, so dragging the window edge rebuilds just when a
// threshold is crossed.
void AllTransactionsScreen::relayoutIfNeeded() {
  if (built_ && *built_ == wantedLayout()) return;
  rebuild();
}

void AllTransactionsScreen::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  relayoutIfNeeded();
}

void AllTransactionsScreen::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // Before the first show the screen may not yet be in its final window or accounts shell, and
  // both affect wantedLayout().
  relayoutIfNeeded();
}

QLineEdit* AllTransactionsScreen::claimSearchField() {
  // The field is free while the screen itself is its parent. The first bar of a page takes it in,
  // and later calls get a mirror.
  if (search_->parentWidget() == this) {
    search_->show();
    return search_;
  }
  // A second bar on the same page edits the same text.
  auto* mirror = new QLineEdit;
  mirror->setObjectName(QStringLiteral("searchMirror"));
  mirror->setText(search_->text());
  // The comparison ends the echo between the two fields. Without it setText() would come back to
  // the field being typed in and move its cursor to the end.
  connect(mirror, &QLineEdit::textChanged, search_, [this](const QString& t) {
    if (search_->text() != t) search_->setText(t);
  });
  connect(search_, &QLineEdit::textChanged, mirror, [mirror](const QString& t) {
    if (mirror->text() != t) mirror->setText(t);
  });
  return mirror;
}

void AllTransactionsScreen::rescueHandedIn() {
  // The search field and the account page's views outlive every page.
  const bool hadFocus = search_->hasFocus();
  // The focus was read before this, since setParent() and hide() take it away.
  search_->setParent(this);
  search_->hide();
  const QList<QAction*> actions = search_->actions();
  // Actions belong to the bar that borrowed the field; left in place, they would pile up with each
  // rebuild. They are deleted later because one of them may have triggered this rebuild.
  for (QAction* a : actions) {
    search_->removeAction(a);
    a->deleteLater();
  }
  // Kept as a dynamic property for the end of rebuild(), when the new page holds the field.
  setProperty("searchHadFocus", hadFocus);
  for (QWidget* w : {args_.embeddedHeader.data(), args_.embeddedTabs.data(), args_.embeddedBody.data()})
    if (w) {
      w->setParent(this);
      w->hide();
    }
}

// Replaces the whole page from the current state, so callers set their members first and call this
// last.
void AllTransactionsScreen::rebuild() {
  const Layout layout = wantedLayout();
  built_ = layout;
  arrangement_ = layout.arrangement;
  sideBySide_ = layout.sideBySide;
  // Must come before the page is discarded: as children of the old page, the search field and the
  // handed-in widgets would be deleted with it.
  rescueHandedIn();
  discardWidget(page_);
  panelHost_.clear();
  panel_.clear();
  statsBar_.clear();
  contentWidget_.clear();
  // Until buildContent() sets a new kind, a search or filter change finds no list to refresh.
  content_ = Content::none;
  QWidget* page = nullptr;
  switch (layout.arrangement) {
    case Arrangement::embedded:
      page = buildEmbedded();
      break;
    case Arrangement::accountPage:
      page = buildAccountPage();
      break;
    case Arrangement::narrow:
      page = buildNarrow(layout.wide);
      break;
    case Arrangement::wide:
      page = buildWideAccount();
      break;
  }
  page_ = page;
  root_->addWidget(page);
  // Gives the focus back so typing can go on across a rebuild, for example when new data arrives.
  // A hidden field is skipped.
  if (property("searchHadFocus").toBool() && search_->isVisible()) search_->setFocus();
}

}  // namespace cw
