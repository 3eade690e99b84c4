#include "features/recurring_bills/ui/recurring_bills_screen.h"

#include <QPointer>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "shared/navigation/ui/app_navigator.h"
#include "core/app_session.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/schedule/schedule_dates.h"
#include "features/recurring_bills/ui/bill_actions.h"
#include "features/recurring_bills/ui/bill_payment_dialogs.h"
#include "features/recurring_bills/ui/components/bill_checklist.h"
#include "features/recurring_bills/ui/components/planned_transfers_section.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/screen_app_bar.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

RecurringBillsScreen::RecurringBillsScreen(QWidget* parent)
    : QWidget(parent), month_(bills::ShownMonth::containing(localToday())) {
  setObjectName(QStringLiteral("RecurringBillsScreen"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* addButton = makeIconButton(MaterialIcon::Add, QStringLiteral("Add"));
  addButton->setObjectName(QStringLiteral("appBarAdd"));
  connect(addButton, &QToolButton::clicked, this, &RecurringBillsScreen::add);
  column->addWidget(makeScreenAppBar(this, QStringLiteral("Scheduled Payments"), true, {addButton}));

  tabs_ = new QTabBar;
  tabs_->setObjectName(QStringLiteral("scheduledPaymentsTabs"));
  tabs_->setExpanding(true);
  tabs_->setDrawBase(false);
  tabs_->addTab(QStringLiteral("Payments"));
  tabs_->addTab(QStringLiteral("Transfers"));
  column->addWidget(tabs_);
  column->addWidget(makeDivider());

  pages_ = new QStackedWidget;
  billsPanel_ = new QStackedWidget;
  auto* loading = new QWidget;
  loading->setObjectName(QStringLiteral("billsLoading"));
  auto* l = new QVBoxLayout(loading);
  l->addWidget(new BusySpinner(32, appColors().primary), 0, Qt::AlignCenter);
  billsPanel_->addWidget(loading);

  QPointer<RecurringBillsScreen> self(this);
  BillChecklistActions actions;
  actions.onPrevMonth = [self] { if (self) self->prevMonth(); };
  actions.onNextMonth = [self] { if (self) self->nextMonth(); };
  actions.onAdd = [self] { if (self) self->openBillForm(std::nullopt); };
  actions.onEdit = [self](const RecurringBill& b) { if (self) self->openBillForm(b); };
  actions.onMarkPaid = [self](const RecurringBill& b) { if (self) self->showMarkPaid(b); };
  actions.onViewHistory = [self](const RecurringBill& b) { if (self) self->showHistory(b); };
  actions.onArchive = [self](const RecurringBill& b) { if (self) confirmArchiveBill(self, b); };
  actions.onOpenPortal = [self](const RecurringBill& b) { if (self) launchBillUrl(self, b); };
  checklist_ = new BillChecklist(actions);
  billsPanel_->addWidget(checklist_);
  pages_->addWidget(billsPanel_);

  PlannedTransferActions transferActions;
  transferActions.onLog = [self](const RecurringBill& t) { if (self) self->logTransfer(t); };
  transferActions.onDelete = [self](const RecurringBill& t) {
    if (!self || !AppSession::isUnlocked()) return;
    runReportingErrors(self, QStringLiteral("Error deleting transfer"), [&] {
      recurringBillsDao(AppSession::current()->database()).archiveBill(t.id);
    });
  };
  transferActions.onEdit = [self](const RecurringBill& t) {
    if (self) ScreenRegistry::open(QStringLiteral("RecurringTransferForm"), self, {{QStringLiteral("transfer"), QVariant::fromValue(t)}});
  };
  transferActions.onAdd = [self] { if (self) ScreenRegistry::open(QStringLiteral("RecurringTransferForm"), self); };
  transfers_ = new PlannedTransfersSection(transferActions);
  pages_->addWidget(transfers_);
  column->addWidget(pages_, 1);
  connect(tabs_, &QTabBar::currentChanged, pages_, &QStackedWidget::setCurrentIndex);

  subscribe();
  refresh();
}

void RecurringBillsScreen::subscribe() {
  billsLoaded_ = false;
  payments_.clear();
  billsSub_ = {};
  paymentsSub_ = {};
  if (!AppSession::isUnlocked()) return;
  RecurringBillsDao& dao = recurringBillsDao(AppSession::current()->database());
  QPointer<RecurringBillsScreen> self(this);
  billsSub_ = dao.watchBills([self](const std::vector<RecurringBill>& rows) {
    if (!self) return;
    self->bills_ = rows;
    self->billsLoaded_ = true;
    self->refresh();
  });
  paymentsSub_ = dao.watchPaymentsForMonth(month_.billingMonth(), [self](const std::vector<RecurringBillPayment>& rows) {
    if (!self) return;
    self->payments_ = rows;
    self->refresh();
  });
}

void RecurringBillsScreen::refresh() {
  if (!billsLoaded_) {
    billsPanel_->setCurrentIndex(0);
    return;
  }
  const QDate today = localToday();
  checklist_->setData({bills_, bills::paymentsByBill(payments_), month_, month_.isCurrentOrFuture(today)}, today);
  billsPanel_->setCurrentWidget(checklist_);
}

void RecurringBillsScreen::prevMonth() {
  month_ = month_.previous();
  subscribe();
  refresh();
}

void RecurringBillsScreen::nextMonth() {
  const bills::ShownMonth next = month_.next(localToday());
  if (next == month_) return;
  month_ = next;
  subscribe();
  refresh();
}

void RecurringBillsScreen::add() {
  if (tabs_->currentIndex() == 1) ScreenRegistry::open(QStringLiteral("RecurringTransferForm"), this);
  else openBillForm(std::nullopt);
}

void RecurringBillsScreen::showMarkPaid(const RecurringBill& bill) {
  if (!AppSession::isUnlocked()) return;
  std::optional<MarkPaidDialogConfig> config;
  const qint64 key = month_.billingMonth();
  if (!runReportingErrors(this, QStringLiteral("Error loading accounts"), [&] {
        config = checklistMarkPaidConfig(AppSession::current()->database(), bill, key);
      }))
    return;
  showMarkBillPaidDialog(this, std::move(*config));
}

void RecurringBillsScreen::showHistory(const RecurringBill& bill) {
  QPointer<RecurringBillsScreen> self(this);
  showBillHistoryDialog(this, bill, [self, bill] {
    if (self) self->showMarkPaid(bill);
  });
}

void RecurringBillsScreen::openBillForm(const std::optional<RecurringBill>& bill) {
  bill_actions::openBillForm(this, bill);
}

void RecurringBillsScreen::logTransfer(const RecurringBill& transfer) {
  QVariantMap values{{QStringLiteral("initialAmount"), transfer.expectedAmount},
                     {QStringLiteral("hideReminder"), true},
                     {QStringLiteral("pendingFromDate"), true}};
  if (transfer.fromAccountId) values.insert(QStringLiteral("initialFromAccountId"), *transfer.fromAccountId);
  if (transfer.toAccountId) values.insert(QStringLiteral("initialToAccountId"), *transfer.toAccountId);
  openFormAdaptive(this, [values](bool asDialog) mutable {
    values.insert(QStringLiteral("asDialog"), asDialog);
    return ScreenRegistry::buildScreen(QStringLiteral("LogTransferScreen"), values);
  });
}

void registerRecurringBillsScreens() {
  ScreenRegistry::registerScreen(QStringLiteral("RecurringBillsScreen"),
                            [](const RouteArgs&) -> QWidget* { return new RecurringBillsScreen; });
}

}  // namespace cw
