/*
 * Fills the Accounts tab with one of two layouts and swaps them as the tab's own width crosses a
 * limit. Resize and show events lead to arrange, which builds the workspace or the narrow page and
 * drops the one before it. The narrow page owns a hub that feeds its overview panel, its rewards
 * row and the rewards page it pushes, so that page must close when the narrow page goes.
 */
#include "features/accounts/ui/accounts_overview_screen.h"

#include <QResizeEvent>
#include <QVBoxLayout>

#include "shared/navigation/ui/app_navigator.h"
#include "shared/navigation/ui/navigator_lookup.h"
#include "core/app_session.h"
#include "features/accounts/accounts_hub_provider.h"
#include "features/accounts/ui/components/accounts_overview_panel.h"
#include "features/accounts/ui/components/rewards_panel.h"
#include "features/accounts/ui/desktop_accounts_shell.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/page_host.h"
#include "shared/widgets/picker_sheet.h"
#include "shared/widgets/screen_app_bar.h"
#include "shared/widgets/theme.h"

namespace cw {

namespace {

ClickableRow* overviewNavRow(const QString& objectName, MaterialIcon icon, const QString& title,
                             const QString& subtitle, std::function<void()> onTap) {
  ClickableRow* row = makePickerRow(new IconView(icon, 22, appColors().primary), title, subtitle, false);
  row->setObjectName(objectName);
  // The row is also the context of the connection, so the tap handler is dropped together with the
  // row.
  QObject::connect(row, &ClickableRow::clicked, row, std::move(onTap));
  return row;
}

}  // namespace

NarrowAccounts::NarrowAccounts(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("NarrowAccounts"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(makeScreenAppBar(this, QStringLiteral("Accounts"), false));
  AppSession* session = AppSession::current();
  // Without a session the page is just its app bar and hub_ stays null, which the destructor
  // allows for.
  if (!session) return;
  hub_ = new AccountsHubProvider(session->database(), this);
  // The tap handlers hold this guarded pointer, so a tap that arrives after the page is gone does
  // nothing.
  QPointer<NarrowAccounts> self(this);
  ClickableRow* rewards = overviewNavRow(QStringLiteral("accountsRewardsRow"), MaterialIcon::CreditCard,
                                         QStringLiteral("Rewards · best card"),
                                         QStringLiteral("Which card to use for each category"), [self] {
                                           if (self) self->openRewards();
                                         });
  // Shown only while there is a card; follows the hub without a rebuild.
  auto showRewards = [rewards, hub = hub_] { rewards->setVisible(!hub->cards().empty()); };
  connect(hub_, &AccountsHubProvider::changed, rewards, showRewards);
  // The signal reports later changes only, so the first state is set by hand.
  showRewards();
  ClickableRow* loans = overviewNavRow(QStringLiteral("accountsLoansRow"), MaterialIcon::Payments,
                                       QStringLiteral("Loans"), QString(), [self] {
                                         if (self) pushNamedFrom(self, QStringLiteral("/loans"));
                                       });
  ClickableRow* savings = overviewNavRow(QStringLiteral("accountsSavingsRow"), MaterialIcon::Savings,
                                         QStringLiteral("Savings Analysis"), QString(), [self] {
                                           if (self) pushNamedFrom(self, QStringLiteral("/savings/goals"));
                                         });
  column->addWidget(new AccountsOverviewPanel(hub_, {rewards, loans, savings}), 1);
}

NarrowAccounts::~NarrowAccounts() {
  // The hub is a child of this widget and is deleted after this body, by the QObject base;
  // disposing comes first, while the hub still exists.
  if (hub_) hub_->dispose();
}

void NarrowAccounts::openRewards() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("accountsRewardsPage"));
  page->setAutoFillBackground(true);
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(makeScreenAppBar(page, QStringLiteral("Rewards"), true));
  column->addWidget(new RewardsPanel(hub_), 1);
  if (PageHost* host = PageHost::of(this)) {
    QPointer<QWidget> p(page);
    // The page uses this hub: it leaves with it.
    connect(this, &QObject::destroyed, page, [p] {
      if (p) closeScreen(p);
    });
    host->pushPage(page);
  } else {
    // No host can show the page and nothing owns it yet, so it is deleted here.
    delete page;
  }
}

AccountsOverviewScreen::AccountsOverviewScreen(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("AccountsOverviewScreen"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  // Built at its first size (a resize comes before the first show): the
  // default size of a new widget would build the narrow page and its reads
  // only to drop them for a wide window.
}

// The cast gives null both for the other layout and before the first layout is built.
DesktopAccountsShell* AccountsOverviewScreen::shell() const { return qobject_cast<DesktopAccountsShell*>(current_); }
NarrowAccounts* AccountsOverviewScreen::narrow() const { return qobject_cast<NarrowAccounts*>(current_); }

void AccountsOverviewScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  arrange(event->size().width());
}

void AccountsOverviewScreen::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Covers a show that no resize came before; otherwise the layout is already there.
  if (!current_) arrange(width());
}

void AccountsOverviewScreen::arrange(int width) {
  const bool wide = width >= kShellWidth;
  // Widths on the same side of the limit keep the current layout and its state: 900 to 700 changes
  // nothing, 700 to 699 rebuilds. The test of current_ lets the first narrow build through, since
  // wide_ starts as false.
  if (current_ && wide == wide_) return;
  wide_ = wide;
  if (current_) {
    current_->hide();
    // Detaching takes the old layout out of this widget at once, while deleteLater keeps the
    // object alive until control is back in the event loop, in case one of its own handlers led
    // here.
    current_->setParent(nullptr);
    current_->deleteLater();
  }
  if (wide)
    current_ = new DesktopAccountsShell(AccountSection::overview, false, this);
  else
    current_ = new NarrowAccounts;
  // Adding it to the layout also makes this widget the parent of the narrow page, which was
  // created without one.
  layout()->addWidget(current_);
}

}  // namespace cw
