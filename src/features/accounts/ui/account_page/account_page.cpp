/*
 * Shows one account or card and swaps its whole body when the kind of body or the section changes.
 * The provider's changed signal leads to refresh(), which updates the title and calls
 * rebuildBody() if the base class wants another body; setSection() rebuilds directly.
 * rebuildBody() picks a loading, missing, narrow or wide body, and the last two are put together
 * from header, actions, switch and section widgets fed by the same provider. The builders'
 * callbacks hold a QPointer to the page, so a late call finds null instead of a destroyed page.
 */
#include "features/accounts/ui/account_page/account_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "shared/navigation/ui/app_navigator.h"
#include "core/app_session.h"
#include "features/accounts/ui/account_page/components/account_info_panel.h"
#include "features/accounts/ui/account_page/components/account_page_actions.h"
#include "features/accounts/ui/account_page/components/account_page_header.h"
#include "features/accounts/ui/account_page/components/account_page_sections.h"
#include "features/accounts/ui/account_page/components/card_activity_view.h"
#include "shared/navigation/ui/embedded_screens.h"
#include "features/accounts/ui/account_page/components/full_history_check_card.h"
#include "features/accounts/ui/desktop_accounts_shell.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/screen_app_bar.h"
#include "shared/widgets/segmented_button.h"
#include "shared/widgets/tx_side_panel_scope.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

// The body follows the viewport's width and the scroll area takes ownership of it. Content whose
// minimum is wider is cut off, as there is no horizontal bar.
QWidget* scrolling(QWidget* body) {
  auto* scroll = new QScrollArea;
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setWidget(body);
  return scroll;
}

}  // namespace

QWidget* makeAccountPageSectionBody(AccountPageProvider* provider, AccountPageSection section) {
  if (section == AccountPageSection::upcoming)
    return embeddedScreen(QStringLiteral("AccountUpcomingSection"),
                          {{QStringLiteral("accountId"), provider ? provider->accountId() : QString()}});
  return new RecentActivityList(provider);
}

// args is moved from first, so the provider is built from args_; this works because args_ is
// declared before provider_ in the class.
AccountPage::AccountPage(AccountPageArgs args, QWidget* parent)
    : DetailPageShell(QStringLiteral("AccountPage"), false, parent),
      args_(std::move(args)),
      provider_(new AccountPageProvider(AppSession::current()->database(), args_.accountId, args_.kind, this)) {
  connect(provider_, &AccountPageProvider::changed, this, &AccountPage::refresh);
  rebuildBody();
}

// The provider is a child object and is deleted later by the QObject base, so dispose() runs while
// the page's own members still exist.
AccountPage::~AccountPage() { provider_->dispose(); }

bool AccountPage::recordLoaded() const { return provider_->loaded(); }

bool AccountPage::recordPresent() const {
  return args_.kind == AccountPageKind::card ? provider_->cardStats().has_value() : provider_->estimate().has_value();
}

// The title stays empty until the record of the matching kind is there. rebuildBody() ends by
// calling this again, so the two stop calling each other only once body_ equals wantedBody().
void AccountPage::refresh() {
  QString name;
  if (args_.kind == AccountPageKind::card && provider_->cardStats()) name = provider_->cardStats()->name;
  if (args_.kind == AccountPageKind::bank && provider_->estimate()) name = provider_->estimate()->account.name;
  setTitleText(name);
  if (wantedBody() != body_) rebuildBody();
}

void AccountPage::setSection(AccountPageSection section) {
  if (section == section_) return;
  section_ = section;
  rebuildBody();
}

// The card view's state has to be read before its pointer is cleared. Both pointers are reset
// before the new body is made, so cardActivity() and sectionSwitch() return null while the loading
// or missing body is shown.
void AccountPage::rebuildBody() {
  ++builds_;
  // The card view's mode, month, search and selection go on in the new one.
  std::optional<CardActivityState> carried;
  if (cardView_) carried = cardView_->state();
  beginBody();
  cardView_ = nullptr;
  switch_ = nullptr;
  QWidget* content = nullptr;
  switch (body_) {
    case Body::loading: content = busyBarBody(QStringLiteral("accountPageLoading")); break;
    case Body::missing:
      content = missingBody(QStringLiteral("This account is no longer available."), QStringLiteral("accountMissing"));
      break;
    case Body::narrow: content = buildNarrow(); break;
    case Body::wide:
      // Passed through a member because buildWide() takes no arguments; reset right after, so that
      // a later build cannot pick up stale state.
      pendingCarried_ = carried;
      content = buildWide();
      pendingCarried_.reset();
      break;
  }
  setBodyContent(content);
  refresh();
}

SegmentedButton* AccountPage::makeSwitch() {
  auto* sw = new SegmentedButton(
      {{QStringLiteral("activity"), QStringLiteral("Activity"), std::nullopt},
       {QStringLiteral("upcoming"), QStringLiteral("Upcoming"), std::nullopt}});
  sw->setObjectName(QStringLiteral("accountSectionSwitch"));
  // Set before the signal is connected, so the initial choice cannot reach setSection().
  sw->setSelected(section_ == AccountPageSection::activity ? QStringLiteral("activity") : QStringLiteral("upcoming"));
  QPointer<AccountPage> self(this);
  connect(sw, &SegmentedButton::chosen, this, [self](const QString& v) {
    if (self)
      self->setSection(v == QLatin1String("upcoming") ? AccountPageSection::upcoming : AccountPageSection::activity);
  });
  switch_ = sw;
  return sw;
}

QWidget* AccountPage::buildNarrow() {
  auto* inner = new QWidget;
  inner->setObjectName(QStringLiteral("accountPageNarrow"));
  inner->setMaximumWidth(kNarrowMaxWidth);
  auto* v = new QVBoxLayout(inner);
  v->setContentsMargins(16, 16, 16, 24);
  v->setSpacing(12);
  v->addWidget(new AccountPageHeader(provider_, false));
  v->addWidget(new AccountBalanceMath(provider_));
  QPointer<AccountPage> self(this);
  v->addWidget(new AccountPageActions(provider_, false, [self] {
    if (self) self->openInfoSheet();
  }));
  v->addWidget(makeSwitch(), 0, Qt::AlignLeft);
  v->addWidget(makeAccountPageSectionBody(provider_, section_));
  v->addStretch(1);
  auto* holder = new QWidget;
  auto* h = new QHBoxLayout(holder);
  h->setContentsMargins(0, 0, 0, 0);
  // The window's width up to the most, centred, whatever the lines say.
  h->addStretch(1);
  // The 1 : 1000 : 1 stretches give the inner widget nearly all the width until its maximum stops
  // it. In a holder 600 wide it gets about 599; in one 880 wide it stops at 860 and the sides
  // share the remaining 20, 10 each.
  h->addWidget(inner, 1000, Qt::AlignTop);
  h->addStretch(1);
  return scrolling(holder);
}

// The info panel, if given, stands outside the scroll area and stays in place while the items
// scroll. Null leaves out the divider too.
QWidget* AccountPage::makeUpcomingView(QWidget* infoPanel) {
  auto* body = new QWidget;
  auto* v = new QVBoxLayout(body);
  v->setContentsMargins(16, 12, 16, 24);
  v->addWidget(makeAccountPageSectionBody(provider_, AccountPageSection::upcoming));
  v->addStretch(1);
  QWidget* scroll = scrolling(body);
  auto* row = new QWidget;
  row->setObjectName(QStringLiteral("accountUpcomingView"));
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(0);
  h->addWidget(scroll, 1);
  if (infoPanel) {
    h->addWidget(makeDivider(Qt::Vertical));
    h->addWidget(infoPanel);
  }
  return row;
}

// Makes the header block, the switch and the optional panels first, then hands them to one of
// three hosts: the card view for a card, the registered ledger screen for a bank account, or a
// plain page when that screen is not registered.
QWidget* AccountPage::buildWide() {
  QPointer<AccountPage> self(this);
  auto close = [self] {
    if (self) self->closeInfo();
  };

  auto* headerBlock = new QWidget;
  headerBlock->setObjectName(QStringLiteral("accountHeaderBlock"));
  auto* hv = new QVBoxLayout(headerBlock);
  hv->setContentsMargins(16, 16, 16, 8);
  hv->setSpacing(12);
  hv->addWidget(new AccountPageHeader(provider_, true));
  hv->addWidget(new AccountPageActions(provider_, infoOpen_, [self] {
    if (self) self->toggleInfo();
  }));

  AccountInfoPanel* info = nullptr;
  if (infoOpen_) {
    info = new AccountInfoPanel(provider_, close);
    info->setFixedWidth(kInfoPanelWidth);
  }
  // The info panel has a single place: inside the upcoming view when that is shown, otherwise
  // beside the ledger. The hosts below get it only in the second case, since a widget can have
  // just one parent.
  const bool upcoming = section_ == AccountPageSection::upcoming;
  QWidget* upcomingView = upcoming ? makeUpcomingView(info) : nullptr;
  SegmentedButton* sw = makeSwitch();
  sw->setFixedWidth(kSwitchWidth);

  if (args_.kind == AccountPageKind::card) {
    CardActivityViewArgs a;
    a.provider = provider_;
    a.header = headerBlock;
    a.tabs = sw;
    a.onCloseInfo = close;
    a.replacementBody = upcomingView;
    a.infoPanel = upcoming ? nullptr : info;
    a.year = args_.year;
    a.month = args_.month;
    a.selectedId = args_.selectedId;
    a.context = this;
    a.carried = pendingCarried_;
    auto* view = new CardActivityView(std::move(a));
    cardView_ = view;
    return view;
  }

  if (ScreenRegistry::hasScreen(QString::fromLatin1(kEmbeddedLedgerScreen))) {
    QVariantMap values{{QStringLiteral("bankAccountId"), args_.accountId},
                       {QStringLiteral("accountName"), title()},
                       {QStringLiteral("embeddedHeader"), QVariant::fromValue<QWidget*>(headerBlock)},
                       {QStringLiteral("embeddedTabs"), QVariant::fromValue<QWidget*>(sw)}};
    // An unset year or month leaves its key out of the map instead of passing an empty value.
    if (args_.year) values.insert(QStringLiteral("initialYear"), *args_.year);
    if (args_.month) values.insert(QStringLiteral("initialMonth"), *args_.month);
    if (upcomingView) values.insert(QStringLiteral("embeddedBody"), QVariant::fromValue<QWidget*>(upcomingView));
    auto* scope = new TxSidePanelScope(ScreenRegistry::buildScreen(QString::fromLatin1(kEmbeddedLedgerScreen), values));
    if (info && !upcoming) scope->setPanel(info, close);
    return scope;
  }

  // Until the ledger's embedded form exists: the header block and the
  // switch over the upcoming view or a placeholder beside the info panel.
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("accountBankWide"));
  auto* v = new QVBoxLayout(page);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  v->addWidget(headerBlock);
  auto* switchRow = new QHBoxLayout;
  switchRow->setContentsMargins(16, 0, 16, 8);
  switchRow->addWidget(sw);
  switchRow->addStretch(1);
  v->addLayout(switchRow);
  v->addWidget(makeDivider());
  // The upcoming view already contains the info panel, so the row below, which would add it again,
  // is skipped.
  if (upcomingView) {
    v->addWidget(upcomingView, 1);
    return page;
  }
  auto* row = new QHBoxLayout;
  row->setSpacing(0);
  row->addWidget(embeddedScreen(QString::fromLatin1(kEmbeddedLedgerScreen),
                                {{QStringLiteral("bankAccountId"), args_.accountId}}),
                 1);
  if (info) {
    row->addWidget(makeDivider(Qt::Vertical));
    row->addWidget(info);
  }
  v->addLayout(row, 1);
  return page;
}

ModalOverlay* AccountPage::openInfoSheet() {
  return openDetailSheet(QStringLiteral("accountInfoSheet"), [this](std::function<void()> close, std::function<void()>) {
    return new AccountInfoPanel(provider_, close);
  });
}

// The workspace's sidebar highlights this account.
void AccountPage::firstShown() {
  // Outside an AccountsShellScope maybeOf() gives null, and there is no open account to set.
  if (AccountsShellScope* scope = AccountsShellScope::maybeOf(this)) scope->openAccountId()->set(args_.accountId);
}

}  // namespace cw
