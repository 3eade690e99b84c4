/*
 * Shows one ledger row in a side panel, working from two sources: the row, which is there at once,
 * and the database records behind it, which scheduled reads fill in. The row's key is split into a
 * kind and a record id, and that kind decides which record is read, which buttons appear and what
 * archiving does. The link and action builders therefore have to cope with records that are still
 * absent. An expense read leads on to further reads for its card payment, batch and savings goal.
 */
#include "features/expenses/ui/components/tx_detail_panel.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "shared/navigation/ui/app_navigator.h"
#include "core/app_session.h"
#include "core/database/app_database_daos.h"
#include "features/expenses/ui/components/tx_body.h"
#include "features/expenses/ui/expense_detail_screen.h"
#include "core/utils/date_formatter.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

// Takes the first prefix that matches and returns the rest of the key, so "exp-42" gives expense
// with "42" and "period-7" gives incomePeriod with "7". None of the prefixes begins with another,
// so their order in the table doesn't matter. A key that matches none gives the default: kind
// other and an empty id.
TxRowKey parseTxRowKey(const QString& key) {
  struct Prefix {
    const char* text;
    TxRowKeyKind kind;
  };
  static constexpr Prefix kPrefixes[] = {{kExpenseRowPrefix, TxRowKeyKind::expense},
                                         {kPeriodRowPrefix, TxRowKeyKind::incomePeriod},
                                         {kReceivedRowPrefix, TxRowKeyKind::moneyReceived}};
  for (const Prefix& p : kPrefixes) {
    const QLatin1String prefix(p.text);
    if (key.startsWith(prefix)) return {p.kind, key.mid(prefix.size())};
  }
  return {};
}

// The order of initialisation matters here. The base takes title and amount before row is moved
// into row_, and key_ is parsed from row_.id because row has been moved from by then. That needs
// row_ to stay declared ahead of key_ in the class. An empty accountPageBuilder is replaced by the
// all-transactions one, so openLinkedAccount can call it unchecked.
TxDetailPanel::TxDetailPanel(TxRowData row, std::function<void()> onClose, AccountPageBuilder accountPageBuilder,
                             QWidget* parent)
    : TxDetailView(row.title, row.amount, std::move(onClose), parent),
      row_(std::move(row)),
      accountPageBuilder_(accountPageBuilder ? std::move(accountPageBuilder) : allTransactionsPageBuilder()),
      key_(parseTxRowKey(row_.id)) {
  setObjectName(QStringLiteral("TxDetailPanel"));
  QVBoxLayout* column = body();
  column->addWidget(makeTxDetailRow(QStringLiteral("Date"), formatDate(row_.dateMs)));
  if (row_.categoryLabel && !row_.categoryLabel->isEmpty())
    column->addWidget(makeTxDetailRow(QStringLiteral("Type"), *row_.categoryLabel));
  placeLinks();
  column->addSpacing(24);
  placeActions();
  // The stretch goes in last, so spare height gathers below the content instead of spreading the
  // rows apart.
  column->addStretch();

  const QString id = key_.recordId;
  switch (key_.kind) {
    case TxRowKeyKind::expense:
      schedule([this, id](AppDatabase& db) {
        expense_ = expensesDao(db).getExpenseById(id);
        // Without the expense there is nothing to follow: the transfer and the links are all found
        // through its fields.
        if (!expense_) return;
        readTransferOf(db, expense_->expense.transferId);
        loadExpenseLinks(expense_->expense);
      });
      break;
    case TxRowKeyKind::incomePeriod:
      schedule([this, id](AppDatabase& db) { incomePeriod_ = incomeDao(db).getIncomePeriodById(id); });
      break;
    case TxRowKeyKind::moneyReceived:
      schedule([this, id](AppDatabase& db) {
        moneyReceived_ = incomeDao(db).getMoneyReceivedById(id);
        if (moneyReceived_) readTransferOf(db, moneyReceived_->transferId);
      });
      break;
    case TxRowKeyKind::other:
      break;
  }
  // This first build has only the row to go by.
  rebuild();
}

// Call this only once expense_ is set, as it is read here alongside e. The reads don't exclude one
// another: an expense with both a payment id and a batch id loads both.
void TxDetailPanel::loadExpenseLinks(const Expense& e) {
  // The three reads follow the expense, side by side.
  if (e.ccPaymentId) loadCcPayment(*e.ccPaymentId);
  if (e.ccPaymentBatchId) loadBatch(*e.ccPaymentBatchId);
  if (expense_->transferToGoalAccount) {
    // The id is copied because e refers into expense_, and the scheduled read should not depend on
    // that reference.
    const QString expenseId = e.id;
    schedule([this, expenseId](AppDatabase& db) { goal_ = savingsDao(db).findGoalForExpenseTransfer(expenseId); });
  }
}

QWidget* TxDetailPanel::buildLinks() {
  QVBoxLayout* column = nullptr;
  QWidget* host = linksHost(&column);
  // Only growth of the column tells whether a link was added, whatever linksHost may have put
  // there already.
  const int before = column->count();
  if (row_.investmentAccountId) {
    const QString accountId = *row_.investmentAccountId;
    addLink(column, MaterialIcon::TrendingUp, QStringLiteral("View investment account"),
            [this, accountId] { openInvestmentPage(this, accountId, key_.recordId); }, false);
  }
  if (row_.isInternalTransfer && row_.linkedAccountId)
    addLink(column, MaterialIcon::SwapHoriz,
            QStringLiteral("Linked to ") + row_.linkedAccountName.value_or(QStringLiteral("other account")),
            [this] { openLinkedAccount(); }, false);
  // The payment can be known without its card; the label then falls back to the general wording.
  if (ccPayment_)
    addLink(column, MaterialIcon::CreditCard,
            ccCard_ ? QStringLiteral("View ") + ccCard_->name + QStringLiteral(" payment")
                    : QStringLiteral("View CC payment batch"),
            [this] { goCcBatch(); }, openingCcPayment_);
  if (batch_)
    addLink(column, MaterialIcon::CreditCard, QStringLiteral("View payment batch"), [this] { goCcBatchDetail(); },
            openingBatch_);
  if (goal_)
    addLink(column, MaterialIcon::Savings, QStringLiteral("View goal: ") + goal_->name, [this] { goSavingsGoal(); },
            openingGoal_);
  // Waiting for expense_ keeps this line from showing before the expense has been read. Once a
  // goal is found, the goal link above takes its place.
  if (row_.isSavingsTransfer && !row_.isInternalTransfer && expense_ && !goal_) {
    const QString text = QStringLiteral("General savings -- no goal assigned");
    auto* line = new QWidget;
    line->setObjectName(QStringLiteral("generalSavings"));
    line->setProperty("linkText", text);
    auto* h = new QHBoxLayout(line);
    h->setContentsMargins(4, 4, 0, 4);
    h->setSpacing(8);
    const QColor outline = appColors().outline;
    h->addWidget(new IconView(MaterialIcon::Savings, 16, outline));
    auto* label = makeLabel(text, TextRole::BodySmall);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(outline.name()));
    h->addWidget(label, 1);
    auto* assign = makeButton(QStringLiteral("Assign goal"), ButtonVariant::Text);
    assign->setObjectName(QStringLiteral("assignGoal"));
    connect(assign, &QPushButton::clicked, this, [this] { assignGoal(); });
    h->addWidget(assign);
    column->addWidget(line);
  }
  // A host that gained no link is deleted and null returned, so the caller never gets an empty
  // block.
  if (column->count() == before) {
    delete host;
    return nullptr;
  }
  return host;
}

QWidget* TxDetailPanel::buildActions() {
  QVBoxLayout* column = nullptr;
  QWidget* host = actionsHost(&column);
  switch (key_.kind) {
    case TxRowKeyKind::expense: {
      // This button comes on top of whatever the checks below add, so a linked transfer offers
      // both the other account and its own actions.
      if (row_.isInternalTransfer && row_.linkedAccountId) {
        auto* view = makeButton(QStringLiteral("View ") + row_.linkedAccountName.value_or(QStringLiteral("linked account")) +
                                    QStringLiteral(" - ") + formatMonthYear(row_.dateMs),
                                ButtonVariant::Outlined);
        view->setIcon(materialIcon(MaterialIcon::SwapHoriz, appColors().primary));
        addAction(column, view, [this] { openLinkedAccount(); });
      }
      // Tested before the transfer case, so a card payment that is also a transfer gets the locked
      // note and no way to edit or archive it here.
      if (row_.isCcPayment) {
        column->addWidget(makeTxInfoBox(MaterialIcon::Lock, QStringLiteral("Managed by CC payment batch"),
                                        appColors().onSurfaceVariant));
      } else if (row_.isInternalTransfer || transfer_) {
        // Either side of a transfer acts on the one transfer.
        addTransferActions(column, {}, false);
      } else {
        addEditAndArchive(column, QStringLiteral("Edit Expense"), [this] { archive(); });
      }
      break;
    }
    case TxRowKeyKind::incomePeriod: {
      addEditAndArchive(column, QStringLiteral("Edit Income"), [this] { archive(); });
      break;
    }
    case TxRowKeyKind::moneyReceived: {
      // Either side of a transfer acts on the one transfer.
      if (row_.isInternalTransfer || transfer_)
        addTransferActions(column, {}, false);
      else
        addEditAndArchive(column, QStringLiteral("Edit"), [this] { archive(); });
      break;
    }
    // There is no record id for this kind, so nothing can be edited or archived; the button only
    // passes the click on to the row's own handler, if it has one.
    case TxRowKeyKind::other: {
      auto* open = makeButton(QStringLiteral("Open Full Details"), ButtonVariant::Outlined);
      open->setIcon(materialIcon(MaterialIcon::OpenInNew, appColors().primary));
      addAction(column, open, [this] {
        if (row_.onTap) row_.onTap();
      });
      break;
    }
  }
  return host;
}

// Everything the page needs is copied into locals first, so the lambda holds no pointer to the
// panel. The account opens on the month of the row in local time: a row from 31 March at 23:30
// opens March, even where UTC is already in April.
void TxDetailPanel::openLinkedAccount() {
  if (!row_.linkedAccountId) return;
  const QDate day = QDateTime::fromMSecsSinceEpoch(row_.dateMs).date();
  const AccountPageBuilder builder = accountPageBuilder_;
  const QString id = *row_.linkedAccountId;
  const std::optional<QString> name = row_.linkedAccountName;
  openFormAsPage(this, [=](bool) { return builder(id, name, day.year(), day.month()); });
}

// A goal is assigned through the ordinary edit; there is no separate path for it.
void TxDetailPanel::assignGoal() { edit(); }

// The confirmation can outlast this panel, for instance when the host closes it meanwhile, so the
// callback holds a QPointer and does nothing once the panel is gone.
void TxDetailPanel::archive() {
  QPointer<TxDetailPanel> self(this);
  const auto closeAfter = [self] {
    if (self) self->dismiss();
  };
  switch (key_.kind) {
    case TxRowKeyKind::expense:
      return confirmArchiveExpense(this, key_.recordId, closeAfter);
    case TxRowKeyKind::incomePeriod:
      return confirmArchiveIncome(this, key_.recordId, closeAfter);
    case TxRowKeyKind::moneyReceived:
      return confirmArchiveMoneyReceived(this, key_.recordId, closeAfter);
    case TxRowKeyKind::other:
      return;
  }
}

}  // namespace cw
