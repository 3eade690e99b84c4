/*
 * Merges a period's expenses, paychecks and money received into one ledger, filtered and sorted
 * newest first. AllBody watches the three lists and holds the search text, category choice and
 * filter; a change to any of these ends in rebuild(), which passes them to buildAllBodyRows and
 * then shows the spinner, the ledger or the empty text. Each row's id starts with a prefix for its
 * kind, which openRow() uses to find the page to open. A selected row is followed through each
 * rebuild so that the host learns when it changes or disappears.
 */
#include "features/expenses/ui/components/tx_body.h"
#include "features/expenses/ui/components/income_body.h"

#include <QLabel>
#include <QLineEdit>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "shared/navigation/ui/app_navigator.h"
#include "core/app_session.h"
#include "core/database/app_database_daos.h"
#include "core/database/received_kinds.h"
#include "core/error_logger.h"
#include "features/expenses/ui/expense_detail_screen.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/tx_ledger_list.h"
#include "shared/widgets/tx_search_bar.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

struct SourceType {
  const char* code;
  const char* label;
  const char* color;
};
// Codes are looked up one by one, so each must appear once. "bank_interest" reads "Other", the
// same label an unknown code gets, but keeps its own purple where an unknown code is grey.
constexpr SourceType kSourceTypes[] = {
    {"person", "From a Person", "#4CAF50"},     {"tax_refund", "Tax Refund", "#2196F3"},
    {"cashback", "Cashback", "#FF9800"},        {"interest", "Interest", "#9C27B0"},
    {"bank_interest", "Other", "#9C27B0"},      {"reimbursement", "Reimbursement", "#00BCD4"},
    {"sale", "Sale", "#F44336"},                {"transfer", "Transfer (own account)", "#9E9E9E"},
};

const SourceType* findSourceType(const std::optional<QString>& code) {
  if (!code) return nullptr;
  for (const SourceType& t : kSourceTypes)
    if (*code == QLatin1String(t.code)) return &t;
  return nullptr;
}

// A missing id compares unequal to any text, so an expense without a category is neither a loan
// payment nor an investment.
bool isCategory(const std::optional<QString>& id, const char* value) { return id == QLatin1String(value); }

QString periodTitle(const IncomePeriod& p) {
  // The search compares against this title too, so a paycheck without a source can be found by the
  // word shown for it.
  return p.incomeSource && !p.incomeSource->isEmpty() ? *p.incomeSource : QStringLiteral("Paycheck");
}

// The expense fields both row kinds share.
TxRowData expenseBase(const ExpenseWithCategory& item) {
  const Expense& e = item.expense;
  TxRowData r;
  r.dateMs = e.date;
  r.title = e.merchant;
  // Expenses are stored as positive amounts and shown as money going out: 40 becomes -40.
  r.amount = -e.amount;
  // A split expense reads "Split" even when it has a category name. Without either the label stays
  // unset here, and expenseRowData fills in "--" while the merged ledger leaves it unset.
  r.categoryLabel = e.isSplit == 1 ? std::optional(QStringLiteral("Split")) : item.categoryName;
  r.isCcPayment = e.ccPaymentId || e.ccPaymentBatchId;
  r.isLoanPayment = isCategory(e.categoryId, kLoanPaymentsCategory);
  r.isInvestment = isCategory(e.categoryId, kInvestmentsCategory);
  r.cardColor = item.ccCardColor;
  r.categoryColor = item.categoryColor;
  r.accountLabel = item.accountName;
  return r;
}

}  // namespace

QString sourceTypeLabel(const std::optional<QString>& code) {
  const SourceType* t = findSourceType(code);
  return t ? QString::fromLatin1(t->label) : QStringLiteral("Other");
}

// A transfer ignores the source type: "cashback" with the account "Savings" reads "Transfer from
// Savings", and just "Transfer" when the account has no name.
QString receivedRowLabel(const std::optional<QString>& sourceType, bool transfer,
                         const std::optional<QString>& fromAccountName) {
  if (!transfer) return sourceTypeLabel(sourceType);
  if (fromAccountName && !fromAccountName->isEmpty()) return QStringLiteral("Transfer from ") + *fromAccountName;
  return QStringLiteral("Transfer");
}

QString sourceTypeColor(const std::optional<QString>& code) {
  const SourceType* t = findSourceType(code);
  return t ? QString::fromLatin1(t->color) : QStringLiteral("#9E9E9E");
}

// The id is the bare expense id without a kind prefix, so openRow() cannot resolve rows made here.
TxRowData expenseRowData(const ExpenseWithCategory& item, std::function<void()> onTap) {
  const Expense& e = item.expense;
  TxRowData r = expenseBase(item);
  r.id = e.id;
  if (!r.categoryLabel) r.categoryLabel = QStringLiteral("--");
  // Only the receiving account counts here, and card payments are left out. The merged ledger also
  // marks expenses that sit in a goal account themselves.
  r.isSavingsTransfer = item.transferToGoalAccount && !r.isInvestment && !r.isCcPayment;
  r.onTap = std::move(onTap);
  return r;
}

AllBodyRows buildAllBodyRows(const AllBodyInput& in, const std::function<void(const QString& key)>& open) {
  AllBodyRows out;
  // The returned callback copies both the opener and the key, because it outlives this call.
  // Without an opener the row gets an empty callback.
  const auto tap = [&open](const QString& key) -> std::function<void()> {
    if (!open) return {};
    return [open, key] { open(key); };
  };
  // With no account chosen everything passes. With one chosen, an entry that has no account is
  // dropped, since a missing id does not equal it.
  const auto ofAccount = [&in](const std::optional<QString>& accountId) {
    return !in.bankAccountId || accountId == *in.bankAccountId;
  };
  const QString query = searchQuery(in.query);
  const AllTxFilter& f = in.filter;

  // Categories are collected before the kind, search, amount and category tests. Otherwise
  // choosing one category would remove the others from the menu.
  CategoryOptionCollector options;
  // These point into the input list and are used only during this call.
  std::vector<const ExpenseWithCategory*> expenses;
  expenses.reserve(in.expenses.size());
  for (const ExpenseWithCategory& item : in.expenses) {
    if (!ofAccount(item.expense.bankAccountId)) continue;
    expenses.push_back(&item);
    options.add({item.expense.categoryId, item.categoryName, item.categoryColor});
  }
  out.categories = options.finish();

  out.rows.reserve(in.expenses.size() + in.periods.size() + in.received.size());
  // Loan payments are expenses as well, so either switch opens this loop and showsExpenseKind()
  // then decides for each row.
  if (f.showExpenses || f.showLoans) {
    for (const ExpenseWithCategory* item : expenses) {
      const Expense& e = item->expense;
      if (!f.showsExpenseKind(e.categoryId)) continue;
      if (!textMatches(e.merchant, query)) continue;
      // The bounds test the stored positive amount, not the negative one in the row: with a
      // minimum of 30, an expense of 40 passes although its row holds -40.
      if (!f.passesBounds(e.amount)) continue;
      if (!categoryChoicePasses(e.categoryId, in.categoryChoice)) continue;
      TxRowData r = expenseBase(*item);
      r.id = QLatin1String(kExpenseRowPrefix) + e.id;
      r.isSavingsTransfer = (item->accountIsGoalAccount || item->transferToGoalAccount) && !r.isInvestment;
      r.investmentAccountId = e.investmentAccountId;
      r.onTap = tap(r.id);
      out.rows.push_back(std::move(r));
    }
  }
  // Paychecks and money received carry no expense category, so a category choice either keeps both
  // kinds or hides both.
  if (choiceKeepsUncategorisedKinds(in.categoryChoice)) {
    if (f.showIncome) {
      for (const IncomePeriod& p : in.periods) {
        if (!ofAccount(p.bankAccountId)) continue;
        const QString title = periodTitle(p);
        // The size is compared without its sign, so a net of -50 is tested as 50, in line with the
        // expenses.
        if (!textMatches(title, query) || !f.passesBounds(std::abs(p.net))) continue;
        TxRowData r;
        r.id = QLatin1String(kPeriodRowPrefix) + p.id;
        r.dateMs = p.payDate;
        r.title = title;
        r.amount = p.net;
        r.categoryLabel = QStringLiteral("Income");
        r.isIncome = true;
        r.onTap = tap(r.id);
        out.rows.push_back(std::move(r));
      }
    }
    if (f.showReceived) {
      for (const MoneyReceivedWithTransfer& m : in.received) {
        const MoneyReceivedData& d = m.received;
        if (!ofAccount(d.bankAccountId)) continue;
        if (!textMatches(d.source, query) || !f.passesBounds(std::abs(d.amount))) continue;
        TxRowData r;
        r.id = QLatin1String(kReceivedRowPrefix) + d.id;
        r.dateMs = d.receivedDate;
        r.title = d.source;
        r.amount = d.amount;
        r.categoryLabel = receivedRowLabel(d.sourceType, m.fromAccountId.has_value(), m.fromAccountName);
        r.categoryColor = sourceTypeColor(d.sourceType);
        // A source account is what makes received money an internal transfer; the label above
        // depends on the same test.
        r.isInternalTransfer = m.fromAccountId.has_value();
        r.linkedAccountId = m.fromAccountId;
        r.linkedAccountName = m.fromAccountName;
        r.isInterest = isInterestKind(d.sourceType);
        r.onTap = tap(r.id);
        out.rows.push_back(std::move(r));
      }
    }
  }
  // The sort is stable, so entries with the same time keep the order they were added in: expenses,
  // then paychecks, then money received.
  std::stable_sort(out.rows.begin(), out.rows.end(),
                   [](const TxRowData& a, const TxRowData& b) { return a.dateMs > b.dateMs; });
  return out;
}

EmptyMonthState::EmptyMonthState(int year, int month, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("EmptyMonthState"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(32, 32, 32, 32);
  column->addStretch();
  column->addWidget(makeReceiptIcon(64));
  column->addSpacing(16);
  label_ = makeWrappedLabel(
      QStringLiteral("No expenses logged for %1 %2.").arg(englishMonthName(month)).arg(year), TextRole::TitleMedium);
  label_->setAlignment(Qt::AlignCenter);
  column->addWidget(label_);
  column->addStretch();
}

QString EmptyMonthState::text() const { return label_->text(); }

QWidget* makeCentredProgress() {
  auto* page = new QWidget;
  auto* column = new QVBoxLayout(page);
  column->addStretch();
  column->addWidget(new BusySpinner(32, appColors().primary), 0, Qt::AlignCenter);
  column->addStretch();
  return page;
}

// Shared by all bodies and read at each change of the search text, so a new value applies from the
// next keystroke.
int AllBody::searchDebounceMs = 300;

AllBody::AllBody(AllBodyArgs args, QWidget* parent) : QWidget(parent), args_(std::move(args)) {
  setObjectName(QStringLiteral("AllBody"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  search_ = new QLineEdit;
  searchBar_ = new TxSearchBar({}, search_);
  column->addWidget(searchBar_);
  // In its place before its pages go in: a page a detached stack shows would be a window of its own.
  stack_ = new QStackedLayout;
  column->addLayout(stack_, 1);
  progress_ = makeCentredProgress();
  stack_->addWidget(progress_);
  ledger_ = new TxLedgerList({});
  stack_->addWidget(ledger_);
  empty_ = makeWrappedLabel(QString(), TextRole::TitleMedium);
  empty_->setObjectName(QStringLiteral("emptyMonthText"));
  empty_->setAlignment(Qt::AlignCenter);
  stack_->addWidget(empty_);

  debounce_.setSingleShot(true);
  // Each keystroke restarts the single-shot timer, so the list is rebuilt once typing pauses.
  // Until then query_ holds the old text, and a rebuild from another cause still uses it.
  connect(search_, &QLineEdit::textChanged, this, [this] { debounce_.start(searchDebounceMs); });
  connect(&debounce_, &QTimer::timeout, this, [this] {
    query_ = search_->text();
    rebuild();
  });
  subscribe();
  // Needed even right after subscribing: without a session no read calls back, and this call is
  // what replaces the spinner with the empty text.
  rebuild();
}

void AllBody::setArgs(AllBodyArgs args) {
  // Only a new time range or account needs new reads. A new selection or callback is served from
  // the lists already held.
  const bool period =
      args.fromMs != args_.fromMs || args.toMs != args_.toMs || args.bankAccountId != args_.bankAccountId;
  args_ = std::move(args);
  if (period) subscribe();
  rebuild();
}

// An unset list means its read has not answered yet; an empty list is an answer. The spinner stays
// until all three have one.
bool AllBody::isLoading() const { return !expenses_ || !periods_ || !received_; }

void AllBody::subscribe() {
  // Cleared first so that rows of the previous period are not shown under the new one while the
  // reads run.
  expenses_.reset();
  periods_.reset();
  received_.reset();
  AppSession* session = AppSession::current();
  if (!session) {
    // Nothing to read: every list counts as empty.
    expenses_.emplace();
    periods_.emplace();
    received_.emplace();
    return;
  }
  AppDatabase& db = session->database();
  // A failed read counts as an empty list; the month text then shows.
  const auto failed = [this](auto* list) {
    return [this, list](const std::exception& e) {
      AppErrorLogger::log(QStringLiteral("Error loading transactions"), e);
      // A list that has already arrived is kept, so a later failure does not blank the ledger.
      if (!*list) list->emplace();
      rebuild();
    };
  };
  // Only this read is narrowed to the account. The other two bring in all accounts, and
  // buildAllBodyRows drops the entries that do not belong.
  expenseSub_ = expensesDao(db).watchExpensesForMonth(
      args_.fromMs, args_.toMs, args_.bankAccountId,
      [this](const std::vector<ExpenseWithCategory>& list) {
        expenses_ = list;
        rebuild();
      },
      failed(&expenses_));
  periodSub_ = incomeDao(db).watchIncomePeriodsForMonth(
      args_.fromMs, args_.toMs,
      [this](const std::vector<IncomePeriod>& list) {
        periods_ = list;
        rebuild();
      },
      failed(&periods_));
  receivedSub_ = incomeDao(db).watchMoneyReceivedWithTransferForMonth(
      args_.fromMs, args_.toMs,
      [this](const std::vector<MoneyReceivedWithTransfer>& list) {
        received_ = list;
        rebuild();
      },
      failed(&received_));
}

void AllBody::setCategoryChoice(std::optional<QString> choice) {
  categoryChoice_ = std::move(choice);
  rebuild();
}

void AllBody::setFilter(const AllTxFilter& filter) {
  filter_ = filter;
  rebuild();
}

void AllBody::openFilterSheet() {
  // The sheet may answer after this body is gone, hence the guarded pointer. An answer without a
  // filter leaves the present one in place.
  QPointer<AllBody> self(this);
  showAllTxFilterSheet(this, filter_, [self](std::optional<AllTxFilter> f) {
    if (self && f) self->setFilter(*f);
  });
}

// Empty while loading or while there are rows, so the label's leftover text is not reported.
QString AllBody::emptyText() const {
  return !isLoading() && rows_.empty() ? empty_->text() : QString();
}

void AllBody::rebuild() {
  // The lists are dereferenced below, so this return has to come first.
  if (isLoading()) {
    stack_->setCurrentWidget(progress_);
    return;
  }
  QPointer<AllBody> self(this);
  AllBodyRows built = buildAllBodyRows(
      {*expenses_, *periods_, *received_, args_.bankAccountId, query_, categoryChoice_, filter_},
      [self](const QString& key) {
        if (self) self->openRow(key);
      });
  rows_ = std::move(built.rows);
  categories_ = std::move(built.categories);
  // Compares with rows_, so it must run after the new rows are stored.
  followSelectedRow();
  TxSearchBar::Config bar;
  bar.hint = QStringLiteral("Search transactions...");
  bar.categories = categories_;
  bar.selectedCategoryId = categoryChoice_;
  bar.onCategoryChanged = [self](std::optional<QString> choice) {
    if (self) self->setCategoryChoice(std::move(choice));
  };
  bar.filtersActive = filter_.isActive();
  bar.onMoreFilters = [self] {
    if (self) self->openFilterSheet();
  };
  // Set before the check for an empty list, so that a search or filter that hides everything can
  // still be undone from the bar.
  searchBar_->setConfig(std::move(bar));
  if (rows_.empty()) {
    empty_->setText(QStringLiteral("No transactions for %1 %2.").arg(englishMonthName(args_.month)).arg(args_.year));
    stack_->setCurrentWidget(empty_);
    return;
  }
  TxLedgerList::Config list;
  list.rows = rows_;
  if (args_.selectedRow) list.selectedId = args_.selectedRow->id;
  list.onRowTap = args_.onRowSelected;
  list.panelWidth = 360;
  list.wideBreakpoint = 700;
  ledger_->setConfig(std::move(list));
  stack_->setCurrentWidget(ledger_);
}

// Reports to the host when the selected row has changed or is gone. It stays quiet while a search,
// category or filter is active, because a missing row then proves nothing.
void AllBody::followSelectedRow() {
  if (!args_.selectedRow || !args_.onSelectedRowChanged || isLoading()) return;
  // Filters and the search hide rows without removing them.
  if (!query_.isEmpty() || categoryChoice_ || filter_.isActive()) return;
  const auto now = std::find_if(rows_.begin(), rows_.end(),
                                [&](const TxRowData& r) { return r.id == args_.selectedRow->id; });
  std::optional<TxRowData> row;
  if (now != rows_.end()) {
    // This ends the cycle: the host answers with new arguments, setArgs() rebuilds and comes back
    // here, and an unchanged row stops it.
    if (now->showsSame(*args_.selectedRow)) return;
    row = *now;
  }
  // The host takes it on the next turn: it gives this body new arguments.
  QPointer<AllBody> self(this);
  // The row stays empty when the selected id was not found, which tells the host that it is gone.
  // The callback is checked again because the arguments may have been replaced in the meantime.
  QTimer::singleShot(0, this, [self, row = std::move(row)] {
    if (self && self->args_.onSelectedRowChanged) self->args_.onSelectedRowChanged(row);
  });
}

void AllBody::openRow(const QString& key) {
  // The widget is made before the page opens, so the builder ignores its argument and returns it.
  const auto page = [this](QWidget* w) { openFormAsPage(this, [w](bool) { return w; }); };
  if (key.startsWith(QLatin1String(kExpenseRowPrefix))) {
    // Drops the kind prefix to get the expense id back; the 4 must match the length of
    // kExpenseRowPrefix. An expense no longer in the list opens nothing.
    const QString id = key.mid(4);
    for (const ExpenseWithCategory& e : *expenses_)
      if (e.expense.id == id) return page(new ExpenseDetailScreen(e));
  } else {
    openIncomeRowPage(this, key);
  }
}

}  // namespace cw
