/*
 * Builds the transactions page, which puts bank accounts and credit cards side by side in a wide
 * window and behind a two-way switch in a narrow one. The constructor leaves the layout empty; the
 * first resize or show event calls rebuild(), and later ones do so only when the width has crossed
 * kWideWidth. Grouping and tab choice are fields: a handler stores the new value and rebuilds, so
 * the controls and tabs are recreated from those fields. The summary provider belongs to the
 * screen, not the page, so it outlives each rebuild and serves the next strip.
 */
#include "features/expenses/ui/expenses_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "shared/navigation/ui/app_navigator.h"
#include "shared/navigation/ui/embedded_screens.h"
#include "shared/navigation/ui/screen_registry.h"
#include "features/expenses/transactions_summary_provider.h"
#include "features/expenses/ui/bank_transactions_tab.h"
#include "features/expenses/ui/add_edit_expense_screen.h"
#include "features/expenses/ui/components/ledger_icons.h"
#include "features/expenses/ui/components/transactions_summary_strip.h"
#include "features/shell/shell_tabs.h"
#include "features/shell/ui/app_shell.h"
#include "shared/widgets/discard_widget.h"
#include "shared/widgets/floating_add_button.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/segmented_button.h"
#include "shared/widgets/style_sheet_batch.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

QWidget* makeTitle() {
  auto* w = new QWidget;
  w->setObjectName(QStringLiteral("transactionsTitle"));
  auto* v = new QVBoxLayout(w);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  v->addWidget(makeLabel(QStringLiteral("Transactions"), TextRole::LabelMedium, true));
  v->addWidget(makeBoldLabel(QStringLiteral("Money in & out"), TextRole::HeadlineSmall));
  return w;
}

// The stretch pushes the actions to the right edge in list order. The right margin is 0, so a
// caller that wants space there passes a spacer as the last action. The layout gives the title and
// actions to the bar as children.
QWidget* makeBar(int height, QWidget* title, const QList<QWidget*>& actions) {
  auto* bar = new QWidget;
  bar->setObjectName(QStringLiteral("transactionsAppBar"));
  bar->setFixedHeight(height);
  auto* h = new QHBoxLayout(bar);
  h->setContentsMargins(16, 0, 0, 0);
  h->setSpacing(0);
  h->addWidget(title);
  h->addStretch(1);
  for (QWidget* a : actions) h->addWidget(a);
  return bar;
}

}  // namespace

ExpensesScreen::ExpensesScreen(QWidget* parent) : QWidget(parent), summary_(new TransactionsSummaryProvider(this)) {
  setObjectName(QStringLiteral("ExpensesScreen"));
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  // Built at its first size (a resize comes before the first show), not at
  // the default size of a new window, which would build the narrow page and
  // start its reads only to drop them for a wide window.
}

ExpensesScreen::~ExpensesScreen() = default;

// Tabs get the grouping only when they are built, so a change needs a rebuild. The control that
// triggered it sits on the page being discarded.
void ExpensesScreen::setGrouping(bool byInstitution) {
  groupByInstitution_ = byInstitution;
  rebuild();
}

void ExpensesScreen::setShowBank(bool bank) {
  showBank_ = bank;
  rebuild();
}

// Follows the tab shown in the narrow layout. A wide window leaves showBank_ alone, so narrowing
// again returns to the tab chosen before.
void ExpensesScreen::pressFloatingButton() {
  if (showBank_)
    openExpenseForm(this, {}, RouteSettings{QStringLiteral("/expenses/add"), {}});
  else
    ScreenRegistry::open(QStringLiteral("CcChargeForm"), this, {{QStringLiteral("routeName"), QStringLiteral("/cc-charges/add")}});
}

// A missing page forces the first build; after that, a resize that stays on the same side of
// kWideWidth keeps the page and its tabs.
void ExpensesScreen::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  if (!page_ || (windowWidthOf(this) >= kWideWidth) != wide_) rebuild();
}

void ExpensesScreen::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  if (!page_ || (windowWidthOf(this) >= kWideWidth) != wide_) rebuild();
}

QWidget* ExpensesScreen::buildTab(bool bank) {
  return embeddedScreen(bank ? QStringLiteral("BankTransactionsTab") : QStringLiteral("CcCardsTab"),
                        {{QStringLiteral("groupByInstitution"), groupByInstitution_}});
}

// wide_ is set first because the branches below and the next resize or show event rely on it. The
// floating button is a child of the screen, not of the page, so it has to be discarded separately.
void ExpensesScreen::rebuild() {
  wide_ = windowWidthOf(this) >= kWideWidth;
  discardWidget(page_);
  discardWidget(fab_);
  const ColorScheme& c = appColors();
  // The handlers below capture this guarded pointer, which becomes null when the screen is
  // destroyed, and test it before calling back.
  QPointer<ExpensesScreen> self(this);
  // Built in place: a page filled apart and then moved in is styled again,
  // with all it holds; the labels' own sheets are set once it is placed.
  const StyleSheetBatch sheets;
  auto* page = new QWidget;
  layout()->addWidget(page);
  page_ = page;
  auto* v = new QVBoxLayout(page);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  if (wide_) {
    auto* toggle = new SegmentedButton({{QStringLiteral("institution"), QStringLiteral("Institution"),
                                         MaterialIcon::AccountBalance},
                                        {QStringLiteral("account"), QStringLiteral("Account"), ledgericons::TableRows}});
    toggle->setObjectName(QStringLiteral("groupToggle"));
    toggle->setSelected(groupByInstitution_ ? QStringLiteral("institution") : QStringLiteral("account"));
    // Connected after setSelected, so setting the initial choice cannot reach this handler and
    // start a second rebuild inside this one.
    connect(toggle, &SegmentedButton::chosen, this, [self](const QString& value) {
      if (self) self->setGrouping(value == QLatin1String("institution"));
    });
    QPushButton* add = makeButton(QStringLiteral("Add transaction"), ButtonVariant::Filled);
    add->setObjectName(QStringLiteral("addTransaction"));
    add->setIcon(materialIcon(MaterialIcon::Add, c.onPrimary));
    connect(add, &QPushButton::clicked, this, [self] {
      // Reported as the expense form it stands in for (a practice task waits for it).
      if (self)
        ScreenRegistry::open(QStringLiteral("AdvancedTransactionDialog"), self,
                             {{QStringLiteral("routeName"), QStringLiteral("/expenses/add")}});
    });
    // The gaps are widgets because makeBar takes only widgets: 12 between the two controls, and 16
    // at the end to match the bar's left margin.
    auto* gap12 = new QWidget;
    gap12->setFixedWidth(12);
    auto* gap16 = new QWidget;
    gap16->setFixedWidth(16);
    v->addWidget(makeBar(68, makeTitle(), {toggle, gap12, add, gap16}));
  } else {
    auto* menuButton = new QToolButton;
    menuButton->setObjectName(QStringLiteral("groupByMenu"));
    menuButton->setToolTip(QStringLiteral("Group by"));
    menuButton->setIcon(materialIcon(ledgericons::TableRows, c.onSurfaceVariant));
    menuButton->setAutoRaise(true);
    menuButton->setPopupMode(QToolButton::InstantPopup);
    // setMenu does not take ownership, so the button is made the parent and the menu goes away
    // with it.
    auto* menu = new QMenu(menuButton);
    for (const auto& [label, value] :
         {std::pair{"Group by institution", true}, std::pair{"Show each account", false}}) {
      QAction* a = menu->addAction(QString::fromLatin1(label));
      a->setCheckable(true);
      // One entry is ticked: with groupByInstitution_ false, "Show each account" is. Triggering
      // the ticked entry unticks it, but the rebuild creates the menu afresh with the right tick.
      a->setChecked(groupByInstitution_ == value);
      // Copied to a plain variable because C++17 does not let a lambda capture a structured
      // binding.
      const bool chosen = value;
      connect(a, &QAction::triggered, this, [self, chosen] {
        if (self) self->setGrouping(chosen);
      });
    }
    menuButton->setMenu(menu);
    v->addWidget(makeBar(64, makeTitle(), {menuButton}));
  }
  auto* strip = new TransactionsSummaryStrip(summary_);
  auto* stripBox = new QVBoxLayout;
  stripBox->setContentsMargins(12, 4, 12, 14);
  stripBox->addWidget(strip);
  v->addLayout(stripBox);
  if (wide_) {
    auto* columns = new QHBoxLayout;
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(0);
    // Equal stretch factors give both tabs half the width each.
    columns->addWidget(buildTab(true), 1);
    columns->addWidget(buildTab(false), 1);
    v->addLayout(columns, 1);
  } else {
    auto* segment = new SegmentedButton({{QStringLiteral("bank"), QStringLiteral("Bank accounts"),
                                          MaterialIcon::AccountBalance},
                                         {QStringLiteral("cards"), QStringLiteral("Credit cards"),
                                          MaterialIcon::CreditCard}});
    segment->setObjectName(QStringLiteral("tabSegment"));
    segment->setSelected(showBank_ ? QStringLiteral("bank") : QStringLiteral("cards"));
    connect(segment, &SegmentedButton::chosen, this, [self](const QString& value) {
      if (self) self->setShowBank(value == QLatin1String("bank"));
    });
    auto* segBox = new QVBoxLayout;
    segBox->setContentsMargins(24, 0, 24, 10);
    segBox->addWidget(segment);
    v->addLayout(segBox);
    // Only the selected tab is built here, so switching creates the other one anew.
    v->addWidget(buildTab(showBank_), 1);
  }
  if (!wide_) {
    // Outside any layout, the button floats over the page. It needs show() because a child added
    // to a visible parent starts hidden, and raise() to stay above the page.
    auto* fab = new FloatingAddButton(this, showBank_ ? QStringLiteral("Add expense") : QStringLiteral("Log CC charge"));
    fab->setObjectName(QStringLiteral("expenses_mobile_fab"));
    if (!showBank_) fab->setIcon(materialIcon(MaterialIcon::CreditCard, c.onPrimaryContainer));
    connect(fab, &QPushButton::clicked, this, [self] {
      if (self) self->pressFloatingButton();
    });
    fab->show();
    fab->raise();
    fab_ = fab;
  }
}

void registerExpensesScreen() {
  ScreenRegistry::registerScreen(QStringLiteral("ExpensesScreen"), [](const RouteArgs&) -> QWidget* {
    return new ExpensesScreen;
  });
  ScreenRegistry::registerScreen(QStringLiteral("BankTransactionsTab"), [](const RouteArgs& a) -> QWidget* {
    return new BankTransactionsTab(a.value(QStringLiteral("groupByInstitution")).toBool());
  });
  ShellServices& shell = shellServices();
  // Tabs another feature fills keep their screen.
  std::function<QWidget*(int)> previous = shell.tabScreen;
  // Wraps the earlier function, captured by value, so the other tabs still reach it. Without an
  // earlier one, they get a null pointer.
  shell.tabScreen = [previous](int tab) -> QWidget* {
    if (tab == kTabTransactions) return new ExpensesScreen;
    return previous ? previous(tab) : nullptr;
  };
}

}  // namespace cw
