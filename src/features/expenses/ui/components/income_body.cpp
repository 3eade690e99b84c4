/*
 * Shows a month's income as one ledger, merged from two watched queries: pay periods and money
 * received. Each query fills its own optional list and calls rebuild(), which waits for both, then
 * filters, sorts and shows either the rows or a sentence for the empty month. A row's key is a
 * prefix for its kind plus the record's id, and openIncomeRowPage() reads the prefix to pick the
 * detail screen.
 */
#include "features/expenses/ui/components/income_body.h"

#include <QLabel>
#include <QStackedLayout>
#include <algorithm>

#include "shared/navigation/ui/app_navigator.h"
#include "core/app_session.h"
#include "core/database/app_database_daos.h"
#include "core/run_logging_errors.h"
#include "features/expenses/ui/all_transactions_screen.h"
#include "features/expenses/ui/components/tx_body.h"
#include "shared/utils/provider_support.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

// An unknown or empty type falls through to the plain "Income", so a row always has a label.
QString incomeTypeRowLabel(const QString& incomeType) {
  if (incomeType == QLatin1String("salary")) return QStringLiteral("Salary / W-2");
  if (incomeType == QLatin1String("gig")) return QStringLiteral("Gig / Freelance");
  if (incomeType == QLatin1String("retirement")) return QStringLiteral("Retirement");
  if (incomeType == QLatin1String("seasonal")) return QStringLiteral("Seasonal / Other");
  return QStringLiteral("Income");
}

std::vector<TxRowData> buildIncomeBodyRows(const std::vector<IncomePeriod>& periods,
                                           const std::vector<MoneyReceivedWithTransfer>& received,
                                           const IncomeBodyFilter& filter,
                                           const std::function<void(const QString& key)>& open) {
  // Without an account in the filter everything passes. With one, a record that has no account is
  // left out, since an empty optional never equals a set one.
  const auto ofAccount = [&](const std::optional<QString>& bank) {
    return !filter.bankAccountId || bank == filter.bankAccountId;
  };
  const auto tap = [&open](const QString& key) -> std::function<void()> {
    // Without an opener the rows get an empty onTap instead of one that would call an empty
    // function.
    if (!open) return {};
    return [open, key] { open(key); };
  };
  std::vector<TxRowData> rows;
  // Any tag filter leaves out the pay periods altogether; only received money is matched against
  // the tagged ids. A set that is present but empty therefore yields no rows, unlike no set at
  // all.
  if (!filter.taggedIds) {
    for (const IncomePeriod& p : periods) {
      if (!ofAccount(p.bankAccountId)) continue;
      TxRowData r;
      r.id = QLatin1String(kPeriodRowPrefix) + p.id;
      r.dateMs = p.payDate;
      // A missing and an empty source both become "Paycheck", which the search below can then
      // match.
      r.title = p.incomeSource && !p.incomeSource->isEmpty() ? *p.incomeSource : QStringLiteral("Paycheck");
      r.amount = p.net;
      r.categoryLabel = incomeTypeRowLabel(p.incomeType);
      r.onTap = tap(r.id);
      rows.push_back(std::move(r));
    }
  }
  for (const MoneyReceivedWithTransfer& m : received) {
    const MoneyReceivedData& d = m.received;
    if (filter.taggedIds && !filter.taggedIds->contains(d.id)) continue;
    if (!ofAccount(d.bankAccountId)) continue;
    TxRowData r;
    r.id = QLatin1String(kReceivedRowPrefix) + d.id;
    r.dateMs = d.receivedDate;
    r.title = d.source;
    r.amount = d.amount;
    r.categoryLabel = receivedRowLabel(d.sourceType, m.fromAccountId.has_value(), m.fromAccountName);
    if (m.fromAccountId) {
      r.isInternalTransfer = true;
      r.linkedAccountId = m.fromAccountId;
      r.linkedAccountName = m.fromAccountName;
    }
    r.onTap = tap(r.id);
    rows.push_back(std::move(r));
  }
  // Newest first. The sort is stable, so on the same timestamp pay periods stay ahead of received
  // money, as they were added.
  std::stable_sort(rows.begin(), rows.end(), [](const TxRowData& a, const TxRowData& b) { return a.dateMs > b.dateMs; });
  // Only the title is searched, ignoring case: " PAY " finds "Paycheck". A query of spaces trims
  // to nothing and filters nothing.
  const QString query = filter.searchText.trimmed().toLower();
  if (!query.isEmpty())
    std::erase_if(rows, [&](const TxRowData& r) { return !r.title.toLower().contains(query); });
  return rows;
}

IncomeBody::IncomeBody(IncomeBodyArgs args, QWidget* parent) : QWidget(parent), args_(std::move(args)) {
  setObjectName(QStringLiteral("IncomeBody"));
  stack_ = new QStackedLayout(this);
  progress_ = makeCentredProgress();
  stack_->addWidget(progress_);
  ledger_ = new TxLedgerList({});
  stack_->addWidget(ledger_);
  empty_ = makeLabel(QString(), TextRole::TitleMedium, true);
  empty_->setObjectName(QStringLiteral("incomeEmpty"));
  empty_->setAlignment(Qt::AlignCenter);
  empty_->setWordWrap(true);
  empty_->setContentsMargins(32, 32, 32, 32);
  stack_->addWidget(empty_);
  stack_->setCurrentWidget(progress_);
  AppSession* session = AppSession::current();
  if (!session) return;
  AppDatabase& db = session->database();
  if (!args_.tagIds.isEmpty()) {
    // A failed tag read lets nothing through rather than everything.
    tagged_.emplace();
    runLoggingErrors(QStringLiteral("Income tags"),
                     [&] { tagged_ = tagsDao(db).getTransactionIdsWithAnyTag(args_.tagIds, QStringLiteral("income")); });
  }
  // Makes the error handler for either list. Filling the slot with an empty list counts it as
  // loaded, so one failed query does not hold back the other's rows behind the progress indicator.
  const auto failed = [this](auto* slot) {
    return [this, slot](const std::exception& e) {
      AppErrorLogger::log(QStringLiteral("Income tab"), e);
      slot->emplace();
      rebuild();
    };
  };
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

// The label keeps its last text after rows return, so the page in front decides whether that text
// counts.
QString IncomeBody::emptyText() const { return stack_->currentWidget() == empty_ ? empty_->text() : QString(); }

void IncomeBody::rebuild() {
  // Both lists are dereferenced below, so no rows are built before each has arrived or failed.
  if (isLoading()) {
    stack_->setCurrentWidget(progress_);
    return;
  }
  rows_ = buildIncomeBodyRows(*periods_, *received_, {args_.bankAccountId, args_.searchText, tagged_},
                              [this](const QString& key) { openRow(key); });
  if (rows_.empty()) {
    empty_->setText((tagged_ ? QStringLiteral("No tagged income for ") : QStringLiteral("No income logged for ")) +
                    englishMonthName(args_.month) + QStringLiteral(" ") + QString::number(args_.year) +
                    QStringLiteral("."));
    stack_->setCurrentWidget(empty_);
    return;
  }
  TxLedgerList::Config list;
  list.rows = rows_;
  list.selectedId = args_.selectedRowId;
  list.onRowTap = args_.onRowSelected;
  ledger_->setConfig(std::move(list));
  stack_->setCurrentWidget(ledger_);
}

// Returns false, with nothing opened, for a key that has neither prefix.
bool openIncomeRowPage(QWidget* context, const QString& key) {
  QString screen;
  QString id;
  if (key.startsWith(QLatin1String(kPeriodRowPrefix))) {
    screen = QStringLiteral("IncomePeriodDetailScreen");
    id = key.mid(int(qstrlen(kPeriodRowPrefix)));
  } else if (key.startsWith(QLatin1String(kReceivedRowPrefix))) {
    screen = QStringLiteral("MoneyReceivedDetailScreen");
    id = key.mid(int(qstrlen(kReceivedRowPrefix)));
  } else {
    return false;
  }
  // The page is built once, up front, and the lambda only hands over that same widget, so it
  // cannot serve a second page.
  QWidget* page = ScreenRegistry::buildScreen(screen, {{QStringLiteral("id"), id}});
  openFormAsPage(context, [page](bool) { return page; });
  return true;
}

void IncomeBody::openRow(const QString& key) { openIncomeRowPage(this, key); }

// Makes the body available by name to code that passes its arguments as a map. Absent values
// convert to zero or empty, which for the search text and the tags means no filter.
void registerIncomeBody() {
  ScreenRegistry::registerScreen(QStringLiteral("IncomeBody"), [](const RouteArgs& a) -> QWidget* {
    IncomeBodyArgs args;
    args.fromMs = a.value(QStringLiteral("fromMs")).toLongLong();
    args.toMs = a.value(QStringLiteral("toMs")).toLongLong();
    args.year = a.value(QStringLiteral("year")).toInt();
    args.month = a.value(QStringLiteral("month")).toInt();
    // Set only when given: an empty account id would still count as a filter and hide the rows of
    // other accounts.
    if (a.has(QStringLiteral("bankAccountId"))) args.bankAccountId = a.value(QStringLiteral("bankAccountId")).toString();
    args.searchText = a.value(QStringLiteral("searchText")).toString();
    args.tagIds = a.value(QStringLiteral("tagIds")).toStringList();
    if (a.has(QStringLiteral("onRowSelected")))
      args.onRowSelected = a.value(QStringLiteral("onRowSelected")).value<TxRowSelectedFn>();
    if (a.has(QStringLiteral("selectedRowId"))) args.selectedRowId = a.value(QStringLiteral("selectedRowId")).toString();
    return new IncomeBody(std::move(args));
  });
}

}  // namespace cw
