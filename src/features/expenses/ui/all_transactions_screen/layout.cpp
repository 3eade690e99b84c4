// The arrangements of the all-transactions screen and their shared controls.
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "shared/navigation/ui/app_navigator.h"
#include "features/accounts/ui/account_page/account_page.h"
#include "features/accounts/ui/interest_fee_monitor_banner.h"
#include "features/expenses/ui/all_transactions_screen.h"
#include "features/expenses/ui/all_transactions_screen/account_widgets.h"
#include "features/expenses/ui/components/ledger_icons.h"
#include "shared/widgets/month_bar.h"
#include "features/expenses/ui/components/snapshot_activity_banner.h"
#include "features/expenses/ui/components/snapshot_check_line.h"
#include "features/expenses/ui/components/transactions_filter_bar.h"
#include "features/goals/ui/components/account_goals_section.h"
#include "shared/widgets/flow_layout.h"
#include "shared/widgets/screen_app_bar.h"
#include "shared/widgets/segmented_button.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/tx_search_bar.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

// Builds the widget tree of the ledger for each arrangement: the narrow page, the wide one-account
// page, the embedded pane and the separate account page. The builders read the screen's fields,
// such as txMode_, showRecent_, searchMode_ and selectedAccountId_, while they run, so the widgets
// start with the state of that moment. Their controls report back by calling methods of the
// screen, mostly through a QPointer that turns a late call into a no-op. Optional sections come
// back as nullptr when there is nothing to show, and callers test for that before adding them to a
// layout.
QWidget* layoutColumn(QWidget* parent = nullptr) {
  auto* w = new QWidget(parent);
  auto* v = new QVBoxLayout(w);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  return w;
}

// The cast is unchecked, so pass only widgets made by layoutColumn; one with a horizontal layout
// would be misread.
QVBoxLayout* vbox(QWidget* w) { return static_cast<QVBoxLayout*>(w->layout()); }

}  // namespace

QWidget* AllTransactionsScreen::viewModeSegment() {
  auto* seg = new SegmentedButton({{QStringLiteral("recent"), QStringLiteral("Recent"), ledgericons::History},
                                   {QStringLiteral("month"), QStringLiteral("By Month"), MaterialIcon::CalendarToday},
                                   {QStringLiteral("search"), QStringLiteral("Search"), MaterialIcon::Search}});
  seg->setObjectName(QStringLiteral("viewModeSegment"));
  // Search wins over the other two modes: with searchMode_ and showRecent_ both true, "search" is
  // selected. The selection is set before the signal is connected, so it cannot call
  // chooseViewSegment during the build.
  seg->setSelected(searchMode_ ? QStringLiteral("search") : showRecent_ ? QStringLiteral("recent") : QStringLiteral("month"));
  QPointer<AllTransactionsScreen> self(this);
  connect(seg, &SegmentedButton::chosen, this, [self](const QString& v) {
    if (self) self->chooseViewSegment(v);
  });
  return seg;
}

QWidget* AllTransactionsScreen::kindChip() {
  const ColorScheme& c = appColors();
  auto* chip = new QToolButton;
  chip->setObjectName(QStringLiteral("kindChip"));
  chip->setToolTip(QStringLiteral("Filter transactions"));
  chip->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  chip->setPopupMode(QToolButton::InstantPopup);
  chip->setIcon(materialIcon(ledgericons::FilterList, c.primary));
  // txMode_ has three states, so its presence is tested before its value: empty gives "All", true
  // "Income" and false "Expenses". Testing only the value would leave the empty state undefined.
  chip->setText(!txMode_ ? QStringLiteral("All") : *txMode_ ? QStringLiteral("Income") : QStringLiteral("Expenses"));
  // QToolButton::setMenu does not take ownership, so the chip is made the parent here to have the
  // menu deleted with it.
  auto* menu = new QMenu(chip);
  // The check mark relies on ledgerKindValue using the same strings as the menu values below; a
  // renamed value must change in both places.
  const QString current = ledgerKindValue(txMode_);
  QPointer<AllTransactionsScreen> self(this);
  for (const auto& [value, label] : {std::pair{"all", "All"}, std::pair{"expenses", "Expenses"},
                                     std::pair{"income", "Income"}}) {
    QAction* a = menu->addAction(QString::fromLatin1(label));
    a->setData(QString::fromLatin1(value));
    a->setCheckable(true);
    a->setChecked(current == QLatin1String(value));
    const QString v = QString::fromLatin1(value);
    // QAction emits triggered for a user's choice but not for setChecked, so marking the current
    // entry above starts no filter change.
    connect(a, &QAction::triggered, this, [self, v] {
      if (self) self->chooseKindMenu(v);
    });
  }
  chip->setMenu(menu);
  return chip;
}

QWidget* AllTransactionsScreen::tagChips() {
  QPointer<AllTransactionsScreen> self(this);
  auto* chips = new TagFilterChips(tagIds_, txMode_, [self](QStringList ids) {
    if (self) self->setTags(std::move(ids));
  });
  return chips;
}

QWidget* AllTransactionsScreen::searchBarForTransactions() {
  TxSearchBar::Config config;
  config.hint = QStringLiteral("Search transactions...");
  // The input field comes from claimSearchField and is not created here; the config sets only the
  // hint.
  auto* bar = new TxSearchBar(std::move(config), claimSearchField());
  bar->setObjectName(QStringLiteral("transactionsSearchBar"));
  return bar;
}

QWidget* AllTransactionsScreen::goalsSection() {
  // No goals means no widget at all, so callers must check the result before adding it.
  if (accountGoals_.empty()) return nullptr;
  return new AccountGoalsSection(accountGoals_);
}

// Stacks the banners of the selected account, or returns nullptr when none is selected. The
// compact flag is passed on to the activity banner and also leaves out the month figures.
QWidget* AllTransactionsScreen::accountBanners(bool withGoals, bool compact) {
  if (!selectedAccountId_) return nullptr;
  QWidget* box = layoutColumn();
  box->setObjectName(QStringLiteral("accountBanners"));
  vbox(box)->addWidget(new SnapshotActivityBanner(*selectedAccountId_, compact));
  // The month figures belong to month browsing only. For example, buildWideAccount passes compact
  // as false, so the bar appears by month but not in the recent or search mode.
  if (!compact && !showRecent_ && !searchMode_) {
    auto* stats = new MonthStatsBar(
        month_.year, month_.month, [this] { prevMonth(); },
        isCurrentMonth() ? std::function<void()>() : std::function<void()>([this] { nextMonth(); }));
    stats->setStats(monthIn_, monthOut_, monthPending_);
    statsBar_ = stats;
    vbox(box)->addWidget(stats);
  }
  vbox(box)->addWidget(new InterestFeeMonitorBanner(*selectedAccountId_));
  if (withGoals)
    if (QWidget* goals = goalsSection()) vbox(box)->addWidget(goals);
  return box;
}

// Here args_.bankAccountId is the account the screen was opened for, while selectedAccountId_ can
// also come from the picker. The first decides between the one-account top and the general ledger;
// the second filters and preselects. With wide set, the column is not limited in width and a side
// panel may join it.
QWidget* AllTransactionsScreen::buildNarrow(bool wide) {
  const ColorScheme& c = appColors();
  QPointer<AllTransactionsScreen> self(this);
  QWidget* page = layoutColumn();
  page->setObjectName(QStringLiteral("narrowArrangement"));
  QList<QWidget*> actions;
  if (args_.bankAccountId) {
    QToolButton* edit = makeIconButton(MaterialIcon::Edit, QStringLiteral("Edit account"));
    edit->setObjectName(QStringLiteral("editAccountButton"));
    edit->setIconSize({22, 22});
    connect(edit, &QToolButton::clicked, this, [self] {
      if (self) self->editAccount();
    });
    actions << edit;
  }
  // The button shows the mode it leads to, not the current one: in recent mode it offers browsing
  // by month.
  QToolButton* mode = showRecent_ ? makeIconButton(MaterialIcon::CalendarToday, QStringLiteral("Browse by month"))
                                  : makeIconButton(ledgericons::List, QStringLiteral("Show recent"));
  mode->setObjectName(QStringLiteral("browseModeButton"));
  connect(mode, &QToolButton::clicked, this, [self] {
    if (self) self->toggleRecent();
  });
  actions << mode;
  // A screen opened for one account has no add button, because the action chips further down start
  // its entries.
  if (!args_.bankAccountId) {
    const QString tip = !txMode_ ? QStringLiteral("Add bank transaction")
                        : *txMode_ ? QStringLiteral("Add income")
                                   : QStringLiteral("Add expense");
    QToolButton* add = makeIconButton(MaterialIcon::Add, tip);
    add->setObjectName(QStringLiteral("addButton"));
    add->setIconSize({22, 22});
    // The kind is copied at build time, so a click does what the tooltip announced even if txMode_
    // has changed since.
    const LedgerKind kind = txMode_;
    connect(add, &QToolButton::clicked, this, [self, kind] {
      if (!self) return;
      if (!kind)
        self->showBankTransactionChoice();
      else if (*kind)
        self->addIncomeSheet();
      else
        self->addExpense();
    });
    actions << add;
  }
  vbox(page)->addWidget(makeScreenAppBar(page, title(), true, actions));

  auto* row = new QHBoxLayout;
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  QWidget* col = layoutColumn();
  col->setObjectName(QStringLiteral("ledgerColumn"));
  QVBoxLayout* v = vbox(col);
  if (showRecent_)
    v->addWidget(new RecentModeBanner(txMode_));
  else
    v->addWidget(new MonthBar(month_.year, month_.month, [self] { if (self) self->prevMonth(); },
                              isCurrentMonth() ? std::function<void()>()
                                               : std::function<void()>([self] { if (self) self->nextMonth(); })));
  if (!args_.bankAccountId) {
    // With no account picked this returns nullptr and the filter bar follows the month or recent
    // bar directly.
    if (QWidget* banners = accountBanners(false, true)) v->addWidget(banners);
  } else {
    // The batch action stays empty here, which leaves its chip out; the wide arrangement sets it.
    AccountLedgerActions a;
    a.expense = [self] { if (self) self->addExpenseForAccount(); };
    a.income = [self] { if (self) self->addIncomeForAccount(); };
    a.snapshot = [self] { if (self) self->addSnapshot(); };
    a.transfer = [self] { if (self) self->addTransfer(); };
    a.paycheck = [self](const std::vector<PaycheckPreset>& p) { if (self) self->addPaycheck(p); };
    v->addWidget(new AccountTopSection(*args_.bankAccountId, std::move(a)));
    if (QWidget* banners = accountBanners(true, true)) v->addWidget(banners);
  }
  TransactionsFilterBar::Config bar;
  bar.accounts = bankAccounts_;
  // The picker and its callback go together: both are present only when the screen is not bound to
  // one account.
  bar.showAccountPicker = !args_.bankAccountId;
  bar.selectedAccountId = selectedAccountId_;
  if (!args_.bankAccountId)
    bar.onAccountChanged = [self](std::optional<QString> id) { if (self) self->setSelectedAccount(std::move(id)); };
  bar.txMode = txMode_;
  bar.onTxModeChanged = [self](LedgerKind k) { if (self) self->setTxMode(k); };
  bar.tagIds = tagIds_;
  bar.onTagsChanged = [self](QStringList ids) { if (self) self->setTags(std::move(ids)); };
  v->addWidget(new TransactionsFilterBar(std::move(bar)));
  // The stretch gives the list all height left over by the bars above it.
  v->addWidget(buildContent(wide), 1);

  if (!wide) {
    col->setMaximumWidth(kNarrowColumn);
    row->addWidget(col, 1, Qt::AlignHCenter);
  } else {
    row->addWidget(col, 1);
  }
  // The panel needs the wide form and either the income filter or no filter without a selected
  // account. So income shows it with or without an account, expenses never do, and "All" loses it
  // once an account is picked.
  const bool panel = wide && ((txMode_ && *txMode_) || (!txMode_ && !selectedAccountId_));
  if (panel) {
    row->addWidget(makeDivider(Qt::Vertical));
    QWidget* host = layoutColumn();
    host->setObjectName(QStringLiteral("sidePanelHost"));
    host->setFixedWidth(kPanelWidth);
    row->addWidget(host);
    // The host must be stored before refreshSidePanel runs, since that call takes no argument and
    // is meant to fill this host.
    panelHost_ = host;
    refreshSidePanel();
  }
  vbox(page)->addLayout(row, 1);
  (void)c;
  return page;
}

// Requires args_.bankAccountId to be set, as it is dereferenced without a test below.
QWidget* AllTransactionsScreen::buildWideAccount() {
  const ColorScheme& c = appColors();
  QPointer<AllTransactionsScreen> self(this);
  QWidget* page = layoutColumn();
  page->setObjectName(QStringLiteral("wideArrangement"));
  vbox(page)->addWidget(makeScreenAppBar(page, title(), true));

  // Quick actions beside (or over) the balance header.
  QWidget* quick = layoutColumn();
  quick->setObjectName(QStringLiteral("quickActionsPanel"));
  // A plain child widget does not paint its palette's window colour by itself; without this flag
  // the colour set below would not show.
  quick->setAutoFillBackground(true);
  QPalette pal = quick->palette();
  pal.setColor(QPalette::Window, c.surfaceContainerLow);
  quick->setPalette(pal);
  QVBoxLayout* q = vbox(quick);
  q->setContentsMargins(16, 12, 16, 12);
  q->setSpacing(8);
  q->addWidget(makeBoldLabel(QStringLiteral("Quick Actions"), TextRole::TitleSmall));
  AccountLedgerActions a;
  a.expense = [self] { if (self) self->addExpenseForAccount(); };
  a.income = [self] { if (self) self->addIncomeForAccount(); };
  a.snapshot = [self] { if (self) self->addSnapshot(); };
  a.transfer = [self] { if (self) self->addTransfer(); };
  a.batch = [self] { if (self) self->openBatchExpenses(); };
  a.paycheck = [self](const std::vector<PaycheckPreset>& p) { if (self) self->addPaycheck(p); };
  q->addWidget(new AccountActionChips(std::move(a), true));
  auto* modeRow = new QHBoxLayout;
  modeRow->setSpacing(8);
  modeRow->addWidget(viewModeSegment(), 1);
  modeRow->addWidget(kindChip());
  q->addLayout(modeRow);
  // The field takes up space only in search mode; the segment above stays in place to leave that
  // mode again.
  if (searchMode_) q->addWidget(searchBarForTransactions());
  q->addWidget(tagChips());
  // Keeps the controls at the top when the balance header beside them is taller.
  q->addStretch(1);

  auto* header = new BalanceSummaryHeader(*args_.bankAccountId, [self] {
    if (self) self->editAccount();
  });
  QWidget* top = nullptr;
  // Side by side, both halves have stretch 1 and share the width evenly around the divider.
  // Otherwise the quick actions sit above the header at full width.
  if (sideBySide_) {
    top = new QWidget;
    auto* h = new QHBoxLayout(top);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(0);
    h->addWidget(quick, 1);
    h->addWidget(makeDivider(Qt::Vertical));
    h->addWidget(header, 1);
  } else {
    top = layoutColumn();
    vbox(top)->addWidget(quick);
    vbox(top)->addWidget(makeDivider());
    vbox(top)->addWidget(header);
  }
  top->setObjectName(QStringLiteral("wideTopArea"));
  vbox(page)->addWidget(top);
  vbox(page)->addWidget(makeDivider());
  // Asks for goals and the full form, so the month figures can appear here, unlike in the narrow
  // arrangement.
  if (QWidget* banners = accountBanners(true, false)) vbox(page)->addWidget(banners);
  vbox(page)->addWidget(buildContent(true), 1);
  return page;
}

// Arranges widgets supplied through args_ around the ledger. The header and tabs are optional, and
// a supplied body replaces the ledger's own controls, search bar, banners and list.
QWidget* AllTransactionsScreen::buildEmbedded() {
  QWidget* page = layoutColumn();
  page->setObjectName(QStringLiteral("embeddedArrangement"));
  QVBoxLayout* v = vbox(page);
  if (args_.embeddedHeader) {
    v->addWidget(args_.embeddedHeader);
    // Adding a widget to this layout gives it a new parent, and Qt hides a widget when its parent
    // changes, so it is shown explicitly. The same holds for the tabs and the body.
    args_.embeddedHeader->show();
  }
  auto* controls = new QWidget;
  controls->setObjectName(QStringLiteral("embeddedControls"));
  auto* row = new QHBoxLayout(controls);
  row->setContentsMargins(16, 0, 16, 8);
  row->setSpacing(12);
  if (args_.embeddedTabs) {
    row->addWidget(args_.embeddedTabs, 0, Qt::AlignVCenter);
    args_.embeddedTabs->show();
  }
  // Pushes the tabs to the left edge and the view controls to the right, also when one of them is
  // absent.
  row->addStretch(1);
  const bool ownBody = args_.embeddedBody != nullptr;
  if (!ownBody) {
    auto* compact = new QWidget;
    compact->setObjectName(QStringLiteral("embeddedViewControls"));
    auto* h = new QHBoxLayout(compact);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(12);
    QWidget* seg = viewModeSegment();
    // A fixed width keeps the segments the same size whatever room the tag chips take.
    seg->setFixedWidth(kEmbeddedSegmentWidth);
    h->addWidget(seg);
    h->addWidget(kindChip());
    h->addWidget(tagChips());
    row->addWidget(compact, 0, Qt::AlignVCenter);
  }
  v->addWidget(controls);
  if (!ownBody && searchMode_) v->addWidget(searchBarForTransactions());
  v->addWidget(makeDivider());
  if (ownBody) {
    v->addWidget(args_.embeddedBody, 1);
    args_.embeddedBody->show();
    // The supplied body already fills the remaining space, so the ledger's banners and list are
    // not built.
    return page;
  }
  if (QWidget* banners = accountBanners(true, false)) v->addWidget(banners);
  v->addWidget(buildContent(true), 1);
  return page;
}

QWidget* AllTransactionsScreen::buildAccountPage() {
  AccountPageArgs a;
  a.kind = AccountPageKind::bank;
  a.accountId = *args_.bankAccountId;
  // Takes the month from the opening arguments and not from month_, so a month browsed to on this
  // screen is not carried over. The account id must be set, as it is dereferenced unchecked.
  a.year = args_.initialYear;
  a.month = args_.initialMonth;
  auto* page = new AccountPage(std::move(a));
  return page;
}

}  // namespace cw
